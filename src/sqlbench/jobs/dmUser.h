#pragma once

#include <QObject>

class TOracleQuery;

// The business schema's parameter-log user of the main session, which a console needs
// before it saves parameters.
class TdmUsers : public QObject
{
    Q_OBJECT

public:
    explicit TdmUsers(QObject* owner);

    // True when the session has its parameter-log user, set here from ZSEC_USERS when the
    // logged-on user has a row there.
    bool CanSaveParam();

    TOracleQuery* quUser = nullptr;
    TOracleQuery* quUserLogin = nullptr;
    TOracleQuery* quExistsZSEC_USERS = nullptr;
    TOracleQuery* quExistUserInZSEC_USERS = nullptr;
};

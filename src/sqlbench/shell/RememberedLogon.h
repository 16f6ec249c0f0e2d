#pragma once

#include "OraTypes.h"

#include <QString>
#include <functional>

class TOracleSession;

// The logon of a session at one moment, to work on that database again later: on the
// session itself while it is still logged on there, else on a session of its own made
// with the remembered logon (a multi-installation run logs on to the databases of its
// installations, while their statuses live where the installations were read).
class RememberedLogon
{
public:
    RememberedLogon() = default;
    explicit RememberedLogon(const TOracleSession& session);

    // Runs the work on a session logged on to the remembered database. Throws what the
    // logon or the work throws.
    void onDatabase(TOracleSession& current, const std::function<void(TOracleSession&)>& work) const;

private:
    QString user_;
    QString password_;
    QString database_;
    TConnectMode mode_ = cmNormal;
};

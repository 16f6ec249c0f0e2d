#pragma once

#include "Driver.h"
#include "OraTypes.h"

#include <QObject>
#include <QPointer>

class TOracleSession;

// A CLOB or BLOB locator of a session. Bind it with SetComplexVariable: as the
// output of "... empty_clob() ... returning col into :lob" it receives the new
// locator, through which the content is then written before the commit.
class TLOBLocator : public QObject
{
    Q_OBJECT

public:
    TLOBLocator(TOracleSession* session, TOracleType type, QObject* parent = nullptr);

    TOracleType LOBType() const { return type_; }
    bool IsNull() const { return !locator_; }
    std::int64_t Size() const;
    QString AsString() const;
    void SetAsString(const QString& text);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes);
    // Drops the locator (a temporary one is freed on the server with it).
    void Free() { locator_.reset(); }

    // For the components that bind it.
    const std::shared_ptr<ora::LobLocator>& Locator() const { return locator_; }
    void Attach(std::shared_ptr<ora::LobLocator> locator) { locator_ = std::move(locator); }

private:
    ora::LobLocator& require() const;

    QPointer<TOracleSession> session_;
    TOracleType type_;
    std::shared_ptr<ora::LobLocator> locator_;
};

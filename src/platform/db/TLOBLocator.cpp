#include "TLOBLocator.h"

#include "TOracleSession.h"

TLOBLocator::TLOBLocator(TOracleSession* session, TOracleType type, QObject* parent)
    : QObject(parent), session_(session), type_(type)
{
}

ora::LobLocator& TLOBLocator::require() const
{
    if (!locator_) throw EDatabaseError(QStringLiteral("LOB locator is null"));
    if (!session_) throw EDatabaseError(QStringLiteral("LOB locator has no session"));
    return *locator_;
}

std::int64_t TLOBLocator::Size() const
{
    ora::LobLocator& lob = require();
    auto lock = session_->Lock();
    return lob.length();
}

QString TLOBLocator::AsString() const
{
    ora::LobLocator& lob = require();
    auto lock = session_->Lock();
    return lob.isClob() ? lob.readText() : QString::fromUtf8(lob.readBytes());
}

void TLOBLocator::SetAsString(const QString& text)
{
    ora::LobLocator& lob = require();
    auto lock = session_->Lock();
    if (lob.isClob())
        lob.writeText(text);
    else
        lob.writeBytes(text.toUtf8());
}

QByteArray TLOBLocator::AsBytes() const
{
    ora::LobLocator& lob = require();
    auto lock = session_->Lock();
    return lob.isClob() ? lob.readText().toUtf8() : lob.readBytes();
}

void TLOBLocator::SetAsBytes(const QByteArray& bytes)
{
    ora::LobLocator& lob = require();
    auto lock = session_->Lock();
    if (lob.isClob())
        lob.writeText(QString::fromUtf8(bytes));
    else
        lob.writeBytes(bytes);
}

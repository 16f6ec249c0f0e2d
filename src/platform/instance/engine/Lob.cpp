#include "Lob.h"

#include "DmlPath.h"
#include "OraError.h"
#include "Session.h"
#include "WriteHold.h"

namespace inst {

void ValueLob::writeText(const QString& text)
{
    text_ = text;
    bytes_ = text.toUtf8();
}

void ValueLob::writeBytes(const QByteArray& bytes)
{
    bytes_ = bytes;
    text_ = QString::fromUtf8(bytes);
}

RowLob::RowLob(std::weak_ptr<Session*> session, LobTarget target, QString text)
    : ValueLob(std::move(text)), session_(std::move(session)), target_(std::move(target))
{
}

RowLob::RowLob(std::weak_ptr<Session*> session, LobTarget target, QByteArray bytes)
    : ValueLob(std::move(bytes)), session_(std::move(session)), target_(std::move(target))
{
}

void RowLob::writeText(const QString& text)
{
    auto s = session_.lock();
    if (!s || !*s) throw oraError(1012);
    WriteHold::Use use((**s).writeHold());
    writeLob(**s, target_, ora::Value(text));
    ValueLob::writeText(text);
}

void RowLob::writeBytes(const QByteArray& bytes)
{
    auto s = session_.lock();
    if (!s || !*s) throw oraError(1012);
    WriteHold::Use use((**s).writeHold());
    writeLob(**s, target_, ora::Value(bytes));
    ValueLob::writeBytes(bytes);
}

} // namespace inst

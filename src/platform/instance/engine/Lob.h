#pragma once

#include "Driver.h"

#include <memory>
#include <string>

namespace inst {

class Session;

// A LOB value read from a query: reads come from the value; writes change only
// this locator.
class ValueLob : public ora::LobLocator
{
public:
    explicit ValueLob(QString text) : clob_(true), text_(std::move(text)) {}
    explicit ValueLob(QByteArray bytes) : clob_(false), bytes_(std::move(bytes)) {}

    bool isClob() const override { return clob_; }
    std::int64_t length() override { return clob_ ? text_.size() : bytes_.size(); }
    QString readText() override { return clob_ ? text_ : QString::fromUtf8(bytes_); }
    QByteArray readBytes() override { return clob_ ? text_.toUtf8() : bytes_; }
    void writeText(const QString& text) override;
    void writeBytes(const QByteArray& bytes) override;

protected:
    bool clob_;
    QString text_;
    QByteArray bytes_;
};

// Where a locator of a table row writes: the row's table, column and key.
struct LobTarget
{
    std::string tableSql; // SQLite name of the table
    std::string column;
    std::int64_t rowKey = 0;
    bool clob = true;
    std::int64_t tableId = 0; // the local table (0: a table behind a link)
};

// A locator of a table row (RETURNING ... INTO): writes update the row in the
// session's transaction, as the server does.
class RowLob : public ValueLob
{
public:
    RowLob(std::weak_ptr<Session*> session, LobTarget target, QString text);
    RowLob(std::weak_ptr<Session*> session, LobTarget target, QByteArray bytes);
    void writeText(const QString& text) override;
    void writeBytes(const QByteArray& bytes) override;

private:
    std::weak_ptr<Session*> session_;
    LobTarget target_;
};

} // namespace inst

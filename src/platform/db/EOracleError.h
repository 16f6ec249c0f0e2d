#pragma once

#include <QString>

#include <stdexcept>

// An error reported by the server: the ORA code and the full message as Oracle
// words it ("ORA-00942: table or view does not exist"), plus, for parse and
// compile failures, where in the statement text the failing token starts.
class EOracleError : public std::runtime_error
{
public:
    EOracleError(int code, const QString& message, int errorOffset = -1, int line = 0, int column = 0)
        : std::runtime_error(message.toStdString()), code_(code), message_(message), errorOffset_(errorOffset),
          line_(line), column_(column)
    {
    }

    int ErrorCode() const { return code_; }
    const QString& Message() const { return message_; }
    // Character offset of the failing token in the statement text, -1 when unknown.
    int ErrorOffset() const { return errorOffset_; }
    // 1-based line and column of the failing token, 0 when unknown.
    int ErrorLine() const { return line_; }
    int ErrorColumn() const { return column_; }

private:
    int code_;
    QString message_;
    int errorOffset_;
    int line_;
    int column_;
};

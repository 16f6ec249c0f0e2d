#pragma once

#include <QString>

#include <stdexcept>

// An operation abandoned on purpose (a silent abort): the default error box shows
// nothing for it; callers that care read its message. Event handlers throw it to
// cancel a post or delete quietly.
class EAbort : public std::runtime_error
{
public:
    explicit EAbort(const QString& message = QStringLiteral("Operation aborted"))
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }

    const QString& Message() const { return message_; }

private:
    QString message_;
};

#pragma once

#include <QString>
#include <stdexcept>

// An error of the programs' own; the default error box shows its message.
class EZorvError : public std::runtime_error
{
public:
    explicit EZorvError(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
    {
    }

    const QString& Message() const { return message_; }

private:
    QString message_;
};

// An operation abandoned on purpose (a silent abort): the default error box shows
// nothing for it, callers that care read its message.
class EAbort : public EZorvError
{
public:
    using EZorvError::EZorvError;
};

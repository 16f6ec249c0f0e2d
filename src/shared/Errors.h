#pragma once

#include "EAbort.h"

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


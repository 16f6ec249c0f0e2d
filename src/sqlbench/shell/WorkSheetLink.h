#pragma once

#include <QString>

// What the shell asks of a worksheet window (the worksheet is one of the development
// tools): its number, its base caption for the logon dialog, and whether its own session
// holds uncommitted work.
class IWorkSheet
{
public:
    virtual ~IWorkSheet() = default;

    // The number the main window gave the worksheet ("WorkSheet_<n>").
    virtual void setWorkStevec(int number) = 0;
    // The caption the logon dialog extends with "  (user@database)".
    virtual QString sCaption() const = 0;
    // The worksheet's session is on the database (alias, without regard to case) and
    // holds uncommitted work.
    virtual bool jeVTransakciji(const QString& alias) const = 0;
};

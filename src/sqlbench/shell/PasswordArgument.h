#pragma once

#include <QString>

// The password argument of a CONNECT line: empty (the saved logon), a selector code that
// takes a stored or configured password, or the password itself; "A" and at most one
// more character switch on audit-script mode, the character being the argument.
struct PasswordArgument
{
    enum class Kind
    {
        Empty,
        Selector,
        Plain,
    };

    Kind kind = Kind::Empty;
    QString value; // the code ("1" to "5", "X", "Y", ...) or the password
    bool auditMode = false;

    static PasswordArgument parse(const QString& argument);

    // The number of the configured installation password a selector code names (1 to 5),
    // 0 for other codes.
    int configuredNumber() const;
};

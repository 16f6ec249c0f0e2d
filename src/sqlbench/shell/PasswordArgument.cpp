#include "PasswordArgument.h"

#include "CommandLine.h"

PasswordArgument PasswordArgument::parse(const QString& argument)
{
    PasswordArgument result;
    QString rest = argument;
    if (rest.size() < 3 && rest.startsWith(u'A', Qt::CaseInsensitive)) {
        result.auditMode = true;
        rest = rest.mid(1);
    }
    result.value = rest;
    if (rest.isEmpty())
        result.kind = Kind::Empty;
    else if (CommandLine::isSelectorCode(rest))
        result.kind = Kind::Selector;
    else
        result.kind = Kind::Plain;
    if (result.kind == Kind::Selector) result.value = rest.toUpper();
    return result;
}

int PasswordArgument::configuredNumber() const
{
    if (kind != Kind::Selector || value.size() != 1) return 0;
    const int number = value.toInt();
    return number >= 1 && number <= 5 ? number : 0;
}

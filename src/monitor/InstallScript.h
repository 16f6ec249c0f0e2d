#pragma once

#include <QString>
#include <QStringList>

// The install script of the monitor's server objects: statements separated by lines that
// hold "/" alone (blanks and control characters around it allowed).
namespace InstallScript {

// The statements of the script's lines, each with its own line breaks; the lines after
// the last "/" line are the last statement.
QStringList statements(const QStringList& lines);

// A statement as it is sent: without leading blanks and line breaks, and without trailing
// blanks, line breaks and semicolons, but a semicolon after the word END stays ("END;").
QString clean(const QString& statement);

} // namespace InstallScript

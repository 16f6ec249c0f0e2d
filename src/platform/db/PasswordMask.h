#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one masking of passwords for every text on its way to a display, a log or a file:
// the instance keeps its shared SQL area, open cursors and trace files in this form, and
// the programs show, log and write statements and command lines through it.
namespace ora {

// A statement's text with every password after IDENTIFIED BY (users, roles, database
// links), also inside literals of PL/SQL that runs such statements, replaced by "*".
std::string maskedStatement(std::string_view text);
QString maskedStatement(const QString& text);

// A command line with the password of each logon replaced by "*****": a logon is a word
// of its own, or the value of USERID=, made of a user name, "/", the password and maybe
// "@" and the database. A path ("/tmp/x.dmp", "file=a/b") is none.
QString maskedCommandLine(const QString& commandLine);

} // namespace ora

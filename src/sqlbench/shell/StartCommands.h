#pragma once

#include <QStringList>

class TfmMain;

// What the program's parameters decide before the first logon: the pre-commands of the
// list (SAVELOGINDATA, USELOGINDATA, CLEARLOGINDATA, LANGUAGE) and the logon of its first
// CONNECT line, completed in command-file mode by the user, password and database given
// after the file name.
namespace StartCommands {

// Why the list cannot run, one reason a line: the command file named after "@" cannot be
// read, or lines that hold no command. Empty when it can run.
QStringList apply(TfmMain& main);

} // namespace StartCommands

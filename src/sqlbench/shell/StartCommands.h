#pragma once

class TfmMain;

// What the program's parameters decide before the first logon: the pre-commands of the
// list (SAVELOGINDATA, USELOGINDATA, CLEARLOGINDATA, LANGUAGE) and the logon of its first
// CONNECT line, completed in command-file mode by the user, password and database given
// after the file name.
namespace StartCommands {

// False when the command file named after "@" cannot be read.
bool apply(TfmMain& main);

} // namespace StartCommands

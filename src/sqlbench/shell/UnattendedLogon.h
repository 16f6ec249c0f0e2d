#pragma once

#include <QString>

class TfmMain;

// How a CONNECT line of a command list turns into the main window's logon fields, which
// the logon dialog then uses when it presses Connect by itself.
namespace UnattendedLogon {

// A given user becomes connUser (upper case); the password argument is resolved: a plain
// password, a selector code (the stored password, else a configured one or the ZORV_UTIL
// password), or empty (the saved logon, or saving the logon made now); "A" with at most
// one more character switches on audit-script mode. pAutoG is set. Throws EZorvError when
// a configured password or the saved logon cannot be decrypted.
void prepare(TfmMain& main, const QString& user, const QString& passwordArgument);

} // namespace UnattendedLogon

#include "UnattendedLogon.h"

#include "ConfiguredPasswords.h"
#include "Main.h"
#include "PasswordArgument.h"
#include "iKript.h"

namespace UnattendedLogon {

namespace {

void takeSelected(TfmMain& main, const PasswordArgument& password)
{
    main.connPassword = TKript::vzemiGeslo(main.connServer, main.connUser);
    if (!main.connPassword.trimmed().isEmpty()) return;
    if (const int number = password.configuredNumber()) {
        main.connPassword = ConfiguredPasswords::read(number);
        main.connPasswordUtil = main.connPassword;
    } else if (password.value == u"Y") {
        main.connPassword = main.connPasswordUtil;
    }
}

} // namespace

void prepare(TfmMain& main, const QString& user, const QString& passwordArgument)
{
    if (!user.isEmpty()) main.connUser = user.toUpper();
    main.pAutoG = true;
    const PasswordArgument password = PasswordArgument::parse(passwordArgument);
    main.p_ScriptAudit = password.auditMode;
    switch (password.kind) {
    case PasswordArgument::Kind::Plain:
        main.connPassword = password.value;
        main.connPasswordUtil = password.value;
        break;
    case PasswordArgument::Kind::Empty:
        if (main.bSaveLoginData) main.bHaveToSaveLoginData = true;
        if (main.bUseLoginData) main.ReadLoginData();
        break;
    case PasswordArgument::Kind::Selector:
        takeSelected(main, password);
        break;
    }
}

} // namespace UnattendedLogon

#include "RememberedLogon.h"

#include "TOracleSession.h"

RememberedLogon::RememberedLogon(const TOracleSession& session)
    : user_(session.LogonUsername()), password_(session.LogonPassword()), database_(session.LogonDatabase()),
      mode_(session.ConnectAs())
{
}

void RememberedLogon::onDatabase(TOracleSession& current,
                                 const std::function<void(TOracleSession&)>& work) const
{
    if (current.Connected() && current.LogonDatabase().compare(database_, Qt::CaseInsensitive) == 0) {
        work(current);
        return;
    }
    TOracleSession own;
    own.SetLogonUsername(user_);
    own.SetLogonPassword(password_);
    own.SetLogonDatabase(database_);
    own.SetConnectAs(mode_);
    own.LogOn();
    work(own);
    own.LogOff();
}

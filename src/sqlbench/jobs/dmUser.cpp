/*
 * Makes sure the session has a parameter-log user, taking it from ZARN.ZSEC_USERS if none is set.
 * The constructor only prepares the four queries; CanSaveParam runs them in turn and stops at the
 * first one that settles the answer.
 */
#include "dmUser.h"

#include "MainLink.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

TdmUsers::TdmUsers(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("dmUsers"));
    quUser = MainLink::query(this, "quUser", {QStringLiteral("select zarn.pckLogParam.getUser from dual")});
    quUserLogin = MainLink::query(this, "quUserLogin",
                                  {QStringLiteral("begin"), QStringLiteral("  zarn.pckLogParam.initParam(:USERDEF1);"),
                                   QStringLiteral("end;")});
    quUserLogin->DeclareVariable(QStringLiteral("USERDEF1"), otString);
    quExistsZSEC_USERS = MainLink::query(this, "quExistsZSEC_USERS",
                                         {QStringLiteral("SELECT * FROM all_tables where table_name = 'ZSEC_USERS'")});
    quExistUserInZSEC_USERS =
        MainLink::query(this, "quExistUserInZSEC_USERS",
                        {QStringLiteral("select USER__ID, USERNAME, USERDEF1 from ZARN.ZSEC_USERS"),
                         QStringLiteral(" where upper(USERNAME) = upper(:USERNAME)")});
    quExistUserInZSEC_USERS->DeclareVariable(QStringLiteral("USERNAME"), otString);
}

bool TdmUsers::CanSaveParam()
{
    quUser->Execute();
    if (!quUser->FieldIsNull(0)) return true;
    quExistsZSEC_USERS->Execute();
    // Checked first because the next query names the table, and Oracle raises an error for a table
    // the user cannot see.
    if (quExistsZSEC_USERS->Eof()) return false;
    quExistUserInZSEC_USERS->SetVariable(QStringLiteral("USERNAME"), MainLink::session()->LogonUsername());
    quExistUserInZSEC_USERS->Execute();
    // A row without USER__ID counts as no user, so initParam is not called for it.
    if (quExistUserInZSEC_USERS->Eof() || quExistUserInZSEC_USERS->FieldIsNull(QStringLiteral("USER__ID"))) return false;
    quUserLogin->SetVariable(QStringLiteral("USERDEF1"), quExistUserInZSEC_USERS->Field(QStringLiteral("USERDEF1")));
    quUserLogin->Execute();
    return true;
}

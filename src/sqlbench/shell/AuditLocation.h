#pragma once

#include <QString>

class TOracleSession;

// Where the audit tables of the business schema are: "Z" remote, in the schema of the
// user of ZARN's database link ZORVAUDT (more than five AUD_ tables there), "L" local
// (more than five AUD_ tables of ZARN), "N" none. Read only through the link of the
// logged-on user (user_db_links), so only a ZARN logon finds the remote tables. The
// queries never fail the caller: an error counts as no tables. A transaction that the
// queries opened is rolled back.
struct AuditLocation
{
    QString kind = QStringLiteral("N");
    QString linkUser; // user of the link, empty without it
    QString linkHost; // host of the link

    static AuditLocation find(TOracleSession& session);
};

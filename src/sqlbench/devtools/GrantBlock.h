#pragma once

#include <QString>
#include <QStringList>

// The server-side block of the grants window: it lists one owner's objects by name
// pattern and type and grants or revokes a right on each for one grantee, collecting the
// names of the objects whose statement failed. The owner's own objects are granted
// through DBMS_SQL; another owner's through that owner's procedure DODELIPRAVICE, which
// runs the statement with the owner's rights. Everything the operator types goes in as a
// bind variable or, for the names, as a checked and quoted identifier.
namespace GrantBlock {

struct Request
{
    QString owner;
    QString filter;
    QString types;
    QString rights;
    QString grantee;
    bool revoke = false;
};

// The refused part of a request (owner, grantee or rights), in the program's words; empty
// when it may run.
QString refusal(const Request& request, bool slovenian);

// The rights as they go into the statements: upper case, one comma between the words.
QString normalRights(const QString& rights);

// The block's text; its bind variables are vFilter, vAkcija, vUporabnik (the quoted
// grantee), vTip, vPravice, vLastnik and the output vIzhod ("OK", or the names of the
// objects whose statement failed, one per line).
QString block(const QString& owner, bool ownObjects);

// The grantee as it goes into the statements.
QString grantee(const Request& request);

} // namespace GrantBlock

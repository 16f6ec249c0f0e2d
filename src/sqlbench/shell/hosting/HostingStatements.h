#pragma once

#include <QString>

// The statements with which the hosted-installations window makes, grants, changes and
// drops the database users of an installation. Names are checked identifiers and
// passwords go in double quotes; a name or password that cannot be written so throws
// EZorvError with the reason.
namespace HostingStatements {

// A user name as the statements take it: upper case, a checked identifier.
QString userName(const QString& name);

// A substitute schema user of a new installation and its rights.
QString createSubstitute(const QString& user, const QString& password);
QString grantSubstituteRoles(const QString& user);
QString grantSubstitutePrivileges(const QString& user);
QString alterPassword(const QString& user, const QString& password);
QString dropUser(const QString& user);

// An application user of an installation, with the first password of new users.
QString createApplicationUser(const QString& user, const QString& password);
QString grantConnect(const QString& user);

// The rights block, run as the installation's ZARN substitute. Its inputs: :vUporabnik
// (the user whose objects and installation users it handles), :narediGrupe (the letters
// G, X and U), :grupa (the group role), :prvi and :drugi (the grantees of the role).
// Every statement in it runs on its own; a failure is passed over.
QString rightsBlock();

// ALTER ... COMPILE for an invalid object: a package spec compiles as PACKAGE, a body as
// BODY of its package.
QString compileObject(const QString& owner, const QString& name, const QString& type);

} // namespace HostingStatements

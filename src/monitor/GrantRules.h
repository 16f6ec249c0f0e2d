#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The object-privilege windows' rules that need no window.
namespace GrantRules {

// The privileges offered for an object type (upper case): ALL and the five of a table,
// ALL and four for a view, EXECUTE for anything else.
QStringList rightsOfType(const QString& type);

// The rights a refresh looks for: the five table privileges when ALL is checked or when
// nothing is checked in a longer list, EXECUTE when nothing is checked in a one-entry list.
QStringList chosenRights(const QStringList& offered, const QStringList& checked);

// One object of the grant grid with the privileges the grantee holds on it.
struct ObjectRights
{
    QString object;
    QStringList privileges; // in the order read
};

// The objects of the outer-joined query (object name, privilege or empty), in the query's
// order; with hideComplete, an object that holds every chosen right is left out.
std::vector<ObjectRights> objectRows(const std::vector<std::pair<QString, QString>>& rows,
                                     const QStringList& chosen, bool hideComplete);

// One line of the overview: a grantee's privileges on one object.
struct GranteeLine
{
    QString grantee, object, owner, privileges, grantor;
};

// Consecutive rows (grantee, object, owner, privilege, grantor) of the same grantee, object
// and owner joined into one line; the five table privileges together read "ALL".
std::vector<GranteeLine> granteeLines(const std::vector<QStringList>& rows);

} // namespace GrantRules

#pragma once

#include <QChar>
#include <QString>

// Names of hosted installations: one database holds several installations of the business
// application, each with its own substitutes of the schemas ZARN and VUZODI.
namespace SchemaNames {

// A name derived from an installation's VUZODI substitute: the prefix in place of the
// substitute's first letter ('G' gives the group role, 'I' a grant target, 'f' a log name:
// "FKVB3" gives "GKVB3", "IKVB3", "fKVB3").
QString hostedInstallationName(QChar prefix, const QString& vuzodiSubstitute);

// The role that stands for WMX in an installation.
inline QString installationGroupRole(const QString& vuzodiSubstitute)
{
    return hostedInstallationName(u'G', vuzodiSubstitute);
}

// Rewrites schema names for an installation. Mode "SKRIPTA" (script texts): "ZARN.",
// "'ZARN'", "VUZODI.", "'VUZODI'" and the grant target "TO WMX"; any other mode (command
// lines): "ZARN " and "VUZODI ". Matches ignore case and count only after a separator
// character (a line break, tab, blank or one of + * . ( = , < > / '), never at the very
// start of the text.
QString zamenjave(const QString& text, const QString& mode, const QString& zarnUser,
                  const QString& vuzodiUser);

} // namespace SchemaNames

#pragma once

#include <QString>

namespace inst {

// Options of a new instance.
struct CreateOptions
{
    QString sysPassword = "change_on_install";
    QString systemPassword = "manager";
    int version = 19; // major version of the banner and of "compatible"
};

// Creates the folder of an alias under the instances root: data.db with the
// catalog and the dictionary, the parameter file and the trace, utl and data
// file folders. Throws OraError when the alias exists or cannot be written.
void createInstance(const QString& alias, const CreateOptions& options);
void dropInstance(const QString& alias);
// Copies a prepared instance folder to a new alias (tests start from a template).
void cloneInstance(const QString& sourceFolder, const QString& alias);

} // namespace inst

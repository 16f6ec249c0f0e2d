#pragma once

#include <QString>

#include <string>

namespace inst {

// Secrets the instance must read back (a database link's password) are kept
// sealed with a key of the instance folder, never in the clear in the catalog.
std::string sealSecret(const QString& instanceFolder, const std::string& plain);
std::string unsealSecret(const QString& instanceFolder, const std::string& sealed);

} // namespace inst

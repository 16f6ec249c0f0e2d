#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace win {

// The version block that the build embeds in each executable (cmake/VersionBlock.cmake),
// read back from the file: entries named like the version resource's paths,
// "VarFileInfo\Translation" and "StringFileInfo\<language key>\<name>". Nothing when the
// file has no block or cannot be read.
std::optional<QHash<QString, QString>> readVersionBlock(const QString& fileName);

} // namespace win

#include "InstallationFile.h"

#include "Paths.h"
#include "TextFile.h"

#include <QRegularExpression>
#include <optional>

namespace InstallationFile {

namespace {

std::optional<QString> text()
{
    return win::readTextFile(win::resolvePathCaseInsensitive(QStringLiteral("vecInstalacij")));
}

} // namespace

bool readable()
{
    return text().has_value();
}

bool marks(const QString& alias)
{
    const auto lines = text();
    if (!lines) return false;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression wordEnd(QStringLiteral("[\\s=]"));
    const QString wanted = alias.trimmed().toUpper();
    for (const QString& line : lines->split(lineBreak)) {
        const QString upper = line.trimmed().toUpper();
        const qsizetype end = upper.indexOf(wordEnd);
        // "PROD2 TRUE" says nothing about PROD.
        if (upper.left(end < 0 ? upper.size() : end) == wanted) return upper.contains(u"TRUE");
    }
    return false;
}

} // namespace InstallationFile

#include "ResultFiles.h"

#include "Paths.h"

namespace ResultFiles {

Name resultFileName(const QString& given, const QString& prefix, const QString& organisation)
{
    const qsizetype lastSeparator = win::lastSeparator(given);
    Name result;
    result.folder =
        win::mapDriveDefault(lastSeparator < 0 ? QStringLiteral("a:\\") : given.left(lastSeparator + 1));
    result.name = result.folder + prefix + organisation;
    if (prefix == u"DF") result.name += QStringLiteral("!.txt");
    return result;
}

QString sharedReportName(const QString& reportName)
{
    const qsizetype fileStart = win::lastSeparator(reportName) + 1;
    const qsizetype at = reportName.indexOf(QStringLiteral("SI"), fileStart);
    if (at < 0) return reportName;
    return reportName.left(at) + QStringLiteral("SH") + reportName.mid(at + 2, 20);
}

} // namespace ResultFiles

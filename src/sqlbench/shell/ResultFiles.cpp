#include "ResultFiles.h"

namespace ResultFiles {

Name resultFileName(const QString& given, const QString& prefix, const QString& organisation)
{
    const qsizetype lastSeparator = given.lastIndexOf(u'\\');
    Name result;
    result.folder = lastSeparator < 0 ? QStringLiteral("a:\\") : given.left(lastSeparator + 1);
    result.name = result.folder + prefix + organisation;
    if (prefix == u"DF") result.name += QStringLiteral("!.txt");
    return result;
}

QString sharedReportName(const QString& reportName)
{
    const qsizetype at = reportName.indexOf(QStringLiteral("SI"));
    if (at < 0) return reportName;
    return reportName.left(at) + QStringLiteral("SH") + reportName.mid(at + 2, 20);
}

} // namespace ResultFiles

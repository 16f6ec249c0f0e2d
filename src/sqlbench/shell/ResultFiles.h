#pragma once

#include <QString>

// Names of the result files that unattended commands write: a folder taken from the
// given name and a file named after a prefix and the organisation code.
namespace ResultFiles {

struct Name
{
    QString name;
    QString folder;
};

// The folder is the given name up to and including its last "\" or "/" ("a:\" when it has
// none), a Windows drive taken to the home folder where there are no drives;
// the name is that folder, the prefix and the organisation code, and "!.txt" for the
// prefix "DF". The file part of the given name is not used.
Name resultFileName(const QString& given, const QString& prefix, const QString& organisation);

// The name of the system check's second report: the first "SI" of the report's file name
// replaced by "SH", keeping at most 20 characters after it.
QString sharedReportName(const QString& reportName);

} // namespace ResultFiles

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The statistics monitor's data: sample texts (a line per session: "sid#value#value#" and
// CR LF; sid 999999 for the whole system), parameter files (*.mon), chart pages and the
// labels of stored readings.
namespace MonSamples {

constexpr int kMaxSamples = 1000;
// The session filter that takes every line of a sample.
constexpr qlonglong kEverySession = 99999;

// The sample text of the sampling query's rows (sid and value, ordered by sid); "0#" and
// CR LF when there are none.
QString sampleText(const std::vector<std::pair<QString, QString>>& rows);
// The k-th value (1 is the first after the sid) summed over the lines that count: every
// line without a session filter, else the first line of that sid. Values are 64-bit; a
// value that is no whole number raises the conversion error.
qint64 sampleValue(const QString& sample, int column, qlonglong session);

// A parameter file: each key is set only when the file holds it.
struct Parameters
{
    std::optional<QString> interval;
    std::optional<QString> session;
    std::optional<bool> eachSession;
    std::optional<QStringList> choice; // statistic numbers as written
};
QStringList parameterLines(const QString& interval, const QString& session, bool eachSession,
                           const QStringList& choice);
Parameters readParameters(const QString& text);

// Pages of a chart of N points each, counted from 1; points are numbered from 1.
struct Paging
{
    int pointsPerPage = 20;
    int pageCount(int points) const;
    int pageOf(int point) const;
    int firstPoint(int page) const { return (page - 1) * pointsPerPage + 1; }
    int lastPoint(int page) const { return page * pointsPerPage; }
};

// The label of a stored reading: "05#14:30" for the first reading of a day (the day
// differs from lastDay, which it replaces), "14:45" for the others.
QString readingLabel(const QDateTime& at, QString& lastDay);

} // namespace MonSamples

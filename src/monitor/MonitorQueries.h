#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <vector>

class TfmMonitor;

// Short reads on the monitor's session for the administration windows; string binds are
// given as name and value.
namespace MonitorQueries {

using Binds = QList<QPair<QString, QString>>;

// Every row as its fields' texts, in column order.
std::vector<QStringList> rows(TfmMonitor& monitor, const QString& sql, const Binds& binds = {});
// The first column of every row.
QStringList column(TfmMonitor& monitor, const QString& sql, const Binds& binds = {});
// The first row by upper-case field name; empty when there is no row.
QMap<QString, QString> firstRow(TfmMonitor& monitor, const QString& sql, const Binds& binds = {});

} // namespace MonitorQueries

#pragma once

#include <QStringList>
#include <functional>

class QLineEdit;
class QObject;
class QWidget;
class TOracleDataSet;
class TOracleSession;
class TfmMonitor;

// Small pieces that the monitor's tool windows share.
namespace MonitorForms {

// A read-only dataset on the monitor's session that reads all its rows when it opens.
TOracleDataSet* dataset(QObject* owner, TfmMonitor& monitor, const char* name, const QStringList& sql);
// A read-only line edit that shows a figure.
QLineEdit* shownValue(QWidget* owner, const char* name);
// Reopens a dataset.
void reopen(TOracleDataSet* dataSet);
// Runs work that changes the server and commits it, so that other sessions and the job
// queue see it at once; on failure rolls back and passes the error on.
void committed(TOracleSession& session, const std::function<void()>& work);

} // namespace MonitorForms

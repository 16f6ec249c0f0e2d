#include "MonitorForms.h"

#include "FormWidgets.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "fmMonitor.h"

namespace MonitorForms {

TOracleDataSet* dataset(QObject* owner, TfmMonitor& monitor, const char* name, const QStringList& sql)
{
    auto* dataSet = new TOracleDataSet(owner);
    dataSet->setObjectName(QString::fromLatin1(name));
    dataSet->SetSession(monitor.osOracle);
    dataSet->SetSQL(sql);
    dataSet->SetReadOnly(true);
    // Read at once: an open cursor would keep the session on an old view of the instance.
    dataSet->SetQueryAllRecords(true);
    return dataSet;
}

QLineEdit* shownValue(QWidget* owner, const char* name)
{
    auto* edit = FormWidgets::named<QLineEdit>(name, owner);
    edit->setReadOnly(true);
    return edit;
}

void reopen(TOracleDataSet* dataSet)
{
    dataSet->Close();
    dataSet->Open();
}

void committed(TOracleSession& session, const std::function<void()>& work)
{
    try {
        work();
        session.Commit();
    } catch (const std::exception&) {
        try {
            session.Rollback();
        } catch (const std::exception&) {
            // A session that cannot roll back has lost its transaction already.
        }
        throw;
    }
}

} // namespace MonitorForms

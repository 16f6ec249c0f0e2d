#include "ExecSqlThread.h"

#include "Main.h"
#include "Script.h"
#include "ScriptExecution.h"
#include "TOracleQuery.h"

TExecSqlThread::TExecSqlThread(TfmScript* AForm)
    : quDynT(AForm->quDyn), osOracleThreadT(fmMain->osOracle), AFormT(AForm)
{
    quDynT->SetSession(osOracleThreadT);
    quDynT->SetSQLText(AForm->quSql->SQLText());
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TExecSqlThread* TExecSqlThread::Create(TfmScript* AForm)
{
    auto* worker = new TExecSqlThread(AForm);
    worker->start(QThread::LowestPriority);
    return worker;
}

void TExecSqlThread::run()
{
    TfmScript* form = AFormT;
    form->threadSQLErr.clear();
    const QString text = quDynT->SQLText();
    const auto error = ScriptExecution::executeRecorded(*quDynT, text, form->workerRowId_,
                                                        ScriptExecution::workerOutcome(text, QString()));
    form->threadsqlNapaka = error.has_value();
    if (error) form->threadSQLErr = error->isEmpty() ? QStringLiteral("ERROR") : *error;
    QMetaObject::invokeMethod(
        form, [form] { DeloKoncano(form); }, Qt::QueuedConnection);
}

void TExecSqlThread::DeloKoncano(TfmScript* form)
{
    form->DeloKoncano();
}

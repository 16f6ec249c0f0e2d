#include "WorkSheetThreads.h"

#include "EOracleError.h"
#include "IGridUtils.h"
#include "Main.h"
#include "CodeEditor.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "fmWorkSheet.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr unsigned long kWaitStepMs = 10;
}

TWorkSheetThread::TWorkSheetThread(TfmWorkSheet* AForm) : formaT(AForm), session_(AForm->Session()) {}

TWorkSheetThread::~TWorkSheetThread()
{
    wait();
}

void TWorkSheetThread::Break()
{
    std::lock_guard guard(breakMutex_);
    cancelled_ = true;
    if (insideCall_) session_->BreakExecution();
}

void TWorkSheetThread::run()
{
    bool started = false;
    try {
        // Another window's call on the same session finishes first, unless this one is
        // broken off meanwhile (the window may be closing, the session logging off).
        std::unique_lock<std::recursive_mutex> lock;
        while (!started) {
            lock = session_->TryLock();
            {
                std::lock_guard guard(breakMutex_);
                if (cancelled_)
                    throw EOracleError(1013, QStringLiteral("ORA-01013: user requested cancel of current operation"));
                insideCall_ = started = lock.owns_lock();
            }
            if (!started) QThread::msleep(kWaitStepMs);
        }
        const auto leaveCall = [this] {
            std::lock_guard guard(breakMutex_);
            insideCall_ = false;
        };
        try {
            execute();
        } catch (...) {
            leaveCall();
            throw;
        }
        leaveCall();
    } catch (const EOracleError& error) {
        napakaT = true;
        errorMSG = error.Message();
        if (started) {
            errorL = component().ErrorLine();
            errorP = component().ErrorPosition();
        }
    } catch (const std::exception& error) {
        napakaT = true;
        errorMSG = QString::fromUtf8(error.what());
    }
    TfmWorkSheet* form = formaT;
    QMetaObject::invokeMethod(form, [form, worker = this] { form->workerFinished(worker); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- TSelectThread

TSelectThread* TSelectThread::Create(TfmWorkSheet* AForm)
{
    return launch(new TSelectThread(AForm));
}

void TSelectThread::execute()
{
    formaT->quDynWork->Open();
}

const TOracleComponent& TSelectThread::component() const
{
    return *formaT->quDynWork;
}

void TSelectThread::deloKoncano()
{
    TfmWorkSheet& form = *formaT;
    form.tiCas->stop();
    form.quDynWork->EnableControls();
    if (napakaT) {
        form.ShowStatementError(errorL, errorP, errorMSG);
        form.showPage(form.TabRespError);
    } else {
        form.ShowElapsedTime(true);
        form.lError = false;
        form.showPage(form.TabRespGrid);
    }
    form.FinishExecution();
    form.AdjustColumns();
    form.spExe->setToolTip(form.nizSpExeHint);
}

// ---------------------------------------------------------------- TSQLThread

TSQLThread* TSQLThread::Create(TfmWorkSheet* AForm)
{
    return launch(new TSQLThread(AForm));
}

void TSQLThread::execute()
{
    formaT->quDynQuery->Execute();
    iRowsProcessed = formaT->quDynQuery->RowsProcessed();
}

const TOracleComponent& TSQLThread::component() const
{
    return *formaT->quDynQuery;
}

void TSQLThread::deloKoncano()
{
    TfmWorkSheet& form = *formaT;
    form.tiCas->stop();
    if (napakaT) {
        form.ShowStatementError(errorL, errorP, errorMSG);
        form.showPage(form.TabRespError);
    } else {
        if (!form.lUpdate) napakaT = form.ShowCreateErrors(form.dtOra);
        form.SetTransactionButtons(form.Session()->InTransaction());
        if (!napakaT) {
            form.lError = false;
            form.ShowElapsedTime(true);
            if (fmMain) form.meRespSQL->appendPlainText(fmMain->nizDone);
            if (form.mmEchoON->isChecked()) {
                for (const QString& line : form.meWork->toPlainText().split(u'\n'))
                    form.meRespSQL->appendPlainText(u'>' + line);
                form.meRespSQL->appendPlainText(QString());
            }
            if (form.lInsert || form.lUpdate || form.lDelete)
                form.meRespSQL->appendPlainText(QString::number(iRowsProcessed) + QStringLiteral(" rows processed"));
            form.showPage(form.TabRespSQL);
        }
    }
    if (form.meRespSQL->toPlainText().isEmpty()) form.meRespSQL->appendPlainText(QStringLiteral("Statement processed"));
    form.ReadServerOutput(napakaT);
    form.FinishExecution();
    form.spExe->setToolTip(form.nizSpExeHint);
}

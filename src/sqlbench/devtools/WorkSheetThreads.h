#pragma once

#include <QPointer>
#include <QString>
#include <QThread>
#include <mutex>

class TfmWorkSheet;
class TOracleComponent;
class TOracleSession;

// A worksheet's worker: runs the statement the worksheet prepared on the worksheet's
// session while the window stays responsive, then hands over to its completion
// (deloKoncano), which runs on the window thread and is the only part that touches the
// window. The worksheet owns the worker: it deletes it after the completion, or breaks it
// and waits for it when it closes first (a completion then never reaches the window).
class TWorkSheetThread : public QThread
{
    Q_OBJECT

public:
    ~TWorkSheetThread() override;

    // Interrupts the statement when it is this worker's call that runs on the session;
    // one still waiting behind another window's call on the session then does not start.
    void Break();

    // Shows the result in the worksheet; on the window thread.
    virtual void deloKoncano() = 0;

    TfmWorkSheet* formaT;
    bool napakaT = false;
    int errorL = 0;
    int errorP = 0;
    QString errorMSG;

protected:
    explicit TWorkSheetThread(TfmWorkSheet* AForm);
    void run() override;
    // Starts the worker made for the worksheet.
    template <typename Worker>
    static Worker* launch(Worker* worker)
    {
        worker->start();
        return worker;
    }
    // The statement itself; errors are caught by run().
    virtual void execute() = 0;
    // The component that runs it, which reports where a failure's token stands.
    virtual const TOracleComponent& component() const = 0;

private:
    TOracleSession* session_;
    std::mutex breakMutex_; // orders Break against the start and the end of the call
    bool cancelled_ = false;
    bool insideCall_ = false;
};

// Opens the worksheet's result query.
class TSelectThread : public TWorkSheetThread
{
    Q_OBJECT

public:
    static TSelectThread* Create(TfmWorkSheet* AForm);
    void deloKoncano() override;

protected:
    void execute() override;
    const TOracleComponent& component() const override;

private:
    using TWorkSheetThread::TWorkSheetThread;
};

// Executes the worksheet's statement (DML, DDL, blocks).
class TSQLThread : public TWorkSheetThread
{
    Q_OBJECT

public:
    static TSQLThread* Create(TfmWorkSheet* AForm);
    void deloKoncano() override;

    qint64 iRowsProcessed = 0;

protected:
    void execute() override;
    const TOracleComponent& component() const override;

private:
    using TWorkSheetThread::TWorkSheetThread;
};

#pragma once

#include <QThread>

class TOracleQuery;
class TOracleSession;
class TfmScript;

// The script runner's worker: runs the runner's prepared statement on the main session
// (whose calls are serialised), so that the window stays responsive meanwhile. It hands
// its result to the runner on the window thread and frees itself.
class TExecSqlThread : public QThread
{
    Q_OBJECT

public:
    // Takes the runner's dynamic query with the text of its quSql and starts at the
    // lowest priority.
    static TExecSqlThread* Create(TfmScript* AForm);

    TOracleQuery* quDynT = nullptr;
    TOracleSession* osOracleThreadT = nullptr;
    TfmScript* AFormT = nullptr;

protected:
    void run() override;

private:
    explicit TExecSqlThread(TfmScript* AForm);

    // Hands the result over: the runner may go on. On the window thread.
    static void DeloKoncano(TfmScript* form);
};

#include "PendingWork.h"

#include "IDialogs.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"

namespace PendingWork {

bool pending(TOracleSession* session, DataSets dataSets)
{
    if (!session || !session->Connected()) return false;
    if (session->InTransaction()) return true;
    for (TOracleDataSet* dataSet : dataSets)
        if (dataSet->Active() && dataSet->UpdatesPending()) return true;
    return false;
}

void commit(TOracleSession& session, DataSets dataSets)
{
    std::vector<TOracleDataSet*> open;
    for (TOracleDataSet* dataSet : dataSets)
        if (dataSet->Active() && dataSet->CachedUpdates()) open.push_back(dataSet);
    if (!open.empty()) session.ApplyUpdates(open, true);
    session.Commit();
}

void rollback(TOracleSession* session, DataSets dataSets)
{
    for (TOracleDataSet* dataSet : dataSets) {
        try {
            if (dataSet->Active()) dataSet->CancelUpdates();
        } catch (const std::exception&) {
            // Nothing held back to drop.
        }
    }
    try {
        if (session && session->Connected()) session->Rollback();
    } catch (const std::exception&) {
        // A session that is gone has nothing to roll back.
    }
}

bool settleOnClose(TOracleSession* session, DataSets dataSets, const QString& question)
{
    if (!pending(session, dataSets)) return false;
    if (MsgDlg(question, mtInformation, {mbYes, mbNo}, 0) == mrYes) {
        try {
            commit(*session, dataSets);
            return true;
        } catch (const std::exception&) {
            // Whatever could not be written is rolled back below.
        }
    }
    rollback(session, dataSets);
    return true;
}

} // namespace PendingWork

/*
 * Sets up the dataset for the job parameters, which commits after each post, and the navigator
 * that works on it.
 */
#include "ParamPage.h"

#include "DBNavigator.h"
#include "MainLink.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"

TOracleDataSet* paramRow(QObject* owner)
{
    // The rowid is selected so that the dataset can address the row when it writes a change.
    TOracleDataSet* row =
        MainLink::dataSet(owner, "quParam", {QStringLiteral("select param.*,rowid  from  ZORV_UTIL.ZMON_PARAM param")});
    row->SetReadOnly(false);
    row->AfterPost = [](TOracleDataSet& posted) { posted.Session()->Commit(); };
    return row;
}

TDBNavigator* paramNavigator(QWidget* page, TOracleDataSet* row)
{
    auto* navigator = new TDBNavigator(page);
    navigator->setObjectName(QStringLiteral("onParam"));
    navigator->SetDataSet(row);
    navigator->SetVisibleButtons({nbPost, nbCancel, nbRefresh});
    return navigator;
}

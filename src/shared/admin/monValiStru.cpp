#include "monValiStru.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mon {

TfmValiStru::TfmValiStru(MonitorOpener opener, QWidget* parent)
    : ValiStruBase(opener.session, QStringLiteral("dba_tables"), parent), opener_(std::move(opener))
{
    laOwner->setText(QStringLiteral("Lastnik:"));
    btExit->setText(QStringLiteral("&Izhod"));
    laEnaTabela->setText(QStringLiteral("ANALIZIRANJE TABELE:"));
    btAnalAll->setText(QStringLiteral("Analiza vseh tabel"));
    btCancel->setText(QStringLiteral("Prekini"));
    btAnal->setText(QStringLiteral("Analiza izbrane tabele"));
    cbCascade->setText(QStringLiteral("Kaskadno"));
    edUser->setText(opener_.baseUser.toUpper());
    laAnalTable->clear();
    FormWidgets::onClick(btRefresh, this, &TfmValiStru::btRefreshClick);
    FormWidgets::onClick(btAnal, this, &TfmValiStru::btAnalClick);
    FormWidgets::onClick(btAnalAll, this, &TfmValiStru::btAnalAllClick);
}

void TfmValiStru::FormActivate()
{
    const bool on = opener_.debugFlag && opener_.debugFlag();
    quTables->SetDebug(on);
    quDyn->SetDebug(on);
}

void TfmValiStru::btRefreshClick()
{
    openTableList();
}

void TfmValiStru::checkTable(const QString& table)
{
    const QString failure = analyzeTable(table);
    if (!failure.isEmpty()) appendFailure(*meNapake, failure);
}

void TfmValiStru::btAnalClick()
{
    meNapake->clear();
    checkTable(currentTable());
    Dialogs::showMessage(QStringLiteral("END OF ANALYZING TABLE"));
}

void TfmValiStru::btAnalAllClick()
{
    meNapake->clear();
    forEachListedTable([this](const QString& table) { checkTable(table); });
    Dialogs::showMessage(QStringLiteral("END OF ANALYZING TABLES"));
}

} // namespace mon

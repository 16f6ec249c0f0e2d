/*
 * Offers a small dialog that deletes the stored results of one statistic up to a given date. The
 * constructor builds the single page; spClearClick reads p_statNR and the date box at the moment
 * of the click and runs the delete on the monitor's Oracle session.
 */
#include "Utils.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "MonitorForms.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using FormWidgets::named;

TfmUtils::TfmUtils(TfmMonitor& monitor, QWidget* parent) : QDialog(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmUtils"));
    pcUtils = named<QTabWidget>("pcUtils", this);
    // Created without a parent; addTab below hands the page over to the tab widget, which then
    // owns it.
    auto* tabClear = named<QWidget>("tabClear");
    edStatClearDO = named<QLineEdit>("edStatClearDO", tabClear);
    spClear = FormWidgets::pushButton(tabClear, "spClear", QStringLiteral("Clear Statistics"));
    // As the default button it also reacts to Enter in the date box.
    spClear->setDefault(true);
    btExit = FormWidgets::pushButton(tabClear, "btExit", QStringLiteral("Exit"));
    auto* until = new QHBoxLayout;
    until->addWidget(new QLabel(QStringLiteral("Until:"), tabClear));
    until->addWidget(edStatClearDO);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(spClear);
    buttons->addWidget(btExit);
    auto* page = new QVBoxLayout(tabClear);
    page->addLayout(until);
    page->addLayout(buttons);
    page->addStretch();
    pcUtils->addTab(tabClear, QString());
    pcUtils->tabBar()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcUtils);
    resize(320, 140);
    FormWidgets::onClick(spClear, this, &TfmUtils::spClearClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmUtils::spClearClick()
{
    // The number and date go in as bind variables, each declared with its type before it is set.
    // The date is typed like 31:12:2020 and means the start of that day, so a row with a later
    // time on that day stays.
    TOracleQuery deletion;
    deletion.SetSession(monitor_.osOracle);
    deletion.SetSQL({QStringLiteral("delete from zorv_util.zorv_stat_rez"),
                     QStringLiteral(" where statnrX0 = :statNR and datum_X1 <= to_date(:datDO,'DD:MM:YYYY')")});
    deletion.DeclareVariable(QStringLiteral("statNR"), otInteger);
    deletion.DeclareVariable(QStringLiteral("datDO"), otString);
    deletion.SetVariable(QStringLiteral("statNR"), std::int64_t(p_statNR));
    deletion.SetVariable(QStringLiteral("datDO"), edStatClearDO->text());
    MonitorForms::committed(*monitor_.osOracle, [&deletion] { deletion.Execute(); });
    // Reached only if the delete didn't throw; it also appears when no row matched.
    Dialogs::showMessage(QStringLiteral("DELETED!"));
}

/*
 * Lists indexes of an owner and drops the listed ones after one confirmation. The window opens on
 * an empty page, and the menu switches to the drop page. There btRefreshClick puts the owner and
 * the two name filters into quDropIndexes and opens it for the grid. btDropClick works on the rows
 * of that open dataset, so a refresh has to come before it. It collects the names first, then runs
 * one DDL statement per index and stops at the first that fails.
 */
#include "sqlUtl.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "IGridUtils.h"
#include "MainLink.h"
#include "SqlNames.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

TfmSQLUtl::TfmSQLUtl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmSQLUtl"));
    buildLayout();
    setWindowTitle(QStringLiteral("SQL-utilities"));
    resize(560, 420);
    // The empty page comes first, so the drop button is out of sight until the menu item is
    // chosen.
    pcUtil->setCurrentWidget(tabPrazno);
    // Has to follow buildLayout, which creates edOwner. Without a main window the field stays
    // empty.
    if (fmMain) edOwner->setText(fmMain->connUser.toUpper());
}

void TfmSQLUtl::buildLayout()
{
    // A condition of the form (:x is null or ...) holds for every row when its variable is null,
    // so one fixed statement serves any mix of filters. The not exists part leaves out an index
    // that has the same owner and name as a constraint.
    quDropIndexes = MainLink::dataSet(
        this, "quDropIndexes",
        {QStringLiteral("select table_name,index_name from all_indexes ind"),
         QStringLiteral(" where (:oper is null or owner=:oper)"),
         QStringLiteral("   and (:indexName is null or index_name like :indexName)"),
         QStringLiteral("   and (:TableName is null or table_name like :TableName)"),
         QStringLiteral("   and not exists (select 1 from all_constraints con"),
         QStringLiteral(
             "                    where con.owner=ind.owner and con.constraint_name=ind.index_name)"),
         QStringLiteral(" order by table_name, index_name")});
    // These names are the placeholders in the query text and the ones btRefreshClick sets, so the
    // three places have to change together. Each is declared once although the query uses it
    // twice.
    for (const char* name : {"oper", "indexName", "TableName"})
        quDropIndexes->DeclareVariable(QString::fromLatin1(name), otString);

    auto* menu = named<QMenuBar>("mmUtil", this);
    mmDropIndexes = menu->addAction(QStringLiteral("Drop indexes"));
    mmDropIndexes->setObjectName(QStringLiteral("mmDropIndexes"));
    mmDropIndexes->setToolTip(QStringLiteral("Drop indexes(not PK or FK)"));
    mmExit = menu->addAction(QStringLiteral("&Exit"));
    mmExit->setObjectName(QStringLiteral("mmExit"));

    pcUtil = named<QStackedWidget>("pcUtil", this);
    tabPrazno = named<QWidget>("tabPrazno", pcUtil);
    tabDropIndexes = named<QWidget>("tabDropIndexes", pcUtil);
    pcUtil->addWidget(tabPrazno);
    pcUtil->addWidget(tabDropIndexes);
    laTitle = label(tabDropIndexes, "laTitle", QStringLiteral("DROP INDEXES"));
    laTitle->setStyleSheet(QStringLiteral("color: navy; font-size: 14pt; font-weight: bold"));
    edOwner = FormWidgets::upperEdit(tabDropIndexes, "edOwner");
    edIdxFilter = named<QLineEdit>("edIdxFilter", tabDropIndexes);
    edTabFilter = named<QLineEdit>("edTabFilter", tabDropIndexes);
    btRefresh = pushButton(tabDropIndexes, "btRefresh", QStringLiteral("."));
    btDrop = pushButton(tabDropIndexes, "btDrop", QStringLiteral("&Drop Indexes"));
    DBGrid1 = new TThemedDBGrid(tabDropIndexes, TGridOrigin::Created);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(quDropIndexes);

    auto* filters = new QFormLayout;
    filters->addRow(label(tabDropIndexes, "laOwner", QStringLiteral("Owner:")), edOwner);
    filters->addRow(label(tabDropIndexes, "laIdxFilter", QStringLiteral("Index Filter:")), edIdxFilter);
    filters->addRow(label(tabDropIndexes, "laTabFilter", QStringLiteral("Table Filter:")), edTabFilter);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btRefresh);
    buttons->addWidget(btDrop);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(filters, 1);
    top->addLayout(buttons);
    auto* page = new QVBoxLayout(tabDropIndexes);
    page->addWidget(laTitle);
    page->addLayout(top);
    page->addWidget(DBGrid1, 1);
    auto* layout = new QVBoxLayout(this);
    // The window is a plain QWidget without a menu area of its own, so the layout holds the menu
    // bar above the pages.
    layout->setMenuBar(menu);
    layout->addWidget(pcUtil);

    connect(mmDropIndexes, &QAction::triggered, this,
            [this] { FormWidgets::guarded([this] { mmDropIndexesClick(); }); });
    connect(mmExit, &QAction::triggered, this, [this] { mmExitClick(); });
    FormWidgets::onClick(btRefresh, this, &TfmSQLUtl::btRefreshClick);
    FormWidgets::onClick(btDrop, this, &TfmSQLUtl::btDropClick);
}

void TfmSQLUtl::mmDropIndexesClick()
{
    pcUtil->setCurrentWidget(tabDropIndexes);
}

void TfmSQLUtl::mmExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

void TfmSQLUtl::btRefreshClick()
{
    // Closed before the variables change, so that Open runs the query again with the new values.
    quDropIndexes->Close();
    quDropIndexes->SetVariable(QStringLiteral("oper"), edOwner->text());
    // The added % turns the text into a prefix search: EMP becomes EMP% and finds EMP_IX1, and an
    // empty field becomes % and matches every name. Wildcards in the typed text work too, so %_IX
    // is searched as %_IX%, where _ stands for any one character. LIKE is case-sensitive and the
    // text is passed as typed.
    quDropIndexes->SetVariable(QStringLiteral("indexName"), edIdxFilter->text() + u'%');
    quDropIndexes->SetVariable(QStringLiteral("TableName"), edTabFilter->text() + u'%');
    quDropIndexes->Open();
    AdjustGridColumns(DBGrid1, 1, 0);
}

void TfmSQLUtl::btDropClick()
{
    if (Dialogs::messageBox(QStringLiteral("Are you sure"), mtConfirmation, {mbYes, mbNo}) != mrYes) return;
    // Before the first refresh there is no list, so the method ends here with nothing dropped.
    if (!quDropIndexes->Active()) return;
    // The names are read first: each drop changes the dictionary the list reads.
    QStringList indexes;
    for (quDropIndexes->First(); !quDropIndexes->Eof(); quDropIndexes->Next())
        indexes << quDropIndexes->FieldByName(QStringLiteral("INDEX_NAME")).AsString();
    TOracleQuery quDyn;
    quDyn.SetSession(MainLink::session());
    for (const QString& index : std::as_const(indexes)) {
        try {
            // DDL takes no bind variables, so the name has to be part of the statement text.
            quDyn.SetSQLText(QStringLiteral("drop index ") + SqlNames::qualified(edOwner->text(), index));
            quDyn.Execute();
        } catch (const std::exception&) {
            // Oracle commits with each DDL statement, so a failure undoes nothing. With A, B and C
            // listed and B failing, A stays dropped, B is named in the message and C is not tried.
            Dialogs::showMessage(QStringLiteral("ERROR ON DELETING INDEX :") + index);
            return;
        }
    }
}

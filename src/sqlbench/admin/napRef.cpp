/*
 * Lists disabled foreign keys, finds the child rows that keep one from being enabled, and enables
 * it. Moving to a key in the upper grid makes prepareOrphanQuery read the columns of both sides
 * and put the search text into quNapake without running it. Errors then runs that text into the
 * lower grid, and the copy button puts the same text on the clipboard. Enable alters the table and
 * reloads the list. The handlers read the current row of quConsNap through field(), so that data
 * set decides which key they work on.
 */
#include "napRef.h"

#include "CThemedDBGrid.h"
#include "FormWidgets.h"
#include "IGridUtils.h"
#include "MainLink.h"
#include "OrphanQuery.h"
#include "SqlNames.h"
#include "TOracleDataSet.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::pushButton;

namespace {

// These must equal the bind names :upor and :cons_name written in the SQL texts of buildLayout.
const QString kOwner = QStringLiteral("upor");
const QString kConstraint = QStringLiteral("cons_name");

} // namespace

TfmDisRef::TfmDisRef(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmDisRef"));
    buildLayout();
    FormCreate();
}

void TfmDisRef::buildLayout()
{
    // The owners of each key come along, so that keys of every owner can be followed.
    quConsNap = MainLink::dataSet(
        this, "quConsNap",
        {QStringLiteral("select table_name,constraint_name,r_constraint_name,owner,r_owner"),
         QStringLiteral(" from all_constraints"),
         QStringLiteral("where (:upor is null or owner=:upor) and status='DISABLED' and constraint_type='R'"),
         QStringLiteral("order by table_name")});
    // Reads the child columns of a key. It and quColName sort by position, so that the n-th child
    // column belongs to the n-th parent column.
    quCol = MainLink::dataSet(this, "quCol",
                              {QStringLiteral("select column_name,position  from ALL_CONS_COLUMNS"),
                               QStringLiteral("where owner=:upor  and constraint_name=:cons_name"),
                               QStringLiteral("order by position")});
    quColName = MainLink::dataSet(this, "quColName",
                                  {QStringLiteral("select table_name,column_name from ALL_CONS_COLUMNS"),
                                   QStringLiteral("where owner=:upor  and constraint_name=:cons_name"),
                                   QStringLiteral("order by position")});
    for (TOracleDataSet* query : {quConsNap, quCol, quColName})
        query->DeclareVariable(kOwner, otString);
    for (TOracleDataSet* query : {quCol, quColName})
        query->DeclareVariable(kConstraint, otString);
    // Starts without SQL; prepareOrphanQuery gives it a text for the key in focus.
    quNapake = MainLink::dataSet(this, "quNapake", {});

    laUser = label(this, "laUser", QStringLiteral("User:"));
    edUser = FormWidgets::upperEdit(this, "edUser");
    btRefrNap = FormWidgets::toolButton(this, "btRefrNap", QStyle::SP_BrowserReload, QString());
    btRefrNap->setText(QStringLiteral("."));
    spCapture =
        FormWidgets::toolButton(this, "spCapture", QStyle::SP_DialogSaveButton, QStringLiteral("Copy query"));
    btNapake = pushButton(this, "btNapake", QStringLiteral("&Errors"));
    btEnable = pushButton(this, "btEnable", QStringLiteral("Enable"));
    btExit = pushButton(this, "btExit", QStringLiteral("Exit"));
    laStat = label(this, "laStat", QString());
    laStat->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    laTable = label(this, "laTable", QStringLiteral("TABLE:"));
    laTabela = label(this, "laTabela", QString());
    laColumn = label(this, "laColumn", QStringLiteral("Column:"));
    laKolone = label(this, "laKolone", QString());
    laKolone->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* split = new QSplitter(Qt::Vertical, this);
    dbgDisabled = new TThemedDBGrid(split, TGridOrigin::Converted);
    dbgDisabled->setObjectName(QStringLiteral("dbgDisabled"));
    dbgDisabled->SetDataSet(quConsNap);
    dbgDisabled->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgNapake = new TThemedDBGrid(split, TGridOrigin::Converted);
    dbgNapake->setObjectName(QStringLiteral("dbgNapake"));
    dbgNapake->SetDataSet(quNapake);
    dbgNapake->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(laUser);
    top->addWidget(edUser);
    top->addWidget(btRefrNap);
    top->addWidget(spCapture);
    top->addWidget(laStat, 1);
    auto* key = new QHBoxLayout;
    key->addWidget(laTable);
    key->addWidget(laTabela);
    key->addSpacing(16);
    key->addWidget(laColumn);
    key->addWidget(laKolone, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btNapake);
    buttons->addWidget(btEnable);
    buttons->addStretch();
    buttons->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(key);
    layout->addLayout(buttons);

    FormWidgets::onClick(btRefrNap, this, &TfmDisRef::btRefrNapClick);
    FormWidgets::onClick(spCapture, this, &TfmDisRef::spCaptureClick);
    FormWidgets::onClick(btNapake, this, &TfmDisRef::btNapakeClick);
    FormWidgets::onClick(btEnable, this, &TfmDisRef::btEnableClick);
    FormWidgets::onClick(btExit, this, &TfmDisRef::btExitClick);
    connect(edUser, &QLineEdit::returnPressed, btRefrNap, &QToolButton::click);
    connect(dbgDisabled, &QAbstractItemView::clicked, this,
            [this] { FormWidgets::guarded([this] { dbgDisabledCellClick(); }); });
    connect(dbgDisabled, &QAbstractItemView::doubleClicked, this,
            [this] { FormWidgets::guarded([this] { btNapakeClick(); }); });
    // Covers moves by keyboard as well as by mouse, so the prepared search follows the current
    // row.
    connect(quConsNap, &TOracleDataSet::CurrentChanged, this,
            [this] { FormWidgets::guarded([this] { prepareOrphanQuery(); }); });
}

void TfmDisRef::SetLanguage()
{
    const bool slo = MainLink::slovenian();
    setWindowTitle(slo ? QStringLiteral("Nevklopljeni konstrainti") : QStringLiteral("Disabled referencies"));
    // The two status texts are set in both languages, before the early return, because they have
    // no label to take a default from.
    nizWorking = slo ? QStringLiteral("Iščem") : QStringLiteral("Searching");
    nizEnabling = slo ? QStringLiteral("Vklop konstrainta") : QStringLiteral("Enabling");
    if (!slo) return;
    laTable->setText(QStringLiteral("Tabela:"));
    laColumn->setText(QStringLiteral("Kolona:"));
    laUser->setText(QStringLiteral("Lastnik:"));
    btNapake->setText(QStringLiteral("&Napake"));
    btExit->setText(QStringLiteral("&Izhod"));
    spCapture->setToolTip(QStringLiteral("Kopiraj poizvedbo v clipboard"));
    btEnable->setText(QStringLiteral("&Vklop"));
}

void TfmDisRef::FormCreate()
{
    resize(640, 460);
    laTabela->clear();
    laStat->clear();
    // The chosen owner comes first, else the user who is connected. Upper case matches the way the
    // dictionary stores unquoted names.
    if (fmMain)
        edUser->setText((fmMain->currOwner.isEmpty() ? fmMain->connUser : fmMain->currOwner).toUpper());
    SetLanguage();
    // The first list is loaded during construction, so it has to come after the User box and the
    // captions are set.
    FormWidgets::guarded([this] { btRefrNapClick(); });
}

QString TfmDisRef::field(const char* name) const
{
    // Gives an empty string when the list is closed or has no rows; callers test for that instead
    // of checking the data set themselves.
    if (!quConsNap->Active() || quConsNap->IsEmpty()) return {};
    return quConsNap->FieldByName(QString::fromLatin1(name)).AsString();
}

void TfmDisRef::btRefrNapClick()
{
    quConsNap->Close();
    // An empty User box binds null to Oracle, and the query then lists the disabled keys of every
    // owner.
    quConsNap->SetVariable(kOwner, edUser->text());
    quConsNap->Open();
    AdjustGridColumns(dbgDisabled, 1, 0);
    // Called directly too, so that an empty result also clears what was prepared for the former
    // row.
    prepareOrphanQuery();
}

void TfmDisRef::dbgDisabledCellClick()
{
    prepareOrphanQuery();
}

QStringList TfmDisRef::constraintColumns(TOracleDataSet& query, const QString& owner,
                                         const QString& constraint, QString* table)
{
    // Closed first so that the new values take effect on Open, and closed again at the end because
    // just the names are kept. A constraint with no visible rows gives an empty list.
    query.Close();
    query.SetVariable(kOwner, owner);
    query.SetVariable(kConstraint, constraint);
    query.Open();
    QStringList columns;
    for (query.First(); !query.Eof(); query.Next()) {
        // A constraint belongs to one table, so the first row is enough. When the caller passes no
        // pointer the name is not read; quCol, which does not select it, relies on that.
        if (table && columns.isEmpty()) *table = query.FieldByName(QStringLiteral("TABLE_NAME")).AsString();
        columns << query.FieldByName(QStringLiteral("COLUMN_NAME")).AsString();
    }
    query.Close();
    return columns;
}

void TfmDisRef::prepareOrphanQuery()
{
    // The old result belongs to another key, so grid, column label and SQL are cleared before the
    // early returns below. Without a current key the search text stays empty.
    dbgNapake->hide();
    laKolone->setText(QStringLiteral(" "));
    quNapake->Close();
    quNapake->SetSQL({});
    // The key's own owner, so that a key listed for every owner is followed too.
    OrphanQuery::Key child{field("OWNER"), field("TABLE_NAME"), {}};
    const QString constraint = field("CONSTRAINT_NAME");
    if (constraint.isEmpty()) return;
    child.columns = constraintColumns(*quCol, child.owner, constraint);
    // Starting from a single blank, a key on A and B shows as " A B ".
    for (const QString& column : std::as_const(child.columns))
        laKolone->setText(laKolone->text() + column + u' ');
    const QString referenced = field("R_CONSTRAINT_NAME");
    if (referenced.isEmpty()) return;
    laTabela->setText(child.owner + u'.' + child.table);
    // The parent side is found through R_OWNER and R_CONSTRAINT_NAME, as the key may refer to a
    // table of another owner. Its table name is not in the list and is filled in by the call
    // below.
    OrphanQuery::Key parent{field("R_OWNER"), QString(), {}};
    parent.columns = constraintColumns(*quColName, parent.owner, referenced, &parent.table);
    quNapake->SetSQLText(OrphanQuery::text(child, parent));
}

QString TfmDisRef::orphanQuery() const
{
    return quNapake->SQLText();
}

void TfmDisRef::btNapakeClick()
{
    laStat->setText(nizWorking);
    // Open holds up the event loop until the query returns, so the status text must be painted now
    // to be seen during the wait.
    laStat->repaint();
    quNapake->Close();
    quNapake->Open();
    dbgNapake->show();
    AdjustGridColumns(dbgNapake, 1, 0);
    laStat->clear();
}

void TfmDisRef::spCaptureClick()
{
    // Copies the prepared text without running it, so it can be edited or run elsewhere.
    QApplication::clipboard()->setText(orphanQuery());
}

void TfmDisRef::btEnableClick()
{
    const QString constraint = field("CONSTRAINT_NAME");
    if (constraint.isEmpty() || !fmMain) return;
    // Built from the current row's owner rather than the User box, which may be empty or changed
    // since the list was loaded. Oracle checks the existing rows when a constraint is enabled this
    // way and refuses if a child row has no parent; the Errors search is meant to show such rows.
    const QString statement = QStringLiteral("alter table ") +
                              SqlNames::qualified(field("OWNER"), field("TABLE_NAME")) +
                              QStringLiteral(" ENABLE constraint ") + SqlNames::quoted(constraint);
    laStat->setText(nizEnabling);
    laStat->repaint();
    fmMain->execDyn(statement);
    laStat->clear();
    // The list holds disabled keys, so a key that was enabled drops out on reload.
    btRefrNapClick();
}

void TfmDisRef::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

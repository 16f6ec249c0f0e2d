/*
 * Moves locking settings between ZARN.PR107PAR and the page's controls, and job_queue_processes
 * between the instance and its box. LoadParams fills the single-value boxes through quLoadParam
 * and then reopens the grid's dataset. Grid edits stay in that dataset: a post just notes the
 * row's key in FLockingModeParams, and btSaveParamClick later writes the noted rows and the single
 * values in one transaction. After the commit the page reads everything again, so it shows what
 * the database holds. The job_queue_processes button works apart from this save and runs its own
 * statement.
 */
#include "LockParamPage.h"

#include "CThemedDBGrid.h"
#include "DatasetModel.h"
#include "Dialogs.h"
#include "FieldTitles.h"
#include "FormWidgets.h"
#include "Lock.h"
#include "LockHistory.h"
#include "MainLink.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "dmUser.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

// Oracle returns unquoted column names in upper case, so these constants are upper case although
// the select in buildQueries spells the columns in lower case.
const QString kLockingMode = QStringLiteral("VAL1_107");
const QString kCode = QStringLiteral("SIFRA107");

// The locking mode is chosen from its three values.
class LockingModeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Gives a combo box to cells of the locking mode column and leaves the other cells to the base
    // class. The column is recognised by the field name behind the cell, not by its position in
    // the grid. The two methods below ask the editor for its type, so they follow whatever choice
    // was made here.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* model = qobject_cast<const DatasetModel*>(index.model());
        const int field = index.data(DatasetModel::FieldIndexRole).toInt();
        if (!model || !model->DataSet() || model->DataSet()->Fields(field).FieldName() != kLockingMode)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* modes = new QComboBox(parent);
        modes->addItems({QStringLiteral("LockingModeNone"), QStringLiteral("LockingModeNew"),
                         QStringLiteral("LockingModeGuid")});
        return modes;
    }

    // The combo box is not editable, so setCurrentText selects an entry of the list. A cell whose
    // text is not among the three, an empty one included, leaves the first entry, LockingModeNone,
    // selected.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* modes = qobject_cast<QComboBox*>(editor))
            modes->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* modes = qobject_cast<QComboBox*>(editor))
            model->setData(index, modes->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The box is editable so that LoadParams can show a stored text other than the two entries, or
// nothing at all when the parameter has no row.
QComboBox* trueFalse(QWidget* page, const char* name)
{
    auto* box = named<QComboBox>(name, page);
    box->setEditable(true);
    box->addItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
    return box;
}

// The pattern lets the user type digits but no sign, and it also accepts an empty box. It sets no
// range; the lower limit of the duration is checked in edDurationTimeExit.
QLineEdit* digits(QWidget* page, const char* name)
{
    auto* box = named<QLineEdit>(name, page);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

} // namespace

// The queries must exist before the layout, because buildLayout hands quLocking to the grid. The
// users object is held by reference and asked at each save, so it must outlive the page.
TLockParamPage::TLockParamPage(QWidget* parent, TdmUsers& users) : QWidget(parent), users_(users)
{
    setObjectName(QStringLiteral("tabParam"));
    buildQueries();
    buildLayout();
}

void TLockParamPage::buildQueries()
{
    quLoadParam = MainLink::query(
        this, "quLoadParam", {QStringLiteral("select val1_107 from zarn.pr107par where attr_007=:attr and stat_107='1'")});
    quLoadParam->DeclareVariable(QStringLiteral("attr"), otString);
    quNrJobs = MainLink::query(
        this, "quNrJobs", {QStringLiteral("select value from v$parameter where upper(name)='JOB_QUEUE_PROCESSES'")});
    // One row for each application and user, all under the same ATTR_007. SIFRA107 is selected as
    // the key by which SaveLockingModes writes a row back.
    quLocking = MainLink::dataSet(
        this, "quLocking",
        {QStringLiteral("select rowid, sifra007, app__007, userdef1, wksid107, sifrax31, val1_107, sifra107"),
         QStringLiteral("  from ZARN.PR107PAR where ATTR_007 = 'aiLockingMode' and STAT_107 = '1'")});
    quLocking->SetReadOnly(false);
    // With cached updates a post changes the row in the dataset and not in the table. The table is
    // written by quSaveParamSpec during the save.
    quLocking->SetCachedUpdates(true);
    // RefreshLockingGrid closes and opens the dataset each time, so the titles are set on every
    // open and not once.
    quLocking->AfterOpen = [](TOracleDataSet& set) {
        FieldTitles::showFields(set, {{QStringLiteral("APP__007"), QStringLiteral("Aplikacija")},
                                      {QStringLiteral("USERDEF1"), QStringLiteral("Uporabnik")},
                                      {kLockingMode, QStringLiteral("Tip zaklepanja")}});
    };
    quLocking->BeforePost = [this](TOracleDataSet&) { quLockingBeforePost(); };
    // Addresses a single row by its key. The attribute name would not do here, since all the
    // locking mode rows share it.
    quSaveParamSpec = MainLink::query(
        this, "quSaveParamSpec",
        {QStringLiteral("update zarn.pr107par  set val1_107=:val where stat_107='1' and sifra107 = :sifra107")});
    quSaveParamSpec->DeclareVariable(QStringLiteral("val"), otString);
    quSaveParamSpec->DeclareVariable(QStringLiteral("sifra107"), otInteger);
    // Addresses rows by attribute name, which suits the single-value parameters. It is an update,
    // so an attribute with no active row is not created.
    quSaveParam = MainLink::query(
        this, "quSaveParam",
        {QStringLiteral("update zarn.pr107par  set val1_107=:val where attr_007=:attr and stat_107='1' ")});
    quSaveParam->DeclareVariable(QStringLiteral("val"), otString);
    quSaveParam->DeclareVariable(QStringLiteral("attr"), otString);
    // Has no text yet: Oracle takes no bind variables in ALTER SYSTEM, so btChangeJobClick builds
    // the whole statement for each run.
    quChangeJob = MainLink::query(this, "quChangeJob", {});
}

void TLockParamPage::buildLayout()
{
    dbgLocking = new TThemedDBGrid(this, TGridOrigin::Converted);
    dbgLocking->setObjectName(QStringLiteral("dbgLocking"));
    dbgLocking->SetDataSet(quLocking);
    dbgLocking->setItemDelegate(new LockingModeDelegate(dbgLocking));
    cbLockEnabled = trueFalse(this, "cbLockEnabled");
    cbAlarmEnabled = trueFalse(this, "cbAlarmEnabled");
    cbLockingMode = named<QComboBox>("cbLockingMode", this);
    cbLockingMode->setEditable(true);
    cbLockingMode->addItems(
        {QStringLiteral("LockingModeOld"), QStringLiteral("LockingModeNew"), QStringLiteral("LockingModeNone")});
    cbLockingMode->hide();
    edDurationTime = digits(this, "edDurationTime");
    edDurationTime->setToolTip(QStringLiteral("Čas trajanja zaklepanja"));
    edCleaningPeriod = digits(this, "edCleaningPeriod");
    edCleaningPeriod->setToolTip(QStringLiteral("Perioda brisanja neobstoječih sej v min,izvaja job"));
    edPreserveLocks = digits(this, "edPreserveLocks");
    edPreserveLocks->setToolTip(QStringLiteral(
        "Čas ohranjanja zaklepanj sej, ki so sicer še aktivne na bazi (predvidoma 1 dan ali manj, glede na število "
        "zaklepanj in hitrost  pri posamezni stranki)"));
    edJob = digits(this, "edJob");
    btSaveParam = pushButton(this, "btSaveParam", QStringLiteral("&Save"));
    btChangeJob = pushButton(this, "btChangeJob", QStringLiteral("Save (Change)"));

    auto* fields = new QGridLayout;
    // Puts caption, control and unit into columns 0 to 2 of one row; a null unit leaves column 2
    // empty. The unit label is named after its caption, so laDurationTime gets laDurationTimeUnit.
    // The joined name is a temporary that lives until the end of the full expression, long enough
    // for the call to label.
    const auto addRow = [&](int row, const char* name, const char* caption, QWidget* field, const char* unit) {
        fields->addWidget(label(this, name, QString::fromLatin1(caption)), row, 0);
        fields->addWidget(field, row, 1);
        if (unit) fields->addWidget(label(this, (name + QByteArray("Unit")).constData(), QString::fromLatin1(unit)), row, 2);
    };
    addRow(0, "laLockEnabled", "LockEnabled  : ", cbLockEnabled, nullptr);
    addRow(1, "laAlarmEnabled", "AlarmEnabled  : ", cbAlarmEnabled, nullptr);
    addRow(2, "laDurationTime", "aiLockingDurationTime  : ", edDurationTime, "minutes (min. 10)");
    addRow(3, "laCleaningPeriod", "aiLockingCleaningPeriod : ", edCleaningPeriod, "minutes");
    addRow(4, "laPreserveLocks", "aiLockingPreserveLocks  : ", edPreserveLocks, "minutes");
    // Column 3 holds nothing and takes the spare width, which keeps the units next to their boxes.
    fields->setColumnStretch(3, 1);
    auto* job = new QHBoxLayout;
    job->addWidget(label(this, "laJob", QStringLiteral("Job_queue_processes : ")));
    job->addWidget(edJob);
    job->addWidget(btChangeJob);
    job->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(cbLockingMode);
    left->addLayout(job);
    left->addStretch();
    left->addWidget(btSaveParam, 0, Qt::AlignLeft);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(dbgLocking, 1);

    // The validator accepts an empty box, so the signal also comes, and the check also runs, when
    // the user leaves the box empty.
    connect(edDurationTime, &QLineEdit::editingFinished, this, [this] { edDurationTimeExit(); });
    FormWidgets::onClick(btSaveParam, this, &TLockParamPage::btSaveParamClick);
    FormWidgets::onClick(btChangeJob, this, &TLockParamPage::btChangeJobClick);
}

// Works one way: false returns at once and keeps the captions given in buildLayout, so it does not
// turn a page already in Slovenian back.
void TLockParamPage::SetLanguage(bool slovenian)
{
    if (!slovenian) return;
    btSaveParam->setText(QStringLiteral("Shrani"));
    btChangeJob->setText(QStringLiteral("Spremeni"));
}

// Gives an empty string when the attribute has no active row, which clears the control it is
// loaded into. If several rows match, the first one fetched counts.
QString TLockParamPage::LoadParam(const QString& attr)
{
    quLoadParam->SetVariable(QStringLiteral("attr"), attr);
    quLoadParam->Execute();
    return quLoadParam->Eof() ? QString() : quLoadParam->FieldAsString(0);
}

void TLockParamPage::LoadParams()
{
    cbLockingMode->setCurrentText(LoadParam(QStringLiteral("aiLockingMode")));
    cbLockEnabled->setCurrentText(LoadParam(QStringLiteral("LockEnabled")));
    cbAlarmEnabled->setCurrentText(LoadParam(QStringLiteral("AlarmEnabled")));
    edDurationTime->setText(LoadParam(QStringLiteral("aiLockingDurationTime")));
    edCleaningPeriod->setText(LoadParam(QStringLiteral("aiLockingCleaningPeriod")));
    edPreserveLocks->setText(LoadParam(QStringLiteral("aiLockingPreserveLocks")));
    RefreshLockingGrid();
}

// Reads job_queue_processes and the locking modes anew. Both LoadParams and btChangeJobClick end
// with it.
void TLockParamPage::RefreshLockingGrid()
{
    quNrJobs->Execute();
    edJob->setText(quNrJobs->Eof() ? QString() : quNrJobs->FieldAsString(0));
    quLocking->Close();
    quLocking->Open();
    // The column is looked up by field name, so the width still reaches the right one if the order
    // in the select changes.
    for (int i = 0; i < dbgLocking->ColumnCount(); ++i)
        if (dbgLocking->Columns(i).FieldName == kLockingMode) dbgLocking->SetColumnWidths({{i, 140}});
}

// Runs before each post and notes the key of the row being posted. A row posted twice is listed
// twice; SaveLockingModes then writes its current value two times, with the same result.
void TLockParamPage::quLockingBeforePost()
{
    FLockingModeParams << quLocking->FieldByName(kCode).AsString();
}

bool TLockParamPage::edDurationTimeExit()
{
    QString problem;
    try {
        // The limit is inclusive: 10 passes, 9 does not. Text that wholeNumber refuses with an
        // exception ends in the same message, with the reason added below it.
        if (LockHistory::wholeNumber(edDurationTime->text()) > 9) return true;
    } catch (const std::exception& error) {
        problem = QStringLiteral("EConvertError: ") + QString::fromStdString(error.what());
    }
    Dialogs::showMessage(QStringLiteral("Minimalni čas zaklepanja je 10 minut\n") + problem);
    edDurationTime->setFocus();
    return false;
}

// Looks up each noted key in the dataset and writes the mode the row holds now, not the one it had
// when it was noted. The search moves the dataset's current row. The list is emptied after the
// loop, so an exception from an update leaves it complete. Nothing is committed here; the caller
// does that.
void TLockParamPage::SaveLockingModes()
{
    for (const QString& code : std::as_const(FLockingModeParams)) {
        for (quLocking->First(); !quLocking->Eof(); quLocking->Next()) {
            // Keys are compared as text, the form in which quLockingBeforePost stored them. The
            // break further down ends the search at the first match.
            if (quLocking->FieldByName(kCode).AsString() != code) continue;
            quSaveParamSpec->SetVariable(QStringLiteral("val"), quLocking->FieldByName(kLockingMode).AsString());
            quSaveParamSpec->SetVariable(QStringLiteral("sifra107"), ora::Value(std::int64_t(code.toLongLong())));
            quSaveParamSpec->Execute();
            break;
        }
    }
    FLockingModeParams.clear();
}

void TLockParamPage::SaveParam(const QString& attr, const QString& value)
{
    quSaveParam->SetVariable(QStringLiteral("attr"), attr);
    quSaveParam->SetVariable(QStringLiteral("val"), value);
    quSaveParam->Execute();
}

// Posting, writing, committing and reloading must keep this order. If a write or the commit fails,
// the rollback undoes the updates, the exception goes on to the caller, and the reload is skipped,
// so the boxes keep what the user typed.
void TLockParamPage::btSaveParamClick()
{
    if (!users_.CanSaveParam()) {
        Dialogs::showMessage(QStringLiteral("Za shranjevanje parametrov je potrebna prijava."));
        return;
    }
    // A row still being edited has not passed BeforePost, so its key is not in the list yet.
    // Without this post SaveLockingModes would miss the last edit.
    if (quLocking->State() == dsEdit || quLocking->State() == dsInsert) quLocking->Post();
    try {
        SaveLockingModes();
        SaveParam(QStringLiteral("LockEnabled"), cbLockEnabled->currentText());
        SaveParam(QStringLiteral("AlarmEnabled"), cbAlarmEnabled->currentText());
        SaveParam(QStringLiteral("aiLockingDurationTime"), edDurationTime->text());
        SaveParam(QStringLiteral("aiLockingCleaningPeriod"), edCleaningPeriod->text());
        SaveParam(QStringLiteral("aiLockingPreserveLocks"), edPreserveLocks->text());
        MainLink::session()->Commit();
    } catch (...) {
        // Half a save is worse than none.
        MainLink::session()->Rollback();
        throw;
    }
    LoadParams();
}

// The text is turned into an int before it joins the statement, so nothing but a number gets
// there. If wholeNumber throws, neither the statement nor the refresh runs. The refresh then shows
// the value the instance reports, not the one typed.
void TLockParamPage::btChangeJobClick()
{
    const int processes = LockHistory::wholeNumber(edJob->text());
    quChangeJob->SetSQLText(QStringLiteral("alter system set job_queue_processes=") + QString::number(processes));
    quChangeJob->Execute();
    RefreshLockingGrid();
}

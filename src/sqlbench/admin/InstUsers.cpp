/*
 * Edits the rows of one table through data-bound controls. quInst is the centre: the navigator
 * moves through it and switches it to editing, the edits and memos show its current row, and its
 * AfterPost and AfterDelete events commit on the main session. Refresh reopens it with the filter
 * text as a LIKE pattern. The constructor builds the controls first, then sets the captions,
 * connects the signals and opens the data set.
 */
#include "InstUsers.h"

#include "DBControls.h"
#include "DBNavigator.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using FormWidgets::named;

const QString TfmInstUsers::kOsTemplate = QStringLiteral("OS                   :   \r\nHARD DISK    :   \r\nMEMORY        :  \r\n");

namespace {

template <typename Control>
Control* bound(QWidget* owner, const char* name, TOracleDataSet* dataSet, const char* field)
{
    auto* control = named<Control>(name, owner);
    control->SetDataSet(dataSet);
    control->SetDataField(QString::fromLatin1(field));
    // Only the navigator's Edit or Insert opens a record for writing.
    control->DataLink()->SetAutoEdit(false);
    return control;
}

// Commits the whole transaction of the main session, the one quInst works in, not just the posted
// row. Without a session it does nothing.
void commitMain(TOracleDataSet&)
{
    if (TOracleSession* session = MainLink::session()) session->Commit();
}

} // namespace

TfmInstUsers::TfmInstUsers(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmInstUsers"));
    buildLayout();
    setLanguage();
    FormWidgets::onClick(btRefresh, this, &TfmInstUsers::btRefreshClick);
    connect(edFilter, &QLineEdit::returnPressed, btRefresh, &QPushButton::click);
    // Connected after the pages are in place, so the signal sent while the first tab is added does
    // not reach pcInstChange.
    connect(pcInst, &QTabWidget::currentChanged, this, [this] { FormWidgets::guarded([this] { pcInstChange(); }); });
    quInst->AfterPost = commitMain;
    quInst->AfterDelete = commitMain;
    // The pattern % fits each description except NULL, which LIKE does not match in Oracle.
    FormWidgets::guarded([this] { open(QStringLiteral("%")); });
    pcInst->setCurrentWidget(tsFiles);
}

void TfmInstUsers::buildLayout()
{
    quInst = named<TOracleDataSet>("quInst", this);
    quInst->SetSession(MainLink::session());
    // The rowid lets the data set address the row to update or delete. Oracle accepts the star
    // beside another column only when it is qualified, hence the alias.
    quInst->SetSQL({QStringLiteral("select xxx.*,xxx.rowid from zorv_util.zorv_inst xxx"),
                    QStringLiteral("where inst_desc like :uporabnik")});
    quInst->DeclareVariable(QStringLiteral("uporabnik"), otString);

    dbnInst = named<TDBNavigator>("dbnInst", this);
    dbnInst->SetDataSet(quInst);
    dbnInst->SetVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh});
    edFilter = FormWidgets::upperEdit(this, "edFilter");
    edFilter->setText(QStringLiteral("%"));
    btRefresh = FormWidgets::pushButton(this, "btRefresh", QStringLiteral("&Refresh"));

    dbeDesc = bound<TDBEdit>(this, "dbeDesc", quInst, "INST_DESC");
    dbeInstance = bound<TDBEdit>(this, "dbeInstance", quInst, "INST_INSTANCE");
    // LIKE distinguishes case: capitals in the description match what the upper-case filter box
    // sends.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(dbeDesc), static_cast<QLineEdit*>(dbeInstance)})
        FormWidgets::keepUpperCase(edit);
    dbeVersion = bound<TDBEdit>(this, "dbeVersion", quInst, "INST_VERSION");
    dbeCurrent = bound<TDBEdit>(this, "dbeCurrent", quInst, "INST_CURRENT");
    dbeLast = bound<TDBEdit>(this, "dbeLast", quInst, "INST_LAST");
    laDesc = FormWidgets::label(this, "laDesc", QStringLiteral("Instalation:"));
    laInstance = FormWidgets::label(this, "laInstance", QStringLiteral("Oracle Instance:"));
    laVersion = FormWidgets::label(this, "laVersion", QStringLiteral("Version:"));
    laCurrent = FormWidgets::label(this, "laCurrent", QStringLiteral("Last Version:"));
    laLast = FormWidgets::label(this, "laLast", QStringLiteral("Last Instalation:"));

    pcInst = named<QTabWidget>("pcInst", this);
    // The tab and memo parameters are references to fields, set as each page is made. The order of
    // the calls fixes the tab indexes, on which setLanguage relies.
    const auto page = [this](QWidget*& tab, const char* tabName, TDBMemo*& memo, const char* memoName,
                             const char* field, const QString& caption) {
        tab = named<QWidget>(tabName, pcInst);
        memo = bound<TDBMemo>(tab, memoName, quInst, field);
        (new QVBoxLayout(tab))->addWidget(memo);
        pcInst->addTab(tab, caption);
    };
    // A doubled ampersand shows as one; a single one would mark a shortcut letter.
    page(tsFiles, "tsFiles", dbmFiles, "dbmFiles", "INST_FILES", QStringLiteral("Parameters&&Files"));
    page(tsInit, "tsInit", dbmInit, "dbmInit", "INST_INIT", QStringLiteral("Oracle Init File"));
    page(tsOS, "tsOS", dbmOS, "dbmOS", "INST_OS", QStringLiteral("Operating System"));
    page(tsSave, "tsSave", dbmSave, "dbmSave", "INST_SAVE", QStringLiteral("Archiving"));
    page(tsHints, "tsHints", dbmHints, "dbmHints", "INST_HINTS", QStringLiteral("Instalation Hints"));

    auto* top = new QHBoxLayout;
    top->addWidget(dbnInst);
    top->addStretch();
    top->addWidget(edFilter);
    top->addWidget(btRefresh);
    auto* record = new QFormLayout;
    record->addRow(laDesc, dbeDesc);
    record->addRow(laInstance, dbeInstance);
    auto* oracle = named<QGroupBox>("gbOracle", QStringLiteral("ORACLE:"), this);
    auto* versions = new QFormLayout(oracle);
    versions->addRow(laVersion, dbeVersion);
    versions->addRow(laCurrent, dbeCurrent);
    versions->addRow(laLast, dbeLast);
    auto* header = new QHBoxLayout;
    header->addLayout(record, 1);
    header->addWidget(oracle, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(header);
    layout->addWidget(pcInst, 1);
    resize(640, 480);
}

void TfmInstUsers::setLanguage()
{
    setWindowTitle(QStringLiteral("Users Instalation Parameters"));
    // The English captions are already in place from buildLayout, and the title is the same in
    // both languages.
    if (!MainLink::slovenian()) return;
    laDesc->setText(QStringLiteral("Instalacija:"));
    laVersion->setText(QStringLiteral("Verzija:"));
    laInstance->setText(QStringLiteral("Instanca:"));
    laCurrent->setText(QStringLiteral("Zadnja verzija:"));
    laLast->setText(QStringLiteral("Zadnja instalacija:"));
    // One caption per tab, in the order of the page calls in buildLayout. The loop runs to the tab
    // count, so a new page needs an entry here too, or the index leaves the array.
    const QString pages[] = {QStringLiteral("Parametri"), QStringLiteral("Init.ora datoteka"),
                             QStringLiteral("Operacijski sistem"), QStringLiteral("Arhiviranje"),
                             QStringLiteral("Instalacijski dodatki")};
    for (int i = 0; i < pcInst->count(); ++i)
        pcInst->setTabText(i, pages[i]);
}

// Closes first because the query runs at Open, which is when the new variable value takes effect.
// The filter is used as it comes, so the caller adds the wildcard.
void TfmInstUsers::open(const QString& filter)
{
    quInst->Close();
    quInst->SetVariable(QStringLiteral("uporabnik"), filter);
    quInst->Open();
}

void TfmInstUsers::btRefreshClick()
{
    // Comes before the transaction check, so the page changes even when the refresh is refused.
    pcInst->setCurrentWidget(tsFiles);
    if (fmMain->osOracle->InTransaction()) {
        Dialogs::showMessage(QStringLiteral("Finish Transaction!"));
        return;
    }
    // The filter AB becomes AB%, an empty one becomes %, and the initial % becomes %%, which
    // matches the same as %.
    open(edFilter->text() + u'%');
}

void TfmInstUsers::pcInstChange()
{
    if (pcInst->currentWidget() != tsOS || !quInst->Active()) return;
    const TDataSetState state = quInst->State();
    // A record merely being viewed is left alone. The template goes into one already opened for
    // writing, and text present in the memo is kept.
    if (state != dsEdit && state != dsInsert) return;
    if (dbmOS->toPlainText().isEmpty()) dbmOS->LoadText(kOsTemplate);
}

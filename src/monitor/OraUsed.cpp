/*
 * Lists the database's data, control and redo log files and turns that list into batch text, or
 * checks that each of the files can be found from this computer. In TfmOraUsed the two prepare
 * handlers take the rows from listedFiles, hand them to OraBatches and put the resulting lines, or
 * show the refusal; saveBatch then writes whatever the chosen memo holds, so preparing comes
 * before saving. TfmBackup reads its rows once, while it is being built, and works from its table
 * afterwards. Both windows share state through the monitor: the folder last saved to, the backup
 * flags and the session, which TfmBackup opens again as it closes.
 */
#include "OraUsed.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "Errors.h"
#include "FormWidgets.h"
#include "IniFile.h"
#include "MonitorForms.h"
#include "MonitorQueries.h"
#include "Paths.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "fmMonitor.h"
#include "iKript.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

// The column names of the first select name the whole union, and listedFiles looks the fields up
// by them, while oracleFiles relies on their order. A redo log group with two members gives two
// rows, because v$logFile has a row per member.
const QStringList kFilesSql = {
    QStringLiteral("select 'DataFile' vrsta,status,name name  from v$datafile"), QStringLiteral("union"),
    QStringLiteral("select 'ControlFile' vrsta,status,name name from v$controlFile"), QStringLiteral("union"),
    QStringLiteral("select 'LogFile' vrsta,status,member name from v$logFile")};

// Where the verification program's name is kept.
const QString kSection = QStringLiteral("ORACLE_FILES");
// Read when the window is built and written back by btVerPripraviClick, so both must use this
// section and key.
const QString kProgramKey = QStringLiteral("DB_VERIFY");

// The extension has no dot; saveBatch adds it where a file name needs one.
QString batchExtension()
{
    return OraBatches::nativeStyle() == BatchStyle::Windows ? QStringLiteral("BAT") : QStringLiteral("sh");
}

} // namespace

std::vector<OraFile> oracleFiles(TfmMonitor& monitor)
{
    std::vector<OraFile> files;
    // The columns are taken by position, so the order in kFilesSql must stay kind, status, name.
    // value() gives an empty string for a column that a row lacks.
    for (const QStringList& row : MonitorQueries::rows(monitor, kFilesSql.join(u'\n')))
        files.push_back({row.value(0), row.value(1), row.value(2)});
    return files;
}

TfmOraUsed::TfmOraUsed(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmOraUsed"));
    setWindowTitle(QStringLiteral("Oracle datoteke"));
    // The query is only set up here; FormActivate opens it.
    quFiles = MonitorForms::dataset(this, monitor, "quFiles", kFilesSql);
    pcFiles = named<QTabWidget>("pcFiles", this);

    auto* listPage = new QWidget(this);
    dbgFiles = fittedGrid(listPage, quFiles, "dbgFiles");
    dbgFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(dbgFiles);

    auto* verifyPage = new QWidget(this);
    meFiles = FormWidgets::textBox(verifyPage, "meFiles", false);
    edProgram = named<QLineEdit>("edProgram", verifyPage);
    // DBVERF80 is the default for an ini file that has no program name yet.
    edProgram->setText(
        win::IniFile(monitorIniPath()).readString(kSection, kProgramKey, QStringLiteral("DBVERF80")));
    btVerPripravi = FormWidgets::pushButton(verifyPage, "btVerPripravi", QStringLiteral("Pripravi"));
    btVerShrani = FormWidgets::pushButton(verifyPage, "btVerShrani", QStringLiteral("Shrani"));
    auto* verifyBar = new QHBoxLayout;
    auto* verifyForm = new QFormLayout;
    verifyForm->addRow(QStringLiteral("DB_VERIFY program:"), edProgram);
    verifyBar->addLayout(verifyForm);
    verifyBar->addWidget(btVerPripravi);
    verifyBar->addWidget(btVerShrani);
    auto* verifyLayout = new QVBoxLayout(verifyPage);
    verifyLayout->addLayout(verifyBar);
    verifyLayout->addWidget(meFiles, 1);

    auto* savePage = new QWidget(this);
    meSave = FormWidgets::textBox(savePage, "meSave", false);
    edPot = named<QLineEdit>("edPot", savePage);
    edPot->setText(win::mapDriveDefault(QStringLiteral("c:\\saveOra")));
    cbShrani = named<QCheckBox>("cbShrani", QStringLiteral("Shrani/Restavriraj"), savePage);
    // Checked means copying into the folder, unchecked means copying back from it; the same box
    // picks the proposed file name below.
    cbShrani->setChecked(true);
    btSavePripravi = FormWidgets::pushButton(savePage, "btSavePripravi", QStringLiteral("Pripravi"));
    btSaveShrani = FormWidgets::pushButton(savePage, "btSaveShrani", QStringLiteral("Shrani"));
    auto* saveBar = new QHBoxLayout;
    auto* saveForm = new QFormLayout;
    saveForm->addRow(QStringLiteral("Pot za shranjevanje:"), edPot);
    saveBar->addLayout(saveForm, 1);
    saveBar->addWidget(cbShrani);
    saveBar->addWidget(btSavePripravi);
    saveBar->addWidget(btSaveShrani);
    auto* saveLayout = new QVBoxLayout(savePage);
    saveLayout->addLayout(saveBar);
    saveLayout->addWidget(meSave, 1);

    pcFiles->addTab(listPage, QStringLiteral("Oracle Datoteke"));
    pcFiles->addTab(verifyPage, QStringLiteral("Skripta za verificiranje"));
    pcFiles->addTab(savePage, QStringLiteral("Skripta za shranjevanje"));
    pcFiles->setCurrentWidget(savePage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcFiles);
    resize(900, 520);

    FormWidgets::onClick(btVerPripravi, this, &TfmOraUsed::btVerPripraviClick);
    FormWidgets::onClick(btSavePripravi, this, &TfmOraUsed::btSavePripraviClick);
    // No name is proposed for the verification batch, so the save dialog starts from the folder
    // alone.
    connect(btVerShrani, &QPushButton::clicked, this,
            [this] { FormWidgets::guarded([this] { saveBatch(meFiles, {}); }); });
    connect(btSaveShrani, &QPushButton::clicked, this, [this] {
        FormWidgets::guarded([this] {
            // The folder box is tested first: when it is empty no name is proposed, whatever the
            // check box says. Otherwise a checked box on Windows proposes SaveFils.BAT, an
            // unchecked one RestFils.BAT.
            const QString name = edPot->text().isEmpty() ? QString()
                                 : cbShrani->isChecked() ? QStringLiteral("SaveFils")
                                                         : QStringLiteral("RestFils");
            saveBatch(meSave, name);
        });
    });
}

// Opens the list on the first activation and leaves an open one alone, so coming back to the
// window does not query again. The debug flag is passed on each time, before a possible Open.
void TfmOraUsed::FormActivate()
{
    quFiles->SetDebug(monitor_.debugFlag);
    if (!quFiles->Active()) quFiles->Open();
}

std::vector<OraFile> TfmOraUsed::listedFiles()
{
    // A prepare button needs the rows even if the dataset is not open yet, and FormActivate opens
    // it only then.
    FormActivate();
    std::vector<OraFile> files;
    const int kind = quFiles->FieldByName(QStringLiteral("VRSTA")).Index();
    const int status = quFiles->FieldByName(QStringLiteral("STATUS")).Index();
    const int name = quFiles->FieldByName(QStringLiteral("NAME")).Index();
    for (int record = 0; record < quFiles->RecordCount(); ++record)
        files.push_back({quFiles->DisplayTextAt(record, kind), quFiles->DisplayTextAt(record, status),
                         quFiles->DisplayTextAt(record, name)});
    return files;
}

void TfmOraUsed::btVerPripraviClick()
{
    // Text already in the memo is kept and nothing is generated; the memo has to be emptied before
    // a new batch can be made. The copy batch works the other way and is replaced on each click.
    if (!meFiles->toPlainText().isEmpty()) return;
    const QString program = edProgram->text().trimmed();
    const Batch batch = OraBatches::verification(listedFiles(), program, OraBatches::nativeStyle());
    if (!batch.refusal.isEmpty()) {
        Dialogs::showMessage(batch.refusal);
        return;
    }
    meFiles->setPlainText(batch.lines.join(u'\n'));
    // Reached only when the batch was made, so a program name that led to a refusal does not
    // replace the stored one.
    win::IniFile(monitorIniPath()).writeString(kSection, kProgramKey, program);
}

void TfmOraUsed::btSavePripraviClick()
{
    // Cleared before the batch is made, so that after a refusal no earlier batch is left in the
    // memo to be saved by mistake.
    meSave->clear();
    const Batch batch = OraBatches::copies(listedFiles(), edPot->text().trimmed(), cbShrani->isChecked(),
                                           OraBatches::nativeStyle());
    if (!batch.refusal.isEmpty()) {
        Dialogs::showMessage(batch.refusal);
        return;
    }
    meSave->setPlainText(batch.lines.join(u'\n'));
}

// Asks for a path and writes the memo in the form the platform's command interpreter expects.
// Failures are thrown as EZorvError, which the click handlers run inside guarded; the remembered
// folder then stays as it was.
void TfmOraUsed::saveBatch(QPlainTextEdit* memo, const QString& proposedName)
{
    const QString extension = batchExtension();
    const QString proposed = proposedName.isEmpty()
                                 ? monitor_.currMonInitDir
                                 : win::joinPath(monitor_.currMonInitDir, proposedName + u'.' + extension);
    QString path = Dialogs::getSaveFileName(this, QStringLiteral("Shrani"), proposed,
                                            QStringLiteral("Batch (*.%1)").arg(extension));
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty()) return;
    // Only a name without any suffix is completed: on a POSIX system copy becomes copy.sh, while
    // copy.txt is left alone.
    if (QFileInfo(path).suffix().isEmpty()) path += u'.' + extension;
    const QStringList lines = memo->toPlainText().split(u'\n');
    if (OraBatches::nativeStyle() == BatchStyle::Windows) {
        const QString problem = win::writeAnsiLines(path, lines);
        if (!problem.isEmpty()) throw EZorvError(problem);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EZorvError(QStringLiteral("%1: %2").arg(path, file.errorString()));
        // The script is written as UTF-8 with plain line feeds, the last line included, because a
        // carriage return would become part of a shell command.
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        file.close();
        // The owner's execute right is added to the rights the file already has, so the script can
        // be started by its name.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    QString fileName;
    // fileName is not read afterwards; the call is made for currMonInitDir, the folder the next
    // save dialog starts from.
    TfmMonitor::FileDirName(path, fileName, monitor_.currMonInitDir);
}

TfmBackup::TfmBackup(TfmMonitor& monitor, QWidget* parent) : QDialog(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmBackup"));
    setWindowTitle(QStringLiteral("Shranjevanje  (Oraclovih datotek)"));
    sgFIle = named<QTableWidget>("sgFIle", 0, 3, this);
    sgFIle->setHorizontalHeaderLabels(
        {QStringLiteral("Stat"), QStringLiteral("File Name"), QStringLiteral("File Type")});
    sgFIle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgFIle->setColumnWidth(0, 64);
    sgFIle->setColumnWidth(1, 383);
    sgFIle->setColumnWidth(2, 112);
    sgFIle->horizontalHeader()->setStretchLastSection(true);
    btShranjevanje = FormWidgets::pushButton(this, "btShranjevanje", QStringLiteral("&Shranjevanje"));
    btIzhod = FormWidgets::pushButton(this, "btIzhod", QStringLiteral("Izhod"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btShranjevanje);
    buttons->addWidget(btIzhod);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgFIle, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    // The rows are read now because btShranjevanjeClick makes no query of its own: it works from
    // this table after calling mmOdjavaClick.
    for (const OraFile& file : oracleFiles(monitor)) {
        const int row = sgFIle->rowCount();
        sgFIle->insertRow(row);
        // The status cell needs an item even while it is blank, since item() returns null for a
        // cell without one and the check writes its result through that pointer.
        sgFIle->setItem(row, 0, new QTableWidgetItem(QString()));
        sgFIle->setItem(row, 1, new QTableWidgetItem(file.name));
        sgFIle->setItem(row, 2, new QTableWidgetItem(file.kind));
    }
    FormWidgets::onClick(btShranjevanje, this, &TfmBackup::btShranjevanjeClick);
    FormWidgets::onClick(btIzhod, this, &TfmBackup::btIzhodClick);
}

// Marks each listed file as present or not, reports the missing ones and closes. The closing leads
// through closeEvent to logOnAgain, which restores the session.
void TfmBackup::btShranjevanjeClick()
{
    monitor_.lBackupCancel = true;
    monitor_.mmOdjavaClick();
    QStringList missing;
    for (int row = 0; row < sgFIle->rowCount(); ++row) {
        const QString name = sgFIle->item(row, 1)->text();
        // The path comes from the server but is looked up on the computer running this program, so
        // on another machine the server's files normally count as missing. That is what the
        // message below refers to.
        const bool present = QFileInfo::exists(name);
        sgFIle->item(row, 0)->setText(present ? QStringLiteral("OK") : QStringLiteral("not exists"));
        if (!present) missing << name;
    }
    Dialogs::showMessage(missing.isEmpty() ? QStringLiteral("All database files are present.")
                                           : QStringLiteral("Backup must be started on Oracle Server!\r\n\r\n"
                                                            "Missing files:\r\n") +
                                                 missing.join(QStringLiteral("\r\n")));
    close();
}

void TfmBackup::btIzhodClick()
{
    monitor_.lBackupCancel = false;
    close();
}

// Does nothing while the session is still connected, as after leaving without a check, or when
// lBackupForce is set.
void TfmBackup::logOnAgain()
{
    if (monitor_.lBackupForce || monitor_.osOracle->Connected()) return;
    try {
        monitor_.osOracle->LogOn();
    } catch (const std::exception& error) {
        // The error is shown here and goes no further, because an exception must not leave a Qt
        // event handler. openButtons still runs after a failed logon.
        Dialogs::showException(error);
    }
    monitor_.openButtons();
}

// Both buttons end in close(), so they pass through here just like the window's own close button.
void TfmBackup::closeEvent(QCloseEvent* event)
{
    logOnAgain();
    QDialog::closeEvent(event);
}

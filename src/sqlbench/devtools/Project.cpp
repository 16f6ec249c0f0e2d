#include "Project.h"

#include "CThemedDBGrid.h"
#include "CompileBlocks.h"
#include "DBControls.h"
#include "Dialogs.h"
#include "EditPL.h"
#include "FormWidgets.h"
#include "IDialogs.h"
#include "MainLink.h"
#include "ScriptFiles.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

QPointer<TfmProject> fmProject;

namespace {

const QString kDirectory = QStringLiteral("DIRECTORY");
constexpr int kAliasPosition = -1000;
// Rows at or beyond this distance from 0 are left out of Compile All and script creation.
constexpr int kOutOfRuns = 100;
constexpr int kMaxFailures = 6;

const QStringList kAllProjects = {
    QStringLiteral("select project from ZORV_UTIL.ZORV_PL group by project order by project")};
const QStringList kList = {
    QStringLiteral("select p.*, p.rowid from ZORV_UTIL.ZORV_PL p"),
    QStringLiteral("where PROJECT = :PROJECT and (:TIP = 'ALL' or TYPE = :TIP)"),
    QStringLiteral("  and (name is null or name like :NAME)"),
    QStringLiteral("order by position, name"),
};
const QStringList kDir = {
    QStringLiteral("select * from ZORV_UTIL.ZORV_PL where position = -1000 and project = 'DIRECTORY'")};

QString fieldText(const TOracleDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name)).AsString();
}

} // namespace

TfmProject::TfmProject(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmProject"));
    quALLProjects = MainLink::dataSet(this, "quALLProjects", kAllProjects);
    quDir = MainLink::dataSet(this, "quDir", kDir);
    quZORV_PL = MainLink::dataSet(this, "quZORV_PL", kList);
    quZORV_PL->SetReadOnly(false);
    quZORV_PL->SetCachedUpdates(true);
    for (const char* name : {"PROJECT", "TIP", "NAME"})
        quZORV_PL->DeclareVariable(QString::fromLatin1(name), otString);
    buildLayout();
    connectHandlers();
    FormCreate();
    fmProject = this;
}

void TfmProject::FormCreate()
{
    SetLanguage();
    quALLProjects->Open();
    for (; !quALLProjects->Eof(); quALLProjects->Next())
        cbActiveProject->addItem(quALLProjects->Fields(0).AsString());
    quALLProjects->Close();
    activeFile.clear();
    if (fmMain) setWindowTitle(windowTitle() + QStringLiteral("  (%1@%2)").arg(fmMain->connUser, fmMain->connServer));
    loadAliases();
    const QSignalBlocker projectSignals(cbActiveProject);
    const QSignalBlocker typeSignals(cbType);
    cbActiveProject->setEditText(fmMain ? fmMain->CurrentActiveProject : QString());
    cbType->setEditText(fmMain && !fmMain->CurrentActiveType.isEmpty() ? fmMain->CurrentActiveType
                                                                       : QStringLiteral("ALL"));
    if (!cbActiveProject->currentText().isEmpty()) cbActiveProjectChange();
}

void TfmProject::loadAliases()
{
    std::vector<std::pair<QString, QString>> rows;
    quDir->Open();
    for (; !quDir->Eof(); quDir->Next())
        rows.emplace_back(fieldText(*quDir, "NAME"), fieldText(*quDir, "FILE_DIR"));
    quDir->Close();
    aliases.load(rows);
}

// ------------------------------------------------------------------ the list

void TfmProject::queryList(const QString& type)
{
    quZORV_PL->Close();
    quZORV_PL->SetVariable(QStringLiteral("PROJECT"), cbActiveProject->currentText());
    quZORV_PL->SetVariable(QStringLiteral("TIP"), type);
    quZORV_PL->SetVariable(QStringLiteral("NAME"), u'%' + edName->text() + u'%');
    quZORV_PL->Open();
    for (const char* hidden : {"PROJECT", "COMMENT_LONG", "ROWID"})
        if (TField* field = quZORV_PL->FindField(QString::fromLatin1(hidden))) field->SetVisible(false);
    meFile->clear();
}

void TfmProject::cbActiveProjectChange()
{
    const QString project = cbActiveProject->currentText().toUpper();
    if (project != cbActiveProject->currentText()) {
        const QSignalBlocker block(cbActiveProject);
        cbActiveProject->setEditText(project);
    }
    if (fmMain) fmMain->CurrentActiveProject = project;
    if (project == kDirectory && cbType->currentText() != u"ALL") {
        const QSignalBlocker block(cbType);
        cbType->setEditText(QStringLiteral("ALL"));
        if (fmMain) fmMain->CurrentActiveType = QStringLiteral("ALL");
    }
    miFindPath->setEnabled(project != kDirectory);
    queryList(cbType->currentText());
}

void TfmProject::cbTypeChange()
{
    const QString type = cbType->currentText().toUpper();
    if (type != cbType->currentText()) {
        const QSignalBlocker block(cbType);
        cbType->setEditText(type);
    }
    if (fmMain) fmMain->CurrentActiveType = type;
    queryList(type);
}

void TfmProject::edNameChange()
{
    queryList(cbType->currentText());
}

QString TfmProject::currentFile() const
{
    if (!quZORV_PL->Active() || quZORV_PL->IsEmpty()) return {};
    return ProjectFiles::localPath(aliases.fileOf(fieldText(*quZORV_PL, "FILE_DIR"), fieldText(*quZORV_PL, "NAME")));
}

void TfmProject::showFile()
{
    meFile->clear();
    activeFile = currentFile();
    if (activeFile.isEmpty() || !QFileInfo(activeFile).isFile()) return;
    if (const std::optional<ScriptFiles::Content> content = ScriptFiles::read(activeFile))
        meFile->setPlainText(content->text);
}

void TfmProject::dbgListClick()
{
    if (quZORV_PL->State() == dsEdit || quZORV_PL->State() == dsInsert) return;
    showFile();
}

void TfmProject::newRow(TOracleDataSet& dataSet)
{
    dataSet.FieldByName(QStringLiteral("PROJECT")).SetAsString(cbActiveProject->currentText());
    dataSet.FieldByName(QStringLiteral("TYPE")).SetAsString(cbType->currentText());
    if (cbActiveProject->currentText() == kDirectory)
        dataSet.FieldByName(QStringLiteral("POSITION")).SetAsInteger(kAliasPosition);
}

void TfmProject::beforePost(TOracleDataSet& dataSet)
{
    TField& folder = dataSet.FieldByName(QStringLiteral("FILE_DIR"));
    if (cbActiveProject->currentText() != kDirectory) {
        folder.SetAsString(aliases.toAlias(folder.AsString()));
        return;
    }
    dataSet.FieldByName(QStringLiteral("POSITION")).SetAsInteger(kAliasPosition);
    folder.SetAsString(folder.AsString().toUpper());
    TField& name = dataSet.FieldByName(QStringLiteral("NAME"));
    if (!name.AsString().startsWith(u'#')) name.SetAsString(u'#' + name.AsString());
}

void TfmProject::applyChanges()
{
    MainLink::session()->ApplyUpdates({quZORV_PL}, true);
}

void TfmProject::tbInsertClick()
{
    QString message;
    if (cbActiveProject->currentText().isEmpty()) message = nizActP;
    if (cbType->currentText().isEmpty()) message += nizActT;
    if (!message.isEmpty()) {
        Dialogs::showMessage(nizDef + message);
        return;
    }
    const QStringList files = Dialogs::getOpenFileNames(this, tbInsert->toolTip(),
                                                        fmMain ? fmMain->CurrentEditInitDir : QString(),
                                                        QStringLiteral("*.sql"));
    for (const QString& file : files) {
        const ProjectFiles::ChosenFile chosen = ProjectFiles::splitChosenFile(file);
        try {
            quZORV_PL->Insert();
            quZORV_PL->FieldByName(QStringLiteral("FILE_DIR")).SetAsString(chosen.folder);
            quZORV_PL->FieldByName(QStringLiteral("NAME")).SetAsString(chosen.name.left(100));
            quZORV_PL->FieldByName(QStringLiteral("DESCRIPTION")).SetAsString(QStringLiteral("desc"));
            quZORV_PL->FieldByName(QStringLiteral("POSITION")).SetAsInteger(1);
            quZORV_PL->Post();
        } catch (const std::exception& error) {
            Dialogs::showException(error);
            if (quZORV_PL->State() == dsInsert) quZORV_PL->Cancel();
        }
    }
    applyChanges();
}

void TfmProject::tbDeleteClick()
{
    if (!quZORV_PL->Active() || quZORV_PL->IsEmpty()) return;
    quZORV_PL->Delete();
    applyChanges();
}

void TfmProject::miFindPathClick()
{
    if (!quZORV_PL->Active() || quZORV_PL->IsEmpty()) return;
    const QString alias = aliases.toAlias(fieldText(*quZORV_PL, "FILE_DIR"));
    if (alias.isEmpty()) return;
    quZORV_PL->Edit();
    quZORV_PL->FieldByName(QStringLiteral("FILE_DIR")).SetAsString(alias);
    quZORV_PL->Post();
}

// ------------------------------------------------------------------ editor and compiles

QPointer<TfmEditPL> TfmProject::openInEditor(bool compile)
{
    activeFile = currentFile();
    if (activeFile.isEmpty()) return nullptr;
    if (compile && compileRefused()) return nullptr;
    auto* editor = qobject_cast<TfmEditPL*>(ToolWindows::create(QStringLiteral("TfmEditPL")));
    if (!editor) return nullptr;
    QPointer<TfmEditPL> guard(editor);
    editor->setWindowTitle(activeFile);
    editor->naloziFile(activeFile);
    QCoreApplication::processEvents();
    editor->AutoCompile = compile;
    MainLink::showWindow(editor);
    if (compile && guard) editor->spCompileClick();
    return guard;
}

void TfmProject::tbEditClick()
{
    openInEditor(false);
}

void TfmProject::tbCompileClick()
{
    openInEditor(true);
}

bool TfmProject::runFile(const QString& file)
{
    const std::optional<ScriptFiles::Content> content = ScriptFiles::read(file);
    if (!content) throw std::runtime_error(QStringLiteral("Cannot open file %1").arg(file).toStdString());
    QCoreApplication::processEvents();
    bool clean = true;
    const QString owner = fmMain ? fmMain->connUser : QString();
    for (const CompileBlocks::Block& block : CompileBlocks::cut(content->text.split(u'\n'))) {
        TOracleQuery quDyn;
        quDyn.SetSession(MainLink::session());
        quDyn.SetSQLText(fmMain ? fmMain->f_venPodpicje(block.text) : block.text);
        try {
            quDyn.Execute();
        } catch (const std::exception&) {
            clean = false;
        }
        // A unit created with compilation errors fails as well as one the server refused.
        if (unitInvalid(block.header, block.header.owner.isEmpty() ? owner : block.header.owner)) clean = false;
    }
    MainLink::session()->Commit();
    return clean;
}

void TfmProject::tbCompileAllClick()
{
    if (!fmMain || fmMain->CurrentActiveType.isEmpty()) {
        Dialogs::showMessage(nizIzberi);
        return;
    }
    if (!quZORV_PL->Active() || quZORV_PL->IsEmpty() || compileRefused()) return;
    QString failures;
    int failed = 0;
    for (int row = quZORV_PL->CurrentIndex(); row < quZORV_PL->RecordCount() && failed < kMaxFailures; ++row) {
        quZORV_PL->SetRecNo(row + 1);
        if (std::abs(quZORV_PL->FieldByName(QStringLiteral("POSITION")).AsString().toInt()) >= kOutOfRuns)
            continue;
        activeFile = currentFile();
        if (runFile(activeFile)) continue;
        failures += activeFile + u'\r';
        ++failed;
        openInEditor(true);
    }
    if (!failures.isEmpty()) Dialogs::showMessage(failures);
}

void TfmProject::btSearchClick()
{
    const QString text = edSearch->text().toUpper();
    queryList(cbType->currentText());
    for (quZORV_PL->First(); !quZORV_PL->Eof() && !closing_; quZORV_PL->Next()) {
        const QString file = currentFile();
        const std::optional<ScriptFiles::Content> content = ScriptFiles::read(file);
        if (!content) throw std::runtime_error(QStringLiteral("Cannot open file %1").arg(file).toStdString());
        if (!content->text.toUpper().contains(text)) continue;
        const TModalResult answer =
            MsgDlg(nizEdit + fieldText(*quZORV_PL, "NAME"), mtInformation, {mbYes, mbNo, mbCancel}, 0);
        if (answer == mrCancel) return;
        if (answer != mrYes) continue;
        QPointer<TfmProject> self(this);
        nadaljuj = false;
        // The search goes on however the wait ends, unless the window went with it.
        const auto resume = qScopeGuard([self] {
            if (self) self->nadaljuj = true;
        });
        QGuiApplication::restoreOverrideCursor();
        const QPointer<TfmEditPL> editor = openInEditor(false);
        // Waits for the close of this editor; closing the project window ends the wait.
        while (editor && editor->isVisible() && self && !closing_)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!self) return;
    }
}

void TfmProject::openWindow(const QString& className)
{
    if (QWidget* window = ToolWindows::create(className)) MainLink::showWindow(window);
}

void TfmProject::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    if (quZORV_PL->State() == dsEdit || quZORV_PL->State() == dsInsert) quZORV_PL->Cancel();
    QWidget::closeEvent(event);
}

bool TfmProject::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == meFile->viewport() && event->type() == QEvent::MouseButtonDblClick)
        FormWidgets::guarded([this] { tbEditClick(); });
    return QWidget::eventFilter(watched, event);
}

void registerProjectWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmProject"), [](const QVariantMap&) { return new TfmProject; });
}

#include "EditPL.h"

#include "CThemedDBGrid.h"
#include "CodeEditor.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MacroKeys.h"
#include "MainLink.h"
#include "RecentFiles.h"
#include "ScriptFiles.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"
#include "TwinFinder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolButton>

namespace {

// The most a template's text may hold.
constexpr int kTemplateLength = 200;

} // namespace

TfmEditPL::TfmEditPL(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmEditPL"));
    createQueries();
    buildLayout();
    connectHandlers();
    // Whenever the window is activated, the editor has the focus.
    setFocusProxy(mePLSQL);
    FormCreate();
}

TfmEditPL::~TfmEditPL() = default;

void TfmEditPL::FormCreate()
{
    resize(620, 420);
    if (fmMain && fmMain->currEditWidth > 0)
        resize(width(), fmMain->currEditHeight);
    else if (QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->size().height() >= 1024)
        resize(width(), height() + 300);
    SetLanguage();
    if (fmMain)
        fmMain->preberiMacroTipke(this, pmEdit,
                                  [this](QAction* item) { macroClicked(pmEdit->actions().indexOf(item)); });
    if (fmMain && !fmMain->mcKeys.isEmpty()) {
        const QStringList texts = fmMain->mcMacro;
        new MacroKeyFilter(*mePLSQL,
                           MacroKeys(
                               fmMain->mcKeys, [this](QChar key) { mePLSQL->insertPlainText(QString(key)); },
                               [this, texts](int index) {
                                   if (index < texts.size())
                                       appendText(fmMain->prepareInsertTemplate(false, texts[index]));
                               }));
    }
    ListaNapak_.clear();
    trenutnaNapaka = 1;
    edStatus->clear();
    AutoCompile = false;
    if (fmMain) mePLSQL->setFontFamily(fmMain->currEditPLFont);
    pcUtil->setCurrentWidget(tabStructure);
    cbTranslate->setChecked(fmMain && fmMain->currMoreInstall);
    updateCaption();
    updateStatusLine();
    setTemplateState(true, false);
    const bool constructors = ToolWindows::isAvailable(QStringLiteral("TfmTableContent"));
    btTableConstruct->setEnabled(constructors);
    btTableRef->setEnabled(ToolWindows::isAvailable(QStringLiteral("TfmRef")));
}

void TfmEditPL::SetLanguage()
{
    const bool slo = MainLink::slovenian();
    const auto text = [slo](const char* english, const char* slovenian) {
        return QString::fromUtf8(slo ? slovenian : english);
    };
    nizCaption = text("Edit PL/SQL", "PL/SQL Urejevalnik");
    nizNoActive =
        text("NO ACTIVE FILE!  USE \"SAVE AS\" OPTION", "Ni aktivne datoteke!  Izberi \"SHRANI KOT\" OPCIJO");
    nizLine = text("Line:", "Vrsta:");
    neObstaja = text("File does not exists", "Datoteka ne obstaja");
    nizFile = text("File Name:", "Datoteka:");
    laErrors->setText(text("Errors:", "Napake"));
    btCloseErrorScreen->setText(text("&Close Errors", "Zapri napake"));
    const std::pair<QWidget*, std::pair<const char*, const char*>> hints[] = {
        {spLoad, {"Load", "Naloži"}},
        {spNew, {"New", "Nova datoteka"}},
        {spSave, {"Save", "Shrani"}},
        {spSaveAs, {"Save As", "Shrani kot"}},
        {spCompile, {"Compile", "Prevedi"}},
        {spErrors, {"Status of objects", "Napake"}},
        {spDataBase, {"Tools", "Orodja"}},
        {spExit, {"Exit", "Izhod"}},
        {spStructure, {"Tables (structure)", "Tabele(strukture)"}},
        {spTemplate, {"Template", "Predefinirani teksti"}},
        {spOpenFile, {"Open File", "Odpri datototeko"}},
        {spCloseTools, {"Close tools", "Zapri orodja"}},
        {spInsert, {"Import", "Preberi"}},
        {btFindTpl, {"Find template", "Find template"}},
    };
    for (const auto& [widget, texts] : hints)
        widget->setToolTip(text(texts.first, texts.second));
    laUser->setText(text("User:", "Upor.:"));
    laTable->setText(text("Table:", "Tabela:"));
    btTableConstruct->setText(text("Table construct.", "Konstrainti"));
    btTableRef->setText(text("Table Ref.", "Reference"));
    laTemplate->setText(text("Template:", "&Predloga"));
    laDesc->setText(text("Description:", "Opis:"));
    btNewTpl->setText(text("&New", "&Nov"));
    btUpdateTpl->setText(text("&Update", "&Popravi"));
    btCopyTpl->setText(text("&Copy", "&Kopiraj"));
    btCancelTpl->setText(text("Cancel", "p&Rekini"));
    btSaveTpl->setText(text("&Save", "&Shrani"));
    auto* remove = new QAction(text("Delete", "Briši"), lbRecent);
    remove->setObjectName(QStringLiteral("miDeleteRecent"));
    connect(remove, &QAction::triggered, this, [this] { FormWidgets::guarded([this] { deleteRecent(); }); });
    lbRecent->addAction(remove);
}

void TfmEditPL::connectHandlers()
{
    const auto click = [this](QAbstractButton* button, void (TfmEditPL::*handler)()) {
        FormWidgets::onClick(button, this, handler);
    };
    click(spLoad, &TfmEditPL::spLoadClick);
    click(spNew, &TfmEditPL::spNewClick);
    click(spSave, &TfmEditPL::spSaveClick);
    click(spSaveAs, &TfmEditPL::spSaveAsClick);
    click(spFindEQ, &TfmEditPL::spFindEQClick);
    click(spCompile, &TfmEditPL::spCompileClick);
    click(spErrors, &TfmEditPL::spErrorsClick);
    click(spDataBase, &TfmEditPL::spDataBaseClick);
    click(spCloseTools, &TfmEditPL::spDataBaseClick);
    click(spExit, &TfmEditPL::spExitClick);
    click(btCloseErrorScreen, &TfmEditPL::btCloseErrorScreenClick);
    connect(spbNazaj, &QToolButton::clicked, this, [this] { showError(-1); });
    connect(spbNaprej, &QToolButton::clicked, this, [this] { showError(1); });
    connect(spStructure, &QToolButton::clicked, this, [this] { pcUtil->setCurrentWidget(tabStructure); });
    connect(spTemplate, &QToolButton::clicked, this, [this] { pcUtil->setCurrentWidget(tabTemplate); });
    connect(spOpenFile, &QToolButton::clicked, this, [this] { pcUtil->setCurrentWidget(tabFile); });
    connect(btOpenFile, &QToolButton::clicked, this,
            [this] { FormWidgets::guarded([this] { OpenFile(); }); });
    connect(lbRecent, &QListWidget::itemDoubleClicked, this,
            [this] { FormWidgets::guarded([this] { lbRecentDblClick(); }); });
    connect(mePLSQL, &QPlainTextEdit::cursorPositionChanged, this, &TfmEditPL::updateStatusLine);
    connect(meCompare, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { sbCompare->setText(QStringLiteral("%1 %2").arg(nizLine).arg(meCompare->caretLine())); });
    connect(mePLSQL, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        std::unique_ptr<QMenu> menu(mePLSQL->createStandardContextMenu());
        if (!pmEdit->isEmpty()) {
            menu->addSeparator();
            menu->addActions(pmEdit->actions());
        }
        menu->exec(mePLSQL->mapToGlobal(at));
    });
    click(spInsert, &TfmEditPL::spInsertClick);
    click(btTableConstruct, &TfmEditPL::btTableConstructClick);
    click(btTableRef, &TfmEditPL::btTableRefClick);
    click(btFindTpl, &TfmEditPL::btFindTplClick);
    click(btNewTpl, &TfmEditPL::btNewTplClick);
    click(btUpdateTpl, &TfmEditPL::btUpdateTplClick);
    click(btCancelTpl, &TfmEditPL::btCancelTplClick);
    click(btSaveTpl, &TfmEditPL::btSaveTplClick);
    click(btCopyTpl, &TfmEditPL::btCopyTplClick);
    connect(cbTables, QOverload<int>::of(&QComboBox::activated), this,
            [this] { FormWidgets::guarded([this] { cbTablesCloseUp(); }); });
    connect(cbUsers, QOverload<int>::of(&QComboBox::activated), this,
            [this] { FormWidgets::guarded([this] { cbUsersExit(); }); });
    connect(sgColumns, &QTableWidget::cellDoubleClicked, this, [this] { sgColumnsDblClick(); });
    dbgTemplate->SetDataSet(quTemplate);
    connect(quTemplate, &TOracleDataSet::CurrentChanged, this, [this] {
        if (quTemplate->IsEmpty()) return;
        meTemplate->setPlainText(quTemplate->FieldByName(QStringLiteral("TPL_CONT")).AsString());
        edTemplate->setText(quTemplate->FieldByName(QStringLiteral("TPL_SIFRA")).AsString());
        edDesc->setText(quTemplate->FieldByName(QStringLiteral("TPL_DESC")).AsString());
    });
    connect(meTemplate, &QPlainTextEdit::textChanged, this, [this] {
        if (meTemplate->toPlainText().size() > kTemplateLength)
            meTemplate->setPlainText(meTemplate->toPlainText().left(kTemplateLength));
    });
}

void TfmEditPL::updateCaption()
{
    QString caption = currFName.isEmpty() ? nizCaption : currFName;
    if (fmMain) caption += QStringLiteral("  (%1@%2)").arg(fmMain->connUser, fmMain->connServer);
    setWindowTitle(caption);
}

void TfmEditPL::updateStatusLine()
{
    sbLine->setText(QStringLiteral("%1 %2").arg(nizLine).arg(mePLSQL->caretLine()));
    sbFile->setText(nizFile + u' ' + CurrentFile);
}

// --- files

bool TfmEditPL::naloziFile(const QString& imeF)
{
    const std::optional<ScriptFiles::Content> content = ScriptFiles::read(imeF);
    if (!content) {
        Dialogs::showMessage(neObstaja);
        return false;
    }
    CurrentFile = imeF;
    mePLSQL->clear();
    if (fmMain) mePLSQL->setFontFamily(fmMain->currEditPLFont);
    mePLSQL->setPlainText(content->text);
    currCont = mePLSQL->lines();
    updateStatusLine();
    return true;
}

void TfmEditPL::setFileName(const QString& path)
{
    QString name;
    QString folder;
    if (fmMain) fmMain->FileDirName(path, name, folder);
    currFName = name;
    if (fmMain) fmMain->TmpCurrentEditInitDir = folder;
    updateCaption();
}

bool TfmEditPL::textChanged() const
{
    return mePLSQL->lines() != currCont && !(currCont.isEmpty() && mePLSQL->toPlainText().isEmpty());
}

void TfmEditPL::checkChanges()
{
    if (!textChanged()) return;
    if (Dialogs::messageBox(QStringLiteral("Save Changes"), mtConfirmation, {mbYes, mbNo}) != mrYes) return;
    if (CurrentFile.isEmpty())
        spSaveAsClick();
    else
        spSaveClick();
}

void TfmEditPL::spNewClick()
{
    checkChanges();
    CurrentFile.clear();
    currFName.clear();
    mePLSQL->clear();
    currCont.clear();
    updateCaption();
    updateStatusLine();
}

void TfmEditPL::spLoadClick()
{
    checkChanges();
    showRecentFiles();
}

void TfmEditPL::showRecentFiles()
{
    const RecentFiles recent = RecentFiles::read(RecentFiles::defaultPath());
    if (!recent.entries().empty() && lbRecent->isHidden()) {
        lbRecent->clear();
        lbRecent->addItems(recent.listLines());
        lbRecent->setCurrentRow(0);
        lbRecent->show();
        lbRecent->setFocus();
        return;
    }
    lbRecent->hide();
    const QString start = fmMain ? fmMain->TmpCurrentEditInitDir : QString();
    const QString path =
        Dialogs::getOpenFileName(this, QString(), start, QStringLiteral("SQL FILES (*.sql)"));
    if (path.isEmpty() || !naloziFile(path)) return;
    setFileName(path);
    RecentFiles list = RecentFiles::read(RecentFiles::defaultPath());
    list.add(currFName, fmMain ? fmMain->TmpCurrentEditInitDir : QString(), RecentFiles::stamp());
    list.write(RecentFiles::defaultPath());
}

void TfmEditPL::lbRecentDblClick()
{
    const int row = lbRecent->currentRow();
    RecentFiles list = RecentFiles::read(RecentFiles::defaultPath());
    if (row < 0 || row >= int(list.entries().size())) return;
    const RecentFiles::Entry entry = list.entries()[size_t(row)];
    list.add(entry.ime, entry.dir, RecentFiles::stamp());
    list.write(RecentFiles::defaultPath());
    lbRecent->hide();
    const QString path = entry.dir + entry.ime;
    currFName = entry.ime;
    updateCaption();
    naloziFile(path);
}

void TfmEditPL::deleteRecent()
{
    const int row = lbRecent->currentRow();
    if (row < 0) return;
    RecentFiles list = RecentFiles::read(RecentFiles::defaultPath());
    list.remove(row);
    list.write(RecentFiles::defaultPath());
    lbRecent->hide();
    if (!list.entries().empty()) showRecentFiles();
}

void TfmEditPL::saveTo(const QString& path)
{
    const std::optional<ScriptFiles::Content> before = ScriptFiles::read(path);
    if (!ScriptFiles::write(path, mePLSQL->toPlainText(), before.value_or(ScriptFiles::Content())))
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\".").arg(path).toStdString());
    currCont = mePLSQL->lines();
}

void TfmEditPL::spSaveClick()
{
    if (CurrentFile.isEmpty()) {
        Dialogs::showMessage(nizNoActive);
        return;
    }
    saveTo(CurrentFile);
}

void TfmEditPL::spSaveAsClick()
{
    const QString start = fmMain ? fmMain->TmpCurrentEditInitDir : QString();
    QString path = Dialogs::getSaveFileName(this, QString(), start, QStringLiteral("SQL Files (*.sql)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".sql");
    saveTo(path);
    CurrentFile = path;
    setFileName(path);
    updateStatusLine();
}

void TfmEditPL::spExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

void TfmEditPL::closeEvent(QCloseEvent* event)
{
    if (compiling_) {
        event->ignore();
        return;
    }
    if (fmMain) {
        fmMain->currEditHeight = height();
        fmMain->currEditWidth = width() - 140;
    }
    FormWidgets::guarded([this] { checkChanges(); });
    QWidget::closeEvent(event);
}

// --- editor keys, macros and the twin finder

bool TfmEditPL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mePLSQL && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrlEnter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                               key->modifiers() == Qt::ControlModifier;
        if (ctrlEnter || key->key() == Qt::Key_F9) {
            FormWidgets::guarded([this] { spCompileClick(); });
            return true;
        }
    }
    if (watched == lbRecent && event->type() == QEvent::FocusOut) lbRecent->hide();
    if (watched == meTemplate && event->type() == QEvent::MouseButtonDblClick) dbgTemplate->hide();
    return QWidget::eventFilter(watched, event);
}

void TfmEditPL::appendText(const QString& text)
{
    mePLSQL->appendPlainText(QString(text).replace(u'\r', u'\n'));
}

void TfmEditPL::macroClicked(int index)
{
    if (!fmMain || index < 0 || index >= fmMain->stMacro.size()) return;
    appendText(fmMain->prepareInsertTemplate(true, fmMain->brezNL(fmMain->stMacro[index])));
}

void TfmEditPL::spFindEQClick()
{
    const QTextCursor selection = mePLSQL->textCursor();
    const QTextBlock block = mePLSQL->document()->findBlock(selection.selectionEnd());
    const auto twin = TwinFinder::find(mePLSQL->lines(), selection.selectedText(), block.blockNumber(),
                                       selection.selectionEnd() - block.position());
    if (!twin) return;
    QTextCursor found(mePLSQL->document()->findBlockByNumber(twin->line));
    found.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, twin->column);
    found.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, twin->length);
    mePLSQL->setTextCursor(found);
    mePLSQL->setFocus();
}

// --- errors

void TfmEditPL::showError(int step)
{
    if (ListaNapak_.empty()) return;
    trenutnaNapaka = std::clamp(trenutnaNapaka + step, 1, int(ListaNapak_.size()));
    const TNapake& error = ListaNapak_[size_t(trenutnaNapaka - 1)];
    meError->setPlainText(QStringLiteral("%1/%2   %3").arg(error.vrsta).arg(error.kolona).arg(error.napaka));
    laError->setText(error.objekt);
    btErrCodeNr->setText(QString::number(trenutnaNapaka));
    spbNazaj->setEnabled(trenutnaNapaka > 1);
    spbNaprej->setEnabled(trenutnaNapaka < int(ListaNapak_.size()));
    mePLSQL->moveCaret(error.vrsta, error.kolona);
    mePLSQL->markLine(error.vrsta);
    mePLSQL->setFocus();
}

void TfmEditPL::btCloseErrorScreenClick()
{
    paPLSQLError->hide();
    mePLSQL->markLine(0);
}

void TfmEditPL::spErrorsClick()
{
    if (QWidget* window = ToolWindows::create(QStringLiteral("TfmErrors"))) MainLink::showWindow(window);
}

void TfmEditPL::spDataBaseClick()
{
    if (paPLUtil->isHidden()) {
        paPLUtil->show();
        spDataBase->setChecked(true);
        quUsers->Close();
        quUsers->Open();
        cbUsers->clear();
        for (quUsers->First(); !quUsers->Eof(); quUsers->Next())
            cbUsers->addItem(quUsers->Fields(0).AsString());
        cbUsers->setCurrentText(fmMain ? fmMain->currOwner : QString());
        cbUsersExit();
        return;
    }
    paPLUtil->hide();
    spDataBase->setChecked(false);
    quUsers->Close();
    quTables->Close();
}

void registerEditorWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmEditPL"),
                                [](const QVariantMap&) { return new TfmEditPL; });
}

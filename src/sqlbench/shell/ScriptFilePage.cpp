// The file page: opening, saving and loading a script file into the store.
#include "Dialogs.h"
#include "IniFile.h"
#include "LastVersion.h"
#include "Main.h"
#include "Paths.h"
#include "Script.h"
#include "ScriptLoader.h"
#include "TOracleSession.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

bool TfmScript::btOpenFileClick()
{
    btScriptPut->setEnabled(false);
    const QString folder = edDir->text();
    const QString name = edSkripta->text();
    currFile = win::joinPath(folder, name);
    fileFromFields_ = true;
    fileContent_.reset();
    if (!folder.isEmpty() && !name.isEmpty())
        fileContent_ = ScriptFiles::read(win::resolvePathCaseInsensitive(currFile + QStringLiteral(".sql")));
    if (!fileContent_) {
        // Unattended, nobody could answer the open dialog.
        if (p_auto) return false;
        const QString chosen =
            Dialogs::getOpenFileName(this, QString(), folder, QStringLiteral("SQL (*.sql);;All files (*)"));
        if (chosen.isEmpty()) return false;
        currFile = chosen;
        fileFromFields_ = false;
        fmMain->FileDirName(chosen, fmMain->currentScript, fmMain->currentScriptDir);
        fileContent_ = ScriptFiles::read(chosen);
        if (!fileContent_) {
            Dialogs::showError(chosen + texts_.missingFile);
            return false;
        }
        const qsizetype separator = win::lastSeparator(chosen);
        if (separator < 0) {
            edSkripta->setText(chosen.toUpper());
        } else {
            edDir->setText(chosen.left(separator).toUpper());
            edSkripta->setText(chosen.mid(separator + 1)
                                   .chopped(std::min<qsizetype>(4, chosen.size() - separator - 1))
                                   .toUpper());
        }
        fmMain->currentScript = edSkripta->text();
    }
    {
        const QSignalBlocker quiet(meVse);
        meVse->setPlainText(fileContent_->text);
    }
    btSaveScript->setEnabled(false);
    btScriptPut->setEnabled(true);
    return true;
}

void TfmScript::btSaveScriptClick()
{
    if (currFile.isEmpty()) {
        Dialogs::showMessage(texts_.noFile);
        return;
    }
    QString path = fileFromFields_ ? currFile + QStringLiteral(".sql") : currFile;
    if (fileFromFields_) path = win::resolvePathCaseInsensitive(path);
    if (!ScriptFiles::write(path, meVse->toPlainText(), fileContent_.value_or(ScriptFiles::Content{}))) {
        Dialogs::showError(QStringLiteral("Cannot write ") + path);
        return;
    }
    btSaveScript->setEnabled(false);
    Dialogs::showMessage(fmMain->nizDone);
}

QString TfmScript::scriptForLoad() const
{
    const QString typed = edSkripta->text().trimmed().toUpper();
    return typed.isEmpty() ? fmMain->currentScript.trimmed().toUpper() : typed;
}

bool TfmScript::btScriptPutClick()
{
    // The name field and the main window's script are one name from here on, so that what
    // is counted is what gets loaded.
    const QString script = scriptForLoad();
    if (script.isEmpty()) {
        Dialogs::showMessage(texts_.noActiveScript);
        return false;
    }
    edSkripta->setText(script);
    fmMain->currentScript = script;

    ScriptStore::Filter stored;
    stored.script = script;
    if (fmMain->currMoreInstall) stored.owner = logonUser();
    const int rows = ScriptStore::count(session(), stored);
    if (rows > 0) {
        if (!p_auto) Dialogs::showMessage(texts_.notEmpty + QString::number(rows) + u' ' + texts_.records);
        return false;
    }
    const bool loaded = shraniVTabelo();
    fillSelector();
    cbAllScripts->setEditText(script);
    zadnjaSkripta = QStringLiteral("\x01");
    showPage(tabExecute);
    refreshList();
    // Only a script loaded whole counts as applied.
    if (loaded) {
        try {
            ShraniLastVer(script);
        } catch (const std::exception& error) {
            Dialogs::showException(error);
        }
    }
    laVerzija->setText(texts_.lastVersion + u' ' + GetLastVer());
    return loaded;
}

bool TfmScript::shraniVTabelo()
{
    ScriptLoader::Settings settings;
    settings.session = fmMain->osOracle;
    settings.script = edSkripta->text().trimmed().toUpper();
    if (p_scriptDateOwner) settings.owner = logonUser();
    if (fmMain->currMoreInstall)
        settings.rewriteSchemas = [](const QString& text) {
            return fmMain->zamenjave(text, QStringLiteral("SKRIPTA"));
        };
    if (fmMain->p_hostAudit != u"N")
        settings.normaliseFileBlock = [](const QString& text) { return fmMain->f_venPodpicje(text); };
    settings.scriptFolder = edDir->text();
    const ScriptLoader::Result result = ScriptLoader::load(meVse->toPlainText().split(u'\n'), settings);
    if (result.failed) {
        Dialogs::showMessage(texts_.loadError + QString::number(result.failedNumber) +
                             QStringLiteral("\r\n") + result.failedLines + QStringLiteral("\r\n") +
                             result.message);
        return false;
    }
    // A script without a statement deploys nothing: it is no version applied.
    if (result.stored == 0) {
        Dialogs::showMessage(texts_.noStatement + settings.script);
        return false;
    }
    return true;
}

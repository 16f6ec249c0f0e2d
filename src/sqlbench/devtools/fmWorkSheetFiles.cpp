// The worksheet's files and its setup switches.
#include "DBNavigator.h"
#include "Dialogs.h"
#include "Main.h"
#include "ScriptFiles.h"
#include "CodeEditor.h"
#include "TOracleDataSet.h"
#include "fmWorkSheet.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QSaveFile>

namespace {
const QString kSqlFilter = QStringLiteral("SQL (*.sql);;All files (*)");

QString withSqlExtension(const QString& fileName)
{
    return fileName.isEmpty() || fileName.contains(u'.') ? fileName : fileName + QStringLiteral(".sql");
}
} // namespace

void TfmWorkSheet::SetCurrentFile(const QString& name)
{
    currentFile = name;
    setWindowTitle(sUserCaption + QStringLiteral("  FILE:") + name.toLower());
}

void TfmWorkSheet::Open2Click()
{
    const QString file = Dialogs::getOpenFileName(this, Open2->text(), fmMain->CurrentEditInitDir, kSqlFilter);
    if (file.isEmpty()) return;
    const std::optional<ScriptFiles::Content> content = ScriptFiles::read(file);
    if (!content) throw EDatabaseError(QStringLiteral("Cannot open file \"%1\"").arg(file));
    SetCurrentFile(file);
    fileForm_ = *content;
    meWork->setPlainText(content->text);
}

void TfmWorkSheet::Save2Click()
{
    const bool output = meRespSQL->hasFocus();
    // The output never goes over the opened script: it always asks for its own file.
    if (currentFile.isEmpty() || output) {
        const QString file = withSqlExtension(
            Dialogs::getSaveFileName(this, Save2->text(), fmMain->CurrentEditInitDir, kSqlFilter));
        if (file.isEmpty()) return;
        SetCurrentFile(file);
        fileForm_ = ScriptFiles::Content{};
        if (output && fmMain->currUnicode) {
            SaveAsUnicode(meRespSQL->toPlainText(), file);
            return;
        }
    }
    const QString text = output ? meRespSQL->toPlainText() : meWork->toPlainText();
    if (!ScriptFiles::write(currentFile, text, fileForm_))
        throw EDatabaseError(QStringLiteral("Cannot create file \"%1\"").arg(currentFile));
}

void TfmWorkSheet::SaveAs1Click()
{
    currentFile.clear();
    Save2Click();
}

void TfmWorkSheet::SaveAsUnicode(const QString& text, const QString& fileName)
{
    QString body = text;
    body.replace(u'\n', QStringLiteral("\r\n"));
    QByteArray bytes;
    bytes.reserve(body.size() * 2);
    for (const QChar c : std::as_const(body)) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EDatabaseError(QStringLiteral("Cannot create file \"%1\"").arg(fileName));
}

void TfmWorkSheet::spClearMemoClick()
{
    meWork->clear();
    currentFile.clear();
    setWindowTitle(sUserCaption + QStringLiteral("  FILE:"));
}

// ---------------------------------------------------------------- setup switches

void TfmWorkSheet::mmQueryAllRecordsClick()
{
    quDynWork->SetQueryAllRecords(mmQueryAllRecords->isChecked());
}

void TfmWorkSheet::mmQueryByExampleClick()
{
    const bool on = mmQueryByExample->isChecked();
    oNavigator->SetButtonVisible(nbEnterQBE, on);
    oNavigator->SetButtonVisible(nbExecuteQBE, on);
}

void TfmWorkSheet::mmDBMS_OutputClick()
{
    enableServerOutput(mmDBMS_Output->isChecked());
}

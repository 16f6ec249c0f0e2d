/*
 * Shows a plain text file for editing. The constructor builds the window and loads the file;
 * btSaveClick writes the text back and can run repeatedly while the window stays open. Both take
 * the path from commentsFile, which asks the main window for the folder, so fmMain has to exist
 * first.
 */
#include "Comments.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "Paths.h"
#include "ScriptFiles.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmComments::TfmComments(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmComments"));
    const bool slovenian = MainLink::slovenian();
    setWindowTitle(slovenian ? QStringLiteral("Uporabniške pripombe") : QStringLiteral("User Comments"));
    meComments = FormWidgets::named<QPlainTextEdit>("meComments", this);
    btSave = FormWidgets::pushButton(this, "btSave", slovenian ? fmMain->nizSave : QStringLiteral("Save"));
    btExit = FormWidgets::pushButton(this, "btExit", slovenian ? fmMain->nizExit : QStringLiteral("Exit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(meComments, 1);
    layout->addLayout(buttons);
    resize(560, 420);
    FormWidgets::onClick(btSave, this, &TfmComments::btSaveClick);
    // Exit closes without saving or asking, so text changed since the last Save is dropped.
    connect(btExit, &QPushButton::clicked, this, &QDialog::accept);
    // A file that cannot be read leaves the box empty; Save writes it anew.
    if (const auto content = ScriptFiles::read(commentsFile())) meComments->setPlainText(content->text);
}

QString TfmComments::commentsFile()
{
    return win::resolvePathCaseInsensitive(win::joinPath(fmMain->currCommentsFile, QStringLiteral("sqlComm.txt")));
}

void TfmComments::btSaveClick()
{
    const QString file = commentsFile();
    // The file is read again as the pattern for write; one that cannot be read gives a default
    // Content, so a missing file does not stop the save.
    const ScriptFiles::Content like = ScriptFiles::read(file).value_or(ScriptFiles::Content{});
    if (!ScriptFiles::write(file, meComments->toPlainText(), like))
        Dialogs::showError(QStringLiteral("Cannot write ") + file);
}

#pragma once

#include "DialogTypes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

class QDialog;

// Every message, question and modal window of the programs goes through this one place,
// so that tests and unattended runs can answer them: a responder, when installed, sees
// each request first and either answers it (no window is shown, no modal loop runs) or
// lets the operator answer. Where nobody can see a window (the offscreen and minimal
// platforms) and no responder is installed, the request is written to the log and
// answered as the Esc key would, so nothing ever waits for an operator who is not there.

enum class DialogKind
{
    MessageDialog, // the programs' own message dialog (TMessageForm)
    MessageBox,    // the platform's standard message box
    ErrorBox,      // the default error box
    ModalWindow,   // any other window shown modally
    OpenFile,
    SaveFile,
    SelectFolder,
    InputQuery,
};

struct DialogRequest
{
    DialogKind kind = DialogKind::MessageBox;
    QString caption;
    QString text; // the message, or the prompt of an input query
    TMsgDlgType type = mtInformation;
    TDialogButtons buttons;
    QPointer<QWidget> window; // the window about to be shown modally
    QString directory;        // file and folder dialogs
    QString filter;           // file dialogs
    QString value;            // the value an input query starts with
};

struct DialogAnswer
{
    TModalResult result = mrNone;
    QString text; // the chosen file or folder, the typed value
};

// Answers a request instead of an operator; nothing lets the operator answer it.
using DialogResponder = std::function<std::optional<DialogAnswer>(const DialogRequest&)>;

namespace Dialogs {

// Installs a responder (an empty one removes it) and returns the one it replaces.
DialogResponder setResponder(DialogResponder responder);

// The program's title: the caption of the standard boxes and of the message dialog.
QString applicationTitle();

// The platform's standard message box; an empty caption takes the type's caption
// ("Warning", ...) or, for the custom type, the program's title.
TModalResult messageBox(const QString& text, TMsgDlgType type, const TDialogButtons& buttons,
                        const QString& caption = {});
// A message with an OK button under the program's title.
void showMessage(const QString& text);
// The default error box.
void showError(const QString& text);
// The default error box for an error that reached the top of a handler; a silent
// abort (EAbort) shows nothing.
void showException(const std::exception& error);

// Shows a window modally and returns its result.
TModalResult execModal(QDialog& window);
// The same, with the request that describes the window (caption, text, buttons).
TModalResult execModal(QDialog& window, DialogRequest request);

// File and folder dialogs; an empty text when cancelled.
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter);
// Several files; an answer without the dialog names them one a line.
QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                             const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter);
QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory);

// Asks for one line of text; true and the new value when confirmed.
bool inputQuery(const QString& caption, const QString& prompt, QString& value);

// The answer an operator gives by pressing Enter (Esc when `cancel` is set).
DialogAnswer keyAnswer(const DialogRequest& request, bool cancel);

} // namespace Dialogs

#include "Dialogs.h"

#include "Errors.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace Dialogs {

namespace {

DialogResponder& installedResponder()
{
    static DialogResponder responder;
    return responder;
}

bool nobodyCanSee()
{
    const QString platform = QGuiApplication::platformName();
    return platform.isEmpty() || platform == u"offscreen" || platform == u"minimal";
}

// The responder's answer, the unattended answer where nobody can see a window, or
// nothing when the operator answers.
std::optional<DialogAnswer> answerWithoutOperator(const DialogRequest& request)
{
    if (const DialogResponder& responder = installedResponder()) return responder(request);
    if (!nobodyCanSee()) return std::nullopt;
    qWarning("Dialog without an operator, answered with Esc: %s: %s", qUtf8Printable(request.caption),
             qUtf8Printable(request.text));
    return keyAnswer(request, true);
}

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

TModalResult showMessageBox(const DialogRequest& request)
{
    QMessageBox box(iconOf(request.type), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const auto defaultButton = defaultDialogButton(request.buttons);
    const auto cancelButton = cancelDialogButton(request.buttons);
    QHash<QAbstractButton*, TModalResult> results;
    for (int b = 0; b < kDialogButtonCount; ++b) {
        const auto kind = TDialogButton(b);
        if (!request.buttons.contains(kind)) continue;
        const DialogButtonInfo& info = dialogButtonInfo(kind);
        QPushButton* button = box.addButton(QString::fromUtf8(info.englishCaption), QMessageBox::ActionRole);
        results.insert(button, info.result);
        if (kind == defaultButton) box.setDefaultButton(button);
        if (kind == cancelButton) box.setEscapeButton(button);
    }
    box.exec();
    return results.value(box.clickedButton(), mrCancel);
}

} // namespace

DialogResponder setResponder(DialogResponder responder)
{
    return std::exchange(installedResponder(), std::move(responder));
}

QString applicationTitle()
{
    return QCoreApplication::applicationName();
}

DialogAnswer keyAnswer(const DialogRequest& request, bool cancel)
{
    switch (request.kind) {
    case DialogKind::MessageDialog:
    case DialogKind::MessageBox: {
        const auto button =
            cancel ? cancelDialogButton(request.buttons) : defaultDialogButton(request.buttons);
        return {button ? dialogButtonInfo(*button).result : mrCancel, {}};
    }
    case DialogKind::ErrorBox:
        return {mrOk, {}};
    case DialogKind::InputQuery:
        return cancel ? DialogAnswer{mrCancel, {}} : DialogAnswer{mrOk, request.value};
    case DialogKind::ModalWindow:
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
    case DialogKind::SelectFolder:
        break;
    }
    return {mrCancel, {}};
}

TModalResult messageBox(const QString& text, TMsgDlgType type, const TDialogButtons& buttons,
                        const QString& caption)
{
    DialogRequest request;
    request.kind = DialogKind::MessageBox;
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    request.caption = !caption.isEmpty() ? caption
                      : type == mtCustom ? applicationTitle()
                                         : dialogTypeCaption(type);
    if (const auto answer = answerWithoutOperator(request)) return answer->result;
    return showMessageBox(request);
}

void showMessage(const QString& text)
{
    messageBox(text, mtCustom, {mbOK}, applicationTitle());
}

void showError(const QString& text)
{
    DialogRequest request;
    request.kind = DialogKind::ErrorBox;
    request.caption = applicationTitle();
    request.text = text;
    request.type = mtError;
    request.buttons = {mbOK};
    if (answerWithoutOperator(request)) return;
    showMessageBox(request);
}

void showException(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error)) return;
    if (const auto* own = dynamic_cast<const EZorvError*>(&error))
        showError(own->Message());
    else
        showError(QString::fromUtf8(error.what()));
}

TModalResult execModal(QDialog& window)
{
    DialogRequest request;
    request.kind = DialogKind::ModalWindow;
    request.caption = window.windowTitle();
    return execModal(window, std::move(request));
}

TModalResult execModal(QDialog& window, DialogRequest request)
{
    request.window = &window;
    if (const auto answer = answerWithoutOperator(request)) return answer->result;
    return window.exec();
}

namespace {

QString fileDialog(DialogKind kind, QWidget* parent, const QString& caption, const QString& directory,
                   const QString& filter)
{
    DialogRequest request;
    request.kind = kind;
    request.caption = caption;
    request.directory = directory;
    request.filter = filter;
    if (const auto answer = answerWithoutOperator(request)) return answer->text;
    switch (kind) {
    case DialogKind::OpenFile:
        return QFileDialog::getOpenFileName(parent, caption, directory, filter);
    case DialogKind::SaveFile:
        return QFileDialog::getSaveFileName(parent, caption, directory, filter);
    default:
        return QFileDialog::getExistingDirectory(parent, caption, directory);
    }
}

} // namespace

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter)
{
    return fileDialog(DialogKind::OpenFile, parent, caption, directory, filter);
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                             const QString& filter)
{
    DialogRequest request;
    request.kind = DialogKind::OpenFile;
    request.caption = caption;
    request.directory = directory;
    request.filter = filter;
    if (const auto answer = answerWithoutOperator(request))
        return answer->text.split(u'\n', Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter)
{
    return fileDialog(DialogKind::SaveFile, parent, caption, directory, filter);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory)
{
    return fileDialog(DialogKind::SelectFolder, parent, caption, directory, {});
}

bool inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    DialogRequest request;
    request.kind = DialogKind::InputQuery;
    request.caption = caption;
    request.text = prompt;
    request.value = value;
    if (const auto answer = answerWithoutOperator(request)) {
        if (answer->result != mrOk) return false;
        value = answer->text;
        return true;
    }
    bool ok = false;
    const QString typed =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = typed;
    return ok;
}

} // namespace Dialogs

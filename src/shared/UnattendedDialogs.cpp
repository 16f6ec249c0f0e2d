#include "UnattendedDialogs.h"

#include "FormWidgets.h"

#include <QDialog>
#include <QGuiApplication>
#include <QTimer>

namespace {

UnattendedDialogs* installed = nullptr;

// The timer that closes a window nobody can answer.
const QString kCloserName = QStringLiteral("unattendedCloser");

bool isDecision(const DialogRequest& request)
{
    switch (request.kind) {
    case DialogKind::MessageDialog:
    case DialogKind::MessageBox:
        return request.type == mtConfirmation || request.buttons.count() > 1;
    case DialogKind::ErrorBox:
    case DialogKind::ModalWindow:
        return false;
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
    case DialogKind::SelectFolder:
    case DialogKind::InputQuery:
        break;
    }
    return true;
}

QString answerName(const DialogRequest& request, const DialogAnswer& answer)
{
    for (int b = 0; b < kDialogButtonCount; ++b) {
        const DialogButtonInfo& info = dialogButtonInfo(TDialogButton(b));
        if (request.buttons.contains(TDialogButton(b)) && info.result == answer.result)
            return QString::fromUtf8(info.englishCaption).remove(u'&');
    }
    return QStringLiteral("Cancel");
}

} // namespace

UnattendedDialogs::UnattendedDialogs(LogWriter log) : log_(std::move(log))
{
    previous_ = Dialogs::setResponder([this](const DialogRequest& request) { return answer(request); });
    installed = this;
}

UnattendedDialogs::~UnattendedDialogs()
{
    Dialogs::setResponder(std::move(previous_));
    if (installed == this) installed = nullptr;
}

bool UnattendedDialogs::operatorPresent()
{
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != u"offscreen" && platform != u"minimal";
}

bool UnattendedDialogs::withoutOperator()
{
    return installed && !operatorPresent();
}

std::optional<DialogAnswer> UnattendedDialogs::answer(const DialogRequest& request)
{
    if (request.kind == DialogKind::ModalWindow) {
        modalWindows_.removeIf([](const QPointer<QWidget>& window) { return window.isNull(); });
        if (request.window) modalWindows_ << request.window;
        return previous_ ? previous_(request) : std::nullopt;
    }
    if (!isDecision(request)) {
        log_(request.text);
        return previous_ ? previous_(request) : Dialogs::keyAnswer(request, false);
    }
    if (previous_) return previous_(request);
    if (operatorPresent()) return std::nullopt;
    const DialogAnswer answer = Dialogs::keyAnswer(request, true);
    log_(
        QStringLiteral("No operator to answer, taken as %1: %2")
            .arg(answerName(request, answer), request.text.isEmpty() ? request.caption : request.text));
    closeWaitingWindow();
    return answer;
}

void UnattendedDialogs::start(QTimer& timer)
{
    if (withoutOperator()) timer.setInterval(0);
    timer.start();
}

bool UnattendedDialogs::waitForOperator(QWidget& window, const QString& findings)
{
    if (!installed) return true;
    installed->log_(findings);
    if (operatorPresent()) return true;
    installed->closeWhenIdle(window);
    return false;
}

void UnattendedDialogs::closeWaitingWindow()
{
    modalWindows_.removeIf([](const QPointer<QWidget>& window) { return window.isNull(); });
    QPointer<QWidget> window;
    for (const QPointer<QWidget>& shown : modalWindows_)
        if (shown->isVisible()) window = shown;
    if (window) closeWhenIdle(*window);
}

void UnattendedDialogs::closeWhenIdle(QWidget& window)
{
    if (window.findChild<QTimer*>(kCloserName, Qt::FindDirectChildrenOnly)) return;
    log_(
        QStringLiteral("The window \"%1\" waits for an operator: it is closed.").arg(window.windowTitle()));
    // The window finishes what it is doing first; a busy window refuses to close.
    auto* closer = new QTimer(&window);
    closer->setObjectName(kCloserName);
    closer->setInterval(0);
    QObject::connect(closer, &QTimer::timeout, &window, [window = &window, closer] {
        closer->setInterval(100);
        if (window->isVisible())
            FormWidgets::closeToolWindow(*window);
        else
            closer->deleteLater();
    });
    closer->start();
}

#include "DialogRecorder.h"

#include <QDialog>
#include <QTimer>

DialogRecorder::DialogRecorder()
{
    previous_ = Dialogs::setResponder([this](const DialogRequest& request) { return answer(request); });
}

DialogRecorder::~DialogRecorder()
{
    Dialogs::setResponder(std::move(previous_));
}

void DialogRecorder::queue(TModalResult result, const QString& text)
{
    pending_.push_back([result, text](const DialogRequest&) { return DialogAnswer{result, text}; });
}

void DialogRecorder::queue(Handler handler)
{
    pending_.push_back(std::move(handler));
}

void DialogRecorder::queueShow(int timeoutMs)
{
    pending_.push_back([this, timeoutMs](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* dialog = qobject_cast<QDialog*>(request.window.data());
        if (!dialog) return Dialogs::keyAnswer(request, false);
        QTimer::singleShot(timeoutMs, dialog, [this, dialog] {
            if (dialog->isVisible()) {
                ++timeouts_;
                dialog->done(mrCancel);
            }
        });
        return std::nullopt;
    });
}

QStringList DialogRecorder::texts() const
{
    QStringList texts;
    for (const DialogRequest& request : requests_)
        texts << (request.text.isEmpty() ? request.caption : request.text);
    return texts;
}

std::optional<DialogAnswer> DialogRecorder::answer(const DialogRequest& request)
{
    requests_ << request;
    if (pending_.empty()) return Dialogs::keyAnswer(request, false);
    const Handler handler = std::move(pending_.front());
    pending_.pop_front();
    return handler(request);
}

#include "DialogRecorder.h"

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

QStringList DialogRecorder::texts() const
{
    QStringList texts;
    for (const DialogRequest& request : requests_)
        texts << (request.text.isEmpty() ? request.caption : request.text);
    return texts;
}

DialogAnswer DialogRecorder::answer(const DialogRequest& request)
{
    requests_ << request;
    if (pending_.empty()) return Dialogs::keyAnswer(request, false);
    const Handler handler = std::move(pending_.front());
    pending_.pop_front();
    return handler(request);
}

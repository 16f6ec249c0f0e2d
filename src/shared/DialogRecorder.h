#pragma once

#include "Dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

// Records every dialog request and answers it without showing a window. Tests install
// one for their duration; it puts the previous responder back when it goes.
class DialogRecorder
{
public:
    // Answers a request; nothing shows the window for real.
    using Handler = std::function<std::optional<DialogAnswer>(const DialogRequest&)>;

    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    // Answers for the coming requests, in order. Requests beyond the queued answers get
    // the answer of the Enter key (an unfilled modal window is cancelled).
    void queue(TModalResult result, const QString& text = {});
    // A handler for the next request, for example one that fills in a modal window and
    // presses its button.
    void queue(Handler handler);
    // The next modal window is shown for real and its modal loop runs, for windows that do
    // their work and close by themselves. One still open after `timeoutMs` is cancelled so
    // that nothing hangs; timeouts() counts those.
    void queueShow(int timeoutMs = 10000);

    int timeouts() const { return timeouts_; }

    const QList<DialogRequest>& requests() const { return requests_; }
    // The texts of the requests so far (messages, prompts, or the captions of windows).
    QStringList texts() const;

private:
    std::optional<DialogAnswer> answer(const DialogRequest& request);

    QList<DialogRequest> requests_;
    std::deque<Handler> pending_;
    DialogResponder previous_;
    int timeouts_ = 0;
};

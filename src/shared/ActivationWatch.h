#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs a window's activation handler each time the window becomes the active one: a
// child of the main window's area through its frame, a window of its own through its
// activation; once, too, after the window is first shown. The handler runs queued, never
// inside itself (a message it shows activates the window again when it closes).
class ActivationWatch : public QObject
{
    Q_OBJECT

public:
    ActivationWatch(QWidget& window, std::function<void()> onActivate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();

    QWidget& window_;
    std::function<void()> onActivate_;
    bool watchingFrame_ = false;
    bool running_ = false;
};

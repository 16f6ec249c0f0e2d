#pragma once

#include "Dialogs.h"

#include <QDir>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QDialog;
class QMdiArea;
class GalleryWatchdog;

// Every window of a program at its default size, filled as its first show fills it: one
// picture per window and per page of its tabs, and one index line per window: its class
// and "ok", or "FAILED:" and why. It works as an operator does: it opens each window from
// its menu entry or button, lets the program show its modal windows and messages for
// real, takes their pictures and closes them again.
class Gallery
{
public:
    // A window and how an operator opens it.
    struct Window
    {
        QString name; // the window's class, as the index names it
        std::function<void()> open;
        // Further states of the opened window that its tabs do not reach: each is shown
        // by the step, which then calls picture() with its name.
        std::function<void(QWidget& window)> pages = {};
    };

    // Pictures go into `folder`; the index lines into `indexFile` of it.
    Gallery(const QString& folder, const QString& indexFile);
    ~Gallery();
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    // A program folder (ZORV_HOME) with the demo's sample files, fresh copies of the demo
    // databases and the embedded driver; the reason when they cannot be had.
    QString prepareDemo();
    QString home() const { return home_.path(); }

    // The program's main window: it stays open while the others come and go.
    void setFrame(QWidget* frame, QMdiArea* area);
    // What an operator does in a modal window of the class once its picture is taken
    // (the logon dialog is filled in and connected); other modal windows are cancelled.
    void answerModal(const QString& className, std::function<void(QDialog&)> answer);

    // The file an operator chooses in the next file dialog; the others are cancelled.
    void answerFile(const QString& path);

    // Opens the window as an operator does, takes its pictures and closes what opened.
    void show(const Window& window);
    // Takes pictures of a further state of the window being shown, its tabs' pages too.
    void picture(QWidget& window, const QString& state);
    // Lets queued work run: fits, first fills, short timers.
    static void settle(int milliseconds = 300);
    // Lets the window work until the condition holds (its threads report back), at most
    // half a minute; whether it held.
    static bool waitFor(const std::function<bool()>& done);

    // Some window failed.
    bool failed() const { return failed_; }

private:
    std::optional<DialogAnswer> respond(const DialogRequest& request);
    void takeModal(const DialogRequest& request);
    void takeWindow(QWidget& window, bool message);
    void takeTabs(QWidget& within, QWidget& window, const QString& name);
    void save(QWidget& window, const QString& name);
    void seen(const QString& className, const QString& status);
    bool isSeen(const QString& className) const;
    QList<QWidget*> openWindows() const;
    void closeNewWindows(const QList<QWidget*>& before);
    void writeIndex();

    QDir folder_;
    QString indexPath_;
    QTemporaryDir home_;
    DialogResponder previous_;
    QPointer<QWidget> frame_;
    QPointer<QMdiArea> area_;
    QString current_;    // the entry being shown
    int pictures_ = 0;   // pictures of its windows
    QStringList errors_; // the error messages it showed
    QStringList messages_;
    QStringList names_;                              // the pictures written
    std::vector<std::pair<QString, QString>> index_; // class, status
    std::vector<std::pair<QString, std::function<void(QDialog&)>>> answers_;
    QStringList files_; // chosen in the coming file dialogs
    bool closing_ = false;
    bool failed_ = false;
    std::unique_ptr<GalleryWatchdog> watchdog_;
};

/*
 * Drives a program's windows one entry at a time and writes their pictures and an index of
 * results. show() opens an entry, pictures what is new on the screen and closes it again. A modal
 * window blocks that opening step, so respond() queues takeModal(), which pictures and answers the
 * window from inside its own event loop. errors_, messages_ and pictures_ belong to the current
 * entry, while index_ and names_ last the whole run. A watchdog thread ends the process when an
 * entry takes too long.
 */
#include "Gallery.h"

#include "DemoDatabases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

// Ends a gallery whose window does not come back within its time: the index says which,
// and the run fails rather than waits.
class GalleryWatchdog
{
public:
    // The thread starts here and reads the other fields at once, so thread_ has to stay the last
    // member declared: members are built in that order.
    explicit GalleryWatchdog(std::function<void(const QString&)> onHang)
        : onHang_(std::move(onHang)), thread_([this] { watch(); })
    {
    }
    ~GalleryWatchdog()
    {
        {
            // Set under the mutex so that the flag cannot change between the check in watch() and
            // its wait, where the notification would be lost.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    void arm(const QString& name)
    {
        std::lock_guard lock(mutex_);
        name_ = name;
        deadline_ = std::chrono::steady_clock::now() + kLimit;
        armed_ = true;
        changed_.notify_all();
    }
    void disarm()
    {
        // No wake-up is needed: the thread sleeps on to the old deadline, finds armed_ false and
        // then waits without a limit.
        std::lock_guard lock(mutex_);
        armed_ = false;
    }

private:
    static constexpr std::chrono::seconds kLimit{120};

    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (!armed_) {
                changed_.wait(lock);
                continue;
            }
            // A wake-up by arm() only restarts the wait with the new deadline. After a timeout the
            // state is read again, because the entry may have ended, or another begun, while the
            // thread was getting the mutex back.
            if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ && !stopping_ &&
                std::chrono::steady_clock::now() >= deadline_) {
                // Runs on the watchdog's own thread, with the mutex held. _Exit then ends the
                // process with code 3 without running destructors, so the streams are flushed
                // first.
                onHang_(name_);
                std::fflush(nullptr);
                std::_Exit(3);
            }
        }
    }

    std::function<void(const QString&)> onHang_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QString name_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

namespace {

QString classOf(const QWidget& window)
{
    return QString::fromLatin1(window.metaObject()->className()).section(QStringLiteral("::"), -1);
}

// A page's caption as part of a file name.
QString fileWord(QString caption)
{
    // The mnemonic mark goes first, or it could split a word: "Server &Settings (all)" becomes
    // "Server_Settings_all_" and then loses the underscore at its end.
    caption.remove(u'&');
    caption.replace(
        QRegularExpression(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption),
        QStringLiteral("_"));
    return caption.remove(QRegularExpression(QStringLiteral("^_+|_+$")));
}

// The window as the operator sees it: a child of a frame's area with its own frame.
QWidget& framed(QWidget& window)
{
    if (auto* child = qobject_cast<QMdiSubWindow*>(window.parentWidget())) return *child;
    return window;
}

// The tab widgets of a part of a window that no other tab widget of that part holds.
QList<QTabWidget*> outermostTabs(QWidget& within)
{
    QList<QTabWidget*> found;
    for (QTabWidget* tabs : within.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&within)) continue;
        bool nested = false;
        for (QWidget* up = tabs->parentWidget(); up && up != &within; up = up->parentWidget())
            nested = nested || qobject_cast<QTabWidget*>(up);
        if (!nested) found << tabs;
    }
    return found;
}

bool isMessage(const DialogRequest& request)
{
    return request.kind == DialogKind::MessageDialog || request.kind == DialogKind::MessageBox ||
           request.kind == DialogKind::ErrorBox;
}

} // namespace

Gallery::Gallery(const QString& folder, const QString& indexFile)
    : folder_(folder), indexPath_(QDir(folder).filePath(indexFile))
{
    QDir().mkpath(folder);
    previous_ = Dialogs::setResponder([this](const DialogRequest& request) { return respond(request); });
    watchdog_ = std::make_unique<GalleryWatchdog>([this](const QString& name) {
        seen(name, QStringLiteral("FAILED: it did not come back within two minutes"));
        writeIndex();
    });
}

Gallery::~Gallery()
{
    // The watchdog goes first: its thread may call seen() and writeIndex() on this object, and its
    // destructor joins it.
    watchdog_.reset();
    Dialogs::setResponder(previous_);
}

QString Gallery::prepareDemo()
{
    if (!home_.isValid()) return QStringLiteral("no program folder: %1").arg(home_.errorString());
    qputenv("ZORV_HOME", home_.path().toUtf8());
    // The saved logon and the other user settings stay in the program folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home_.path());
    DemoDatabases::copyDemoFiles(home_.path());
    return DemoDatabases::prepare();
}

void Gallery::setFrame(QWidget* frame, QMdiArea* area)
{
    frame_ = frame;
    area_ = area;
}

void Gallery::answerModal(const QString& className, std::function<void(QDialog&)> answer)
{
    answers_.emplace_back(className, std::move(answer));
}

void Gallery::answerFile(const QString& path)
{
    files_ << path;
}

bool Gallery::waitFor(const std::function<bool()>& done)
{
    for (int waited = 0; waited < 30000; waited += 50) {
        if (done()) return true;
        settle(50);
    }
    return done();
}

void Gallery::settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
}

// An answer returned here stands in for the dialog; nullopt lets the program show it, and the
// queued takeModal() ends it. The timer's lambda copies the request because it runs after this
// call has returned.
std::optional<DialogAnswer> Gallery::respond(const DialogRequest& request)
{
    const bool message = isMessage(request);
    if (message && (request.kind == DialogKind::ErrorBox || request.type == mtError)) errors_ << request.text;
    if (message) messages_ << request.text;
    // By now show() has judged the entry, and it clears the recorded texts at the next one, so an
    // error box raised on closing does not count as a failure.
    if (closing_) {
        // Leaving a window: whatever it would keep is not kept.
        if (message && request.buttons.contains(mbNo)) return DialogAnswer{mrNo, {}};
        return Dialogs::keyAnswer(request, true);
    }
    const bool file = request.kind == DialogKind::OpenFile || request.kind == DialogKind::SaveFile ||
                      request.kind == DialogKind::SelectFolder;
    if (file && !files_.isEmpty()) return DialogAnswer{mrOk, files_.takeFirst()};
    if (!message && (request.kind != DialogKind::ModalWindow || !request.window))
        return Dialogs::keyAnswer(request, true); // other files, folders and typed values: cancelled
    // Shown for real: once its modal loop runs, the picture is taken and the window answered.
    QTimer::singleShot(0, qApp, [this, request] { takeModal(request); });
    return std::nullopt;
}

void Gallery::takeModal(const DialogRequest& request)
{
    QWidget* shown = request.window ? request.window.data() : QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(shown);
    if (!dialog) return;
    settle();
    // A window of another class than the entry's is pictured only until it has an index line: a
    // logon dialog seen before is just answered.
    if (isMessage(request) || classOf(*dialog) == current_ || !isSeen(classOf(*dialog)))
        takeWindow(*dialog, isMessage(request));
    for (const auto& [className, answer] : answers_)
        if (className == classOf(*dialog) && dialog->isVisible()) answer(*dialog);
    if (!dialog->isVisible()) return;
    // The dialog has to end here, or its modal loop would hold show() until the watchdog fires. A
    // message box goes through its escape button, so the program sees that button clicked; others
    // end with the result of a cancel.
    if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->escapeButton())
        box->escapeButton()->click();
    else
        dialog->done(Dialogs::keyAnswer(request, true).result);
}

void Gallery::takeWindow(QWidget& window, bool message)
{
    // A message is named after the window that showed it.
    const QString name = message ? current_ + QStringLiteral("-message") : classOf(window);
    // A message adds neither to the count nor to the index, so an entry that only showed a message
    // is still one that opened no window.
    if (!message) {
        ++pictures_;
        seen(name, QStringLiteral("ok"));
    }
    save(window, name);
    takeTabs(window, window, name);
}

void Gallery::takeTabs(QWidget& within, QWidget& window, const QString& name)
{
    for (QTabWidget* tabs : outermostTabs(within)) {
        const int start = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (!tabs->isTabEnabled(page) || !tabs->isTabVisible(page)) continue;
            const QString pageName = name + u'-' + fileWord(tabs->tabText(page));
            // The page open at the start is already in the caller's picture, so it gets none of
            // its own, but its inner tabs are still walked. Names grow with each level, as in
            // TfmMon-Server_Settings.
            if (page != start) {
                tabs->setCurrentIndex(page);
                settle();
                save(window, pageName);
            }
            takeTabs(*tabs->widget(page), window, pageName);
        }
        tabs->setCurrentIndex(start);
    }
}

void Gallery::picture(QWidget& window, const QString& state)
{
    settle();
    const QString name = classOf(window) + u'-' + fileWord(state);
    save(window, name);
    takeTabs(window, window, name);
}

void Gallery::save(QWidget& window, const QString& name)
{
    QString unique = name;
    // A name already used gets a number from 2 up: TfmX, TfmX-2, TfmX-3. Only this run's names
    // count; files of an earlier run are overwritten.
    for (int n = 2; names_.contains(unique); ++n)
        unique = name + u'-' + QString::number(n);
    names_ << unique;
    framed(window).grab().save(folder_.filePath(unique + QStringLiteral(".png")));
}

bool Gallery::isSeen(const QString& className) const
{
    return std::any_of(index_.begin(), index_.end(),
                       [&](const auto& line) { return line.first == className; });
}

void Gallery::seen(const QString& className, const QString& status)
{
    // The first line for a class keeps its place. A later failure replaces its status, but a later
    // "ok" does not clear a failure.
    for (auto& [name, old] : index_)
        if (name == className) {
            if (!status.startsWith(QStringLiteral("ok"))) old = status;
            return;
        }
    index_.emplace_back(className, status);
}

QList<QWidget*> Gallery::openWindows() const
{
    QList<QWidget*> windows;
    if (area_)
        for (QMdiSubWindow* child : area_->subWindowList())
            if (child->widget() && child->isVisible()) windows << child->widget();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog)) windows << window;
    }
    return windows;
}

void Gallery::closeNewWindows(const QList<QWidget*>& before)
{
    closing_ = true;
    // The frame is new in its own first entry and yet must stay, hence the extra test. closing_
    // covers the settling too, for questions that come late.
    for (QWidget* window : openWindows())
        if (!before.contains(window) && window != frame_) framed(*window).close();
    settle(100);
    closing_ = false;
}

void Gallery::show(const Window& window)
{
    current_ = window.name;
    pictures_ = 0;
    errors_.clear();
    messages_.clear();
    watchdog_->arm(window.name);
    std::fprintf(stderr, "gallery: %s\n", qPrintable(window.name));
    // Taken before the opening step, because whatever is missing from this list later counts as
    // opened by the entry.
    const QList<QWidget*> before = openWindows();
    QString failure;
    try {
        // A modal window is pictured and closed before open() returns, and pictures_ has counted
        // it by then.
        window.open();
        settle();
        for (QWidget* opened : openWindows()) {
            // A window opened on the way to this one was pictured in its own entry.
            if (before.contains(opened) || (classOf(*opened) != window.name && isSeen(classOf(*opened))))
                continue;
            takeWindow(*opened, false);
            if (window.pages && classOf(*opened) == window.name) window.pages(*opened);
        }
    } catch (const std::exception& error) {
        failure = QStringLiteral("an error reached the gallery: %1").arg(QString::fromUtf8(error.what()));
    }
    // The first reason found stands: an exception, then the error messages, then that no window
    // was pictured.
    if (failure.isEmpty() && !errors_.isEmpty())
        failure = QStringLiteral("it showed: ") + errors_.join(" | ");
    if (failure.isEmpty() && pictures_ == 0)
        failure = messages_.isEmpty() ? QStringLiteral("no window opened")
                                      : QStringLiteral("no window opened; it said: ") + messages_.join(" | ");
    closeNewWindows(before);
    // Disarmed only after the closing, so that a window that hangs while it closes is caught too.
    watchdog_->disarm();
    if (!failure.isEmpty()) {
        failure.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        failed_ = true;
        seen(window.name, QStringLiteral("FAILED: ") + failure);
    } else {
        seen(window.name, QStringLiteral("ok"));
    }
    // Written after each entry, so that a run cut short keeps the results so far.
    writeIndex();
}

void Gallery::writeIndex()
{
    QFile file(indexPath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
    for (const auto& [name, status] : index_)
        file.write((name + u' ' + status + u'\n').toUtf8());
}

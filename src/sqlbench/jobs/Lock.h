#pragma once

#include "LockHistoryPage.h"

#include <QString>
#include <QWidget>
#include <utility>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TLockParamPage;
class TOracleDataSet;
class TOracleQuery;
class TServerJobHeader;
class TThemedDBGrid;
class TdmUsers;

namespace LockConsole {

// A question with Yes and No, true for Yes, and a notice with Yes only; in the program's
// message dialog when it speaks Slovenian, else in the platform's.
bool AskYesNo(const QString& text);
void ShowNotice(const QString& text);

// Sets the captions of the named labels and buttons of a window.
void setCaption(QWidget& window, const char* name, const QString& caption);

template <std::size_t N> void setCaptions(QWidget& window, const std::pair<const char*, const char*> (&captions)[N])
{
    for (const auto& [name, caption] : captions)
        setCaption(window, name, QString::fromUtf8(caption));
}

} // namespace LockConsole

// The locking console: the semaphore server's job, the current semaphores or alarms with
// their counts per connection and the erasure of one connection's locks, the lock history
// (its own page), the locking parameters with job_queue_processes, and a results page.
// Up to Oracle 18 the semaphore server is a DBMS_JOB job.
class TfmLock : public QWidget
{
    Q_OBJECT

public:
    explicit TfmLock(QWidget* parent = nullptr);

    // Removes the semaphore server's job by force and logs it.
    virtual void StopJob(const QString& SurnameName, const QString& Reason);

    void FormShow();
    void FormActivate();
    void btRefreshClick();
    void RefreshSemAlm();
    void btListClick();
    void btCloseConnClick();
    void btCheckResultsClick();
    void rbAlarmClick();
    void rbSemaphorClick();
    void pcListChange();
    void btStopJobClick();
    void btJobRefreshClick();
    void btNazajClick();
    void btExitClick();

    TServerJobHeader* paJob = nullptr;
    QTabWidget* pcList = nullptr;
    QWidget* tabList = nullptr;
    TLockHistoryPage* tabHist = nullptr;
    TLockParamPage* tabParam = nullptr;
    QWidget* tabMemo = nullptr;
    QWidget* p_lastTab = nullptr;

    QLineEdit* edConn = nullptr;
    QLabel* laUpor = nullptr;
    QLineEdit* edUpor = nullptr;
    QLineEdit* edTip = nullptr;
    QLineEdit* edContent = nullptr;
    QRadioButton* rbSemaphor = nullptr;
    QRadioButton* rbAlarm = nullptr;
    TThemedDBGrid* dbgList = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btList = nullptr;
    QPushButton* btCloseConn = nullptr;
    QLabel* laVseh = nullptr;
    QPushButton* btCheckResults = nullptr;
    QPushButton* btExit = nullptr;
    QPlainTextEdit* meTmp = nullptr;
    QPushButton* btNazaj = nullptr;
    TdmUsers* FdmUsers = nullptr;

    TOracleDataSet* quList = nullptr;
    TOracleDataSet* quZorv_alm = nullptr;
    TOracleQuery* quConnStevilo = nullptr;
    TOracleQuery* quPrepSem = nullptr;
    TOracleQuery* quPrepAlm = nullptr;
    TOracleQuery* quCloseConn = nullptr;
    TOracleQuery* quVseh = nullptr;

protected:
    // The console of the scheduler's lock job (above Oracle 18).
    TfmLock(QWidget* parent, bool scheduler);
    void showEvent(QShowEvent* event) override;

private:
    void buildQueries();
    QWidget* buildCurrentActions();
    QWidget* buildResults();
    void SetLanguage();
    void showResults(const QStringList& lines, TLockHistoryPage::Back back);
};

// The locking console above Oracle 18: the semaphore server is the scheduler job
// ZARN.LOCK_JOB.
class TfmLockOra19 : public TfmLock
{
    Q_OBJECT

public:
    explicit TfmLockOra19(QWidget* parent = nullptr);

    void StopJob(const QString& SurnameName, const QString& Reason) override;
};

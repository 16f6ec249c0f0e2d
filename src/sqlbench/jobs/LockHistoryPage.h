#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;

// The locking console's page "Action history" over the lock log ZORV_UTIL.ZORV_LOCK: the
// filtered log, its print text, the locks it leaves open, the requests per minute, and
// the removal of old or all log rows. Its texts go to the console's results page.
class TLockHistoryPage : public QWidget
{
    Q_OBJECT

public:
    // Which page "Back" on the results page returns to after a text.
    enum class Back
    {
        Unchanged,
        CurrentActions,
        History,
    };

    explicit TLockHistoryPage(QWidget* parent = nullptr);

    // Today's date and the time of the latest requests into the date and time boxes.
    void FormShow();
    void btLRefreshClick();
    void rbLSemaphorClick();
    void rbLAlarmClick();
    void dbgLogDblClick();
    void spPrintClick();
    void btListOpenClick();
    void btDetStatClick();
    void btLogDeleteClick();
    void btTruncateTableClick();
    void SetLanguage(bool slovenian);

    QRadioButton* rbLSemaphor = nullptr;
    QRadioButton* rbLAlarm = nullptr;
    QStackedWidget* pcCodes = nullptr;
    QCheckBox *cbLock = nullptr, *cbUnlock = nullptr, *cbUnlockI = nullptr, *cbUnlockAll = nullptr,
              *cbCheck = nullptr, *cbShow = nullptr, *cbEnd = nullptr;
    QCheckBox *cbAInterest = nullptr, *cbADelete = nullptr, *cbAEnable = nullptr, *cbADisable = nullptr,
              *cbAShow = nullptr, *cbANotify = nullptr;
    QLineEdit *edLConn = nullptr, *edLType = nullptr, *edLValue = nullptr, *edLTraja = nullptr, *edLDate = nullptr,
              *edTimeFrom = nullptr, *edTimeTo = nullptr, *edLUser = nullptr;
    QPushButton* btLRefresh = nullptr;
    QPushButton* spPrint = nullptr;
    TThemedDBGrid* dbgLog = nullptr;
    QLineEdit* edDateDelete = nullptr;
    QPushButton* btLogDelete = nullptr;
    QPushButton* btTruncateTable = nullptr;
    QPushButton* btListOpen = nullptr;
    QLineEdit *edDatum = nullptr, *edNr = nullptr, *edOdUra = nullptr, *edOdMin = nullptr, *edDoUra = nullptr,
              *edDoMin = nullptr;
    QRadioButton* rbVecje = nullptr;
    QRadioButton* rbManjse = nullptr;
    QCheckBox* cbSemaphor = nullptr;
    QCheckBox* cbAlarm = nullptr;
    QPushButton* btDetStat = nullptr;

    TOracleDataSet* quLog = nullptr;
    TOracleQuery* quLastLock = nullptr;
    TOracleQuery* quDetStat = nullptr;
    TOracleQuery* quDeleteLog = nullptr;
    TOracleQuery* quTruncate = nullptr;

    QString nizPrepare;
    QString nizWrongDate;

signals:
    void resultsReady(const QStringList& lines, TLockHistoryPage::Back back);

private:
    QWidget* buildFilters();
    QWidget* buildRightPanel();
    void buildQueries();
    void FindLastLockTime();
    QString codeList() const;
    bool prepared();
};

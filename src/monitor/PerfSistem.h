/*
 * Declares a widget whose pages keep their edit boxes, queries and grids as public pointers that
 * start out null. For the SQL area, buildSqlAreaPage creates them, so the handlers of that page
 * need it to have run first. A refresh carries the filter boxes into quSQLArea, fullSqlText reads
 * the dataset's current row, and showCurrentSqlText puts the result into meText. The report and
 * clipboard buttons then work on what the refresh left behind. The monitor is held by reference
 * and supplies the database session and the folder for saving.
 */
#pragma once

#include "StatisticList.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;
class TfmMonitor;

// "PERFORMANCE  MONITOR": the sessions ordered by one statistic of the current statistic
// list with their shares, the shared SQL area with its report file, the objects that hold
// many buffers of the buffer cache, and the sessions' PGA memory.
class TfmPerfSistem : public QWidget
{
    Q_OBJECT

public:
    explicit TfmPerfSistem(TfmMonitor& monitor, QWidget* parent = nullptr);

    TfmMonitor& monitor() const { return monitor_; }

    // The list text and comment of a statistic list file.
    StatisticList::Contents readStatistics(const QString& folder, const QString& fileName) const;
    // nizStat, nizKomentar and the order box from the current list file.
    void readStat();

    void btSessionClick();
    void spLoadStatClick();
    // Also writes corrected values back into some filter boxes, so a caller sees the limits the
    // query really used.
    void btSqlAreaRefreshClick();
    // Moves the dataset's cursor through all rows while it collects the report and leaves it on
    // the first row.
    void SpeedButton1Click();
    void spFirstClick();
    void spClipboardClick();
    void btRefreshBlockBuffersClick();
    void btPgaRefreshClick();
    // The full text of the current SQL-area row.
    QString fullSqlText();

    QString nizStat = QStringLiteral(",");
    QString nizKomentar;

    QTabWidget* pcPerf = nullptr;
    QWidget* tabSession = nullptr;
    QWidget* tabSqlArea = nullptr;
    QWidget* tabBlockBuffers = nullptr;
    QWidget* tabPGA = nullptr;
    QWidget* tabEmpty = nullptr;

    // Session
    QLineEdit* edUpor = nullptr;
    QLineEdit* edOSUpor = nullptr;
    QLineEdit* edProg = nullptr;
    QLineEdit* edProcent = nullptr;
    QComboBox* cbOrder = nullptr;
    QPushButton* btSession = nullptr;
    QToolButton* spLoadStat = nullptr;
    QWidget* paSummary = nullptr;
    QLineEdit* edProcentSum = nullptr;
    TOracleDataSet* quSession = nullptr;
    TOracleDataSet* quSessInfo = nullptr;
    TOracleDataSet* quAllSessInfo = nullptr;
    TOracleDataSet* quPartSession = nullptr;
    TThemedDBGrid* sbgSession = nullptr;
    TThemedDBGrid* dbgAllSessInfo = nullptr;
    TThemedDBGrid* dbgSum = nullptr;
    QLineEdit* edBlockGets = nullptr;
    QLineEdit* edConsistentGets = nullptr;
    QLineEdit* edPhysicalReads = nullptr;
    QLineEdit* edBlockChanges = nullptr;
    QLineEdit* edConsistentChanges = nullptr;
    QLineEdit* edLogonTime = nullptr;

    // SQL area
    QLineEdit* edSqlAreaText = nullptr;
    // Lower and upper bound of the executions, both inclusive because the query uses between; a
    // refresh overwrites both with the parsed numbers.
    QLineEdit* edExecOD = nullptr;
    QLineEdit* edExecDo = nullptr;
    QLineEdit* edSqlAreaProc = nullptr;
    QLineEdit* edRPerExec = nullptr;
    QComboBox* cbSort = nullptr;
    QCheckBox* cbAll = nullptr;
    QPushButton* btSqlAreaRefresh = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* spFirst = nullptr;
    QToolButton* spClipboard = nullptr;
    // The last line of its SQL is replaced on each refresh, so lines must not be added or removed
    // without adjusting the index used there.
    TOracleDataSet* quSQLArea = nullptr;
    // This query and quCelTextNL read the pieces of one statement by its hash value; fullSqlText
    // joins the two results.
    TOracleQuery* quCelText = nullptr;
    TOracleQuery* quCelTextNL = nullptr;
    TOracleQuery* quFirst = nullptr;
    TThemedDBGrid* dbgSQLArea = nullptr;
    QPlainTextEdit* meText = nullptr;

    // DB_BLOCK_BUFFERS
    QLineEdit* edFaktor = nullptr;
    QLineEdit* edOwner = nullptr;
    QLineEdit* edDBBlockBuffers = nullptr;
    QLineEdit* edDBBlockSize = nullptr;
    QPushButton* btRefreshBlockBuffers = nullptr;
    TOracleDataSet* quBlock = nullptr;
    TThemedDBGrid* dbgBlock = nullptr;

    // PGA
    QLineEdit* edMB = nullptr;
    QPushButton* btPgaRefresh = nullptr;
    QLineEdit* edNadStev = nullptr;
    QLineEdit* edNadSum = nullptr;
    QLineEdit* edPGAAll = nullptr;
    QLineEdit* edPrijavljeni = nullptr;
    QWidget* paPGAStat = nullptr;
    QLineEdit* edPGAagg = nullptr;
    QLineEdit* edPGAAuto = nullptr;
    QLineEdit* edPGAmax = nullptr;
    TOracleDataSet* quPGAMax = nullptr;
    TOracleQuery* quPGAAll = nullptr;
    TOracleQuery* quPGAstat = nullptr;
    TThemedDBGrid* dbgPGAMax = nullptr;

    QString changeFilterState() const { return cChangeFilter; }

private:
    QWidget* buildSessionPage();
    QWidget* buildSqlAreaPage();
    QWidget* buildBlockBuffersPage();
    QWidget* buildPgaPage();
    void pcPerfChange(int index);
    void filterChanged();
    void showSessionDetails();
    // Follows the dataset's current row, so it has to run after the row has changed, not before.
    void showCurrentSqlText();
    QString currentSid() const;
    qlonglong parameterValue(const QString& name);

    // A reference, not owned: the monitor must outlive this widget.
    TfmMonitor& monitor_;
    QString cChangeFilter = QStringLiteral("0");
    qlonglong nDBBlockBuffers = 100;
    qlonglong nDBBlockSize = 0;
};

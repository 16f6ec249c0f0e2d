#pragma once

#include "LoginLogGrid.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TOracleQuery;

// The business application's login log: who logged on from which station with which
// module, and how the session ended; row by row or summed per user or per station, and
// the users inactive since a date. It checks the sessions the log shows as logged on
// against the database and marks those that are gone as logged out by force.
class TfmShowLog : public QWidget
{
    Q_OBJECT

public:
    explicit TfmShowLog(QWidget* parent = nullptr);

    void btShowClick();
    void btCheckClick();
    void btCloseClick();
    // A click on a grid row (counted from 0) of a session still logged on checks it.
    void sgTerminateClick(int row);
    // A click on the empty inactivity box proposes the date a year ago.
    void edDolgoClick();

    // The session of the grid row (counted from 0) still exists.
    bool IsStillConnected(int row);

    QLineEdit* edIpl = nullptr;
    QCheckBox* cbUser = nullptr;
    QLineEdit* edPostaja = nullptr;
    QCheckBox* cbPostaja = nullptr;
    QLineEdit* edModul = nullptr;
    QLineEdit* edDatum = nullptr;
    QCheckBox* cbEQ = nullptr;
    QComboBox* cbSort = nullptr;
    QLineEdit* edDolgo = nullptr;
    QRadioButton* rbX = nullptr;
    QRadioButton* rbK = nullptr;
    QRadioButton* rbO = nullptr;
    QRadioButton* rbP = nullptr;
    QRadioButton* rbVsi = nullptr;
    QPushButton* btShow = nullptr;
    QPushButton* btCheck = nullptr;
    QPushButton* btClose = nullptr;
    QTableWidget* sgTerminate = nullptr;

    TOracleQuery* quProc = nullptr;
    TOracleQuery* cursorQuery = nullptr;
    TOracleQuery* quJeLogiran = nullptr;
    TOracleQuery* quLogOut = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void SetLanguage();
    // Reads the log with the status and mode and fills the grid.
    void showLog(const QString& status, LoginLogGrid::Mode mode);
    QList<LoginLogGrid::LogRow> readLog(const QString& status);
    void fillGrid(const LoginLogGrid::Grid& grid);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    QString nNoConnection;
};

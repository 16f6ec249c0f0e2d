#pragma once

#include "OraTypes.h"
#include "SistemTab.h"

#include <vector>

class QLineEdit;
class QPlainTextEdit;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;

// "Seje": the sessions of the instance with filters, their input and output and
// statistics or their current statement, and the kill, trace and trace-file actions.
class SessionsTab : public SistemTab
{
    Q_OBJECT

public:
    explicit SessionsTab(TfmSistem& sistem);

    void refresh() override;
    void leave() override;

    void cbAktivniClick();
    // A click on a column title sorts by its column and keeps that as the session order.
    void sbgSessionTitleClick(int column);
    void sbgSessionDblClick();
    void btPrekiniClick();
    // "&Začni" and "&Ustavi".
    void setSessionTrace(bool on);
    void btAnalizirajClick();

    // The ORDER BY column of a session order setting: the setting when it names a column of
    // the list, else SID.
    QString orderColumn(const QString& setting) const;

    TOracleDataSet* quSession = nullptr;
    TThemedDBGrid* sbgSession = nullptr;
    TOracleDataSet* quSessIO = nullptr;
    TOracleDataSet* quSesStat = nullptr;
    TThemedDBGrid* dbgSesStat = nullptr;
    TOracleQuery* quSQL = nullptr;
    QWidget* paStatistics = nullptr;
    QLineEdit* edBlockGets = nullptr;
    QLineEdit* edConsistentGets = nullptr;
    QLineEdit* edPhysicalReads = nullptr;
    QLineEdit* edBlockChanges = nullptr;
    QLineEdit* edConsistentChanges = nullptr;
    QPlainTextEdit* meSQL = nullptr;
    QLineEdit* edUpor = nullptr;
    QLineEdit* edUporOS = nullptr;
    QLineEdit* edProg = nullptr;
    QCheckBox* cbAktivni = nullptr;
    QCheckBox* cbTakoj = nullptr;
    QCheckBox* cbPrikazUserja = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btPrekini = nullptr;
    QPushButton* btZacni = nullptr;
    QPushButton* btUstavi = nullptr;
    QPushButton* btAnaliziraj = nullptr;

private:
    void sessionChanged();
    void reopenStatistics(qlonglong sid);
    // The marked rows, or the current row when none is marked.
    std::vector<TBookmark> selection() const;
};

#pragma once

#include "MasterDetailText.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TOracleDataSet;
class TThemedDBGrid;

// Browses up to three linked queries: a master query whose text may hold up to three
// variables filled in at the bottom, and two detail levels that show the rows of the
// current row of an earlier level through that level's table's primary key. Definitions
// are saved to and loaded from *.mdq files; rows of a query that selects ROWID are edited
// and the changes of all levels committed together.
class TfmMasterDetail : public QWidget
{
    Q_OBJECT

public:
    explicit TfmMasterDetail(QWidget* parent = nullptr);

    // --- handlers
    void tbD1Click() { OpenLevelDefinition(1); }
    void tbD2Click();
    void tbD3Click();
    void tbGridClick();
    void tbLoadClick();
    void tbSaveClick();
    void tbClearClick();
    bool ExecuteLevel();
    void tbCloseQueryClick();
    void BtKoloneClick();
    void cbTabelaEnter();
    void cbMasterExit();
    void sgMastColClick(int row);
    void btRefreshClick();
    void spCommitClick();
    void spRollbackClick();
    void spLiveClick();
    void LoadMDQFile(const QString& file);

    // --- controls
    QToolButton* tbLoad = nullptr;
    QToolButton* tbSave = nullptr;
    QToolButton* tbClear = nullptr;
    QToolButton* tbGrid = nullptr;
    QToolButton* tbD1 = nullptr;
    QToolButton* tbD2 = nullptr;
    QToolButton* tbD3 = nullptr;
    QToolButton* tbHelp = nullptr;
    QToolButton* tbExit = nullptr;
    QStackedWidget* pages = nullptr;
    QWidget* TabNull = nullptr;
    QWidget* tabGrid = nullptr;
    QWidget* tabMakeQuery = nullptr;
    QWidget* tabHelp = nullptr;
    std::array<TOracleDataSet*, 3> quD{};
    std::array<TThemedDBGrid*, 3> dbgD{};
    QWidget* paD1Ost = nullptr;
    QWidget* paD2Ost = nullptr;
    QLabel* laOwner = nullptr;
    QComboBox* cbUser = nullptr;
    QLabel* laMaster = nullptr;
    QComboBox* cbMaster = nullptr;
    QLabel* laTable = nullptr;
    QComboBox* cbTabela = nullptr;
    QToolButton* BtKolone = nullptr;
    QTableWidget* sgMastCol = nullptr;
    QPlainTextEdit* meMastQuery = nullptr;
    QPushButton* btMastExecute = nullptr;
    QPushButton* tbCloseQuery = nullptr;
    QToolButton* spLive = nullptr;
    QWidget* paBott = nullptr;
    std::array<QLabel*, 3> laGet{};
    std::array<QLineEdit*, 3> edGet{};
    QPushButton* btRefresh = nullptr;
    QToolButton* spCommit = nullptr;
    QToolButton* spRollback = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void connectHandlers();
    void SetLanguage();
    void OpenLevelDefinition(int level);
    void ShowTableColumns();
    void BuildColumnList(bool whole);
    void LinkToMaster();
    void CloseLevel(int level);
    void ApplyLoadedDefinitions();
    void SelectLevel(int level) { currAction = level; }
    void UpdateDetailPanels();
    void SetTransactionButtons(bool enabled);
    void openLevel(int level);
    TOracleDataSet* current() const { return quD[size_t(currAction - 1)]; }
    MasterDetailText::LevelDefinition& definition(int level) { return aQuerry[size_t(level - 1)]; }

    MasterDetailText::Definitions aQuerry;
    std::vector<MasterDetailText::Variable> aQVariables;
    int currAction = 1;
    QString currMastCol = QStringLiteral("*");
    QString currWherePogoj;
    QString nizErrVar;
    QString nizCommit;
};

void registerMasterDetailWindow();

#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class KeyDictionarySql;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBMemo;
class TDBNavigator;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;

// The table-structure browser: finds the tables of an owner (also through a database link)
// or columns by name, and for the current table shows its columns, its data (editable, with
// query by example), indexes, constraints, triggers, the tables it refers to and those that
// refer to it, and the views that mention it; prepares and runs the scripts that take away
// and bring back the foreign keys pointing at it; keeps a remembered selection of tables.
// Every page is read again only when the current table changed or Refresh was pressed.
class TfmTableStru : public QWidget
{
    Q_OBJECT

public:
    explicit TfmTableStru(QWidget* parent = nullptr);
    ~TfmTableStru() override;

    // Runs a statement on the main session; its failure is shown and answers false.
    bool execDyn(const QString& niz);

    // --- header
    void btStruClick();
    void btRefreshClick();
    void cbColClick();
    void cbDBLinkChange();
    void cbUserExit();
    // The table of the table list's current row becomes the current table.
    void takeCurrentTable();
    void dbgTablesCellClick();
    void pcTableChange();

    // --- Columns and D A T A
    void fillColumns(const QString& order);
    void fillData();
    void btWhereClick();
    void dataTitleClick(const QString& field);
    void toggleColumnMark(int row);
    void sgColumnsExit();
    void adjustDataColumns();
    QStringList markedColumns() const;

    // --- selection
    void btSaveSelectedClick();
    void spInsertClick();
    void spDeleteClick();
    void SpeedButton1Click();
    void tvSelectedClick();
    void dbgKoloneDblClick();

    // --- Indexes, Constraints, Triggers, VIEWS
    void dropIndex();
    void dropConstraint();
    void switchConstraint();
    void switchTrigger(bool enable);
    void cbMaterlaizedViewClick();
    void spUpdateClick();
    // The caption of the constraint pop-up's switch entry for a row.
    QString constraintSwitchCaption(int row) const;

    // --- Enable/Disable
    void btPrepareClick();
    void btDisableClick();
    void btEnableClick();
    void cbDropClick();

    QString currOwner;
    QString currTableName;
    QString ctTabCol, ctData, ctIndexes, ctConstraints, ctTriggers, ctReferences, ctDependencies, ctViews;
    QStringList bDbaLinks_user;
    bool p_viewAll = false;
    int svHeightCelMemo = 89;
    QString nizSucc, nizUnSucc, nizDrop, nizCreate, nizDisable, nizEnable, nizBack;

    // header
    QComboBox* cbUser = nullptr;
    QLineEdit* edTabela = nullptr;
    QLineEdit* edKolona = nullptr;
    QCheckBox* cbCol = nullptr;
    QComboBox* cbDBLink = nullptr;
    QPushButton* btStru = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btExit = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* spUpdate = nullptr;
    QLabel* laCurrTable = nullptr;
    QLabel* laOwner = nullptr;
    QLabel* laTable = nullptr;
    QLabel* laCol = nullptr;
    // selection
    QWidget* paSelected = nullptr;
    QLabel* laSelection = nullptr;
    QTreeWidget* tvSelected = nullptr;
    QPushButton* btSaveSelected = nullptr;
    QToolButton* spDelete = nullptr;
    QToolButton* spInsert = nullptr;
    // pages
    QTabWidget* pcTable = nullptr;
    QWidget *tabTables = nullptr, *tabData = nullptr, *TabColumns = nullptr, *tabIndexs = nullptr,
            *tabConstr = nullptr, *tabTrigg = nullptr, *tabRef = nullptr, *tabDep = nullptr,
            *tabEnDis = nullptr, *tabView = nullptr;
    TThemedDBGrid* dbgTables = nullptr;
    TThemedDBGrid* dbgKolone = nullptr;
    TDBMemo* dbmCol = nullptr;
    QTableWidget* sgColumns = nullptr;
    QComboBox* cbColOrder = nullptr;
    TThemedDBGrid* dbgData = nullptr;
    TDBMemo* dbCelMemo = nullptr;
    QLineEdit* edFilter = nullptr;
    QPushButton* btWhere = nullptr;
    TDBNavigator* OracleNavigator1 = nullptr;
    QTableWidget* sgIndex = nullptr;
    QMenu* pmIndex = nullptr;
    QTableWidget* sgConstraint = nullptr;
    QMenu* pmConstraints = nullptr;
    QAction* pmEnDis = nullptr;
    TThemedDBGrid* dbgTrigger = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    QMenu* pmTrigger = nullptr;
    QTreeWidget* tvRef = nullptr;
    QTreeWidget* tvDep = nullptr;
    QPlainTextEdit* meBrisi = nullptr;
    QPlainTextEdit* meNazaj = nullptr;
    QCheckBox* cbDrop = nullptr;
    QPushButton* btPrepare = nullptr;
    QPushButton* btDisable = nullptr;
    QPushButton* btEnable = nullptr;
    TThemedDBGrid* dbgViews = nullptr;
    TDBMemo* DBMemo2 = nullptr;
    QCheckBox* cbMaterlaizedView = nullptr;
    // datasets
    TOracleDataSet* quTables = nullptr;
    TOracleDataSet* quColumns = nullptr;
    TOracleQuery* quTabCol = nullptr;
    TOracleDataSet* quData = nullptr;
    TOracleQuery* quIdx = nullptr;
    TOracleQuery* quIdxCol = nullptr;
    TOracleQuery* quConstraint = nullptr;
    TOracleDataSet* quTrigg = nullptr;
    TOracleDataSet* quViews = nullptr;
    TOracleDataSet* quMViews = nullptr;
    TOracleQuery* quAllFK = nullptr;
    TOracleQuery* quDyn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QWidget* buildHeader();
    QWidget* buildSelectionPanel();
    void buildTablesPage();
    void buildColumnsPage();
    void buildDataPage();
    void buildIndexPages();
    void buildTreePages();
    void buildEnableDisablePage();
    void buildViewsPage();
    void createDataSets();
    void connectControls();
    void setLanguageTexts();
    void FormCreate();

    void fillOwnerList();
    void fillLinkList();
    void probeViews();
    void clearPageKeys();
    void pageDispatch();
    // The suffix of the dictionary views and the table: "@" + link, or empty.
    QString linkSuffix() const;
    QString caption() const;
    void showCurrentTable(const QString& table);
    void emptyScripts();
    // The selected selection entry when it belongs to the current table (its split sets
    // the owner); none otherwise.
    QTreeWidgetItem* entryOfCurrentTable();
    QString storedColumns();

    void fillIndexes();
    void fillConstraints();
    void fillTriggers();
    void fillReferences();
    void fillDependencies();
    void fillViews();
    // Runs a script of the Enable/Disable page line by line; the outcome word.
    QString runScript(const QStringList& lines);
    void setScriptCaptions();

    std::unique_ptr<KeyDictionarySql> keys_;
    QString caption_;
    bool viewProbeFailed_ = false;
};

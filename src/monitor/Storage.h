#pragma once

#include "StorageRecords.h"

#include <QMap>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class StorageSizeEdit;
class TOracleDataSet;
class TThemedDBGrid;
class TfmMonitor;

// "Upravljalec uskladiščenja": the tablespaces, data files and rollback segments of the
// instance in a tree, a list page per family, and one page per object kind whose Apply
// sends the DDL of what was changed since the page was filled.
class TfmStorage : public QWidget
{
    Q_OBJECT

public:
    enum class Family
    {
        Tablespace,
        Datafile,
        RollbackSegment,
    };

    explicit TfmStorage(TfmMonitor& monitor, QWidget* parent = nullptr);

    void loadTree();
    // A click on a node: a root lists its family, an object shows its page.
    void tvStorageClick(QTreeWidgetItem* node);
    void showTablespace(const QString& name, bool isNew);
    void showDatafile(const QString& name, bool isNew);
    void showRollbackSegment(const QString& name, bool isNew);
    bool runStorageStatement(const QString& text);
    void btTSIzvediClick();
    void btDodajClick();
    void btDFIzvediClick();
    void btRBIzvediClick();
    // The popup's "Create" and "Delete", which work from the tree's selection.
    void createClick();
    void deleteClick();
    void createOf(Family family);

    QTreeWidgetItem* node(Family family, const QString& name) const;

    QTreeWidget* tvStorage = nullptr;
    QTreeWidgetItem* tnTS = nullptr;
    QTreeWidgetItem* tnDF = nullptr;
    QTreeWidgetItem* tnRB = nullptr;
    QPlainTextEdit* mmSQL = nullptr;
    QStackedWidget* pcStorage = nullptr;
    QSplitter* splitter = nullptr; // the names and the pages
    QWidget* tabShow = nullptr;
    QWidget* TabDatafile = nullptr;
    QWidget* TabRollback = nullptr;
    QWidget* TabTablespace = nullptr;
    QWidget* tabEmpty = nullptr;
    TOracleDataSet* quShow = nullptr;
    TThemedDBGrid* dbgShow = nullptr;
    QAction* mnCreate = nullptr;
    QAction* mnDelete = nullptr;

    // tablespace
    QLineEdit* edTSName = nullptr;
    QRadioButton* rbTSOnline = nullptr;
    QRadioButton* rbTSOffline = nullptr;
    QCheckBox* cbReadOnly = nullptr;
    QRadioButton* rbPermanent = nullptr;
    QRadioButton* rbTemporary = nullptr;
    QTableWidget* sgTSDataFiles = nullptr;
    QPushButton* btDodaj = nullptr;
    StorageSizeEdit* seTSInitial = nullptr;
    StorageSizeEdit* seTSNext = nullptr;
    QLineEdit* edTSInc = nullptr;
    QLineEdit* edTSMin = nullptr;
    QRadioButton* rbTSUnlimited = nullptr;
    QRadioButton* rbTSValue = nullptr;
    QLineEdit* edTSValue = nullptr;
    QPushButton* btTSIzvedi = nullptr;
    // data file
    QLineEdit* edDFName = nullptr;
    QComboBox* cbDFTablespace = nullptr;
    QRadioButton* rbDFOnline = nullptr;
    QRadioButton* rbDFOffline = nullptr;
    QRadioButton* rbNewFile = nullptr;
    QRadioButton* rbUseExisting = nullptr;
    StorageSizeEdit* seDFSize = nullptr;
    QCheckBox* cbAutoExtend = nullptr;
    StorageSizeEdit* seDFIncrement = nullptr;
    QRadioButton* rbDFUnlimited = nullptr;
    QRadioButton* rbDFValue = nullptr;
    StorageSizeEdit* seDFValue = nullptr;
    QPushButton* btDFIzvedi = nullptr;
    // rollback segment
    QLineEdit* edRBName = nullptr;
    QComboBox* cbRBTablespace = nullptr;
    QRadioButton* rbRBOnline = nullptr;
    QRadioButton* rbRBOffline = nullptr;
    StorageSizeEdit* seRBInitial = nullptr;
    StorageSizeEdit* seRBNext = nullptr;
    StorageSizeEdit* seRBOptimal = nullptr;
    QLineEdit* edRBMin = nullptr;
    QLineEdit* edRBMax = nullptr;
    QPushButton* btRBIzvedi = nullptr;

    // What the pages were last filled for.
    QString currAction;
    bool currNew = false;
    QString currName;
    QString currDFNiz;

private:
    void buildMenus(QWidget* bar);
    QWidget* buildTablespacePage();
    QWidget* buildDatafilePage();
    QWidget* buildRollbackPage();
    QMap<QString, QString> record(const QString& sql, const QString& variable, const QString& value);
    void fillTablespaceCombos();
    void showList(Family family);
    Family familyOf(const QTreeWidgetItem* item) const;
    void fillTablespaceFiles(const QString& name);
    void clearDatafilePage();
    bool runPlan(const StoragePlan& plan);
    TaTS readTablespace() const;
    TaDF readDatafile() const;
    TaRB readRollback() const;
    qint64 blockSize();

    TfmMonitor& monitor_;
    TaTS rTS;
    TaDF rDF;
    TaRB rRB;
    // The data-file page defines the file of a new tablespace.
    bool datafileForTablespace_ = false;
};

#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TOracleDataSet;
class TOracleQuery;
class TOracleSession;
class TThemedDBGrid;

// What the structure validation windows of both programs share: the owner and filter,
// the table list, and the check of one table or of every listed table with
// "ANALYZE TABLE ... VALIDATE STRUCTURE" (with CASCADE when asked), which Cancel stops
// between two tables.
class ValiStruBase : public QWidget
{
    Q_OBJECT

public:
    // `dictionary` is the view the list reads (all_tables, dba_tables).
    ValiStruBase(TOracleSession* session, const QString& dictionary, QWidget* parent = nullptr);
    ~ValiStruBase() override;

    void btCancelClick() { pKonec = true; }
    // The list is hidden until the first Refresh: a host that sizes the window by its hint
    // (an MDI frame) leaves room for it.
    QSize sizeHint() const override;

    QLabel* laOwner = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edTabFilter = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btExit = nullptr;
    QWidget* paValid = nullptr;
    TThemedDBGrid* dbgTables = nullptr;
    QWidget* paGumbi = nullptr;
    QLabel* laEnaTabela = nullptr;
    QLabel* laAnalTable = nullptr;
    QCheckBox* cbCascade = nullptr;
    QPushButton* btAnal = nullptr;
    QPushButton* btAnalAll = nullptr;
    QPushButton* btCancel = nullptr;
    QPlainTextEdit* meNapake = nullptr;
    TOracleDataSet* quTables = nullptr;
    TOracleQuery* quDyn = nullptr;

    // The stop request of the all-tables check.
    bool pKonec = false;

protected:
    // Opens the table list of the owner and filter; false after "Owner is empty!".
    bool openTableList();
    // Checks one table; the server's message when the statement failed, else empty.
    QString analyzeTable(const QString& table);
    // The table of the list's current row (empty for an empty list); throws without a list.
    QString currentTable() const;
    // Runs the check for every listed table from the first, until the list ends or Cancel
    // is pressed; window messages run between two tables.
    void forEachListedTable(const std::function<void(const QString&)>& check);
    // The row of buttons under the list, for a build's own buttons.
    QHBoxLayout* buttonRow = nullptr;

private:
    void buildLayout();
    QString dictionary_;
};

// A failed check in the error memo: the message and a rule of 53 "-".
void appendFailure(QPlainTextEdit& memo, const QString& message);

#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TOracleQuery;
class TOracleSession;

// What the table constructors windows of both programs share: one tree with everything
// built onto a table (primary key, indexes, foreign keys, unique and check constraints,
// triggers), read from the dictionary views of the given prefix (all_, dba_) when the
// window is shown.
class TableContentBase : public QDialog
{
    Q_OBJECT

public:
    TableContentBase(TOracleSession* session, const QString& viewPrefix, QWidget* parent = nullptr);

    // Owner and table; cDBL is written right after every view name ("@" + a link).
    QString cUpor;
    QString cTabela;
    QString cDBL;

    QTreeWidget* TvTable = nullptr;
    QPushButton* btShowExit = nullptr;
    TOracleQuery* quShowDelete = nullptr;

    // The category nodes, in their order.
    QTreeWidgetItem* primaryKeyNode() const { return categories_[0]; }
    QTreeWidgetItem* indexNode() const { return categories_[1]; }
    QTreeWidgetItem* referenceNode() const { return categories_[2]; }
    QTreeWidgetItem* uniqueNode() const { return categories_[3]; }
    QTreeWidgetItem* checkNode() const { return categories_[4]; }
    QTreeWidgetItem* triggerNode() const { return categories_[5]; }

    // Fills the tree (when shown); a failing query keeps what was added so far.
    void fillTree();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using ColumnLists = std::vector<std::pair<QString, QString>>;

    void open(const QString& sql);
    // Runs of rows with the same object name in the first field, with the second field's
    // values joined with ",".
    ColumnLists readColumnLists(const QString& sql);
    static QString columnsOf(const ColumnLists& lists, const QString& name);
    void addConstraints(const ColumnLists& columns);
    QString view(const char* name) const;

    QString viewPrefix_;
    std::vector<QTreeWidgetItem*> categories_;
};

#include "TableContentBase.h"

#include "FormWidgets.h"
#include "TOracleQuery.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

void addChild(QTreeWidgetItem* parent, const QString& text)
{
    (new QTreeWidgetItem(parent))->setText(0, text);
}

} // namespace

TableContentBase::TableContentBase(TOracleSession* session, const QString& viewPrefix, QWidget* parent)
    : QDialog(parent), viewPrefix_(viewPrefix)
{
    setObjectName(QStringLiteral("fmTableContent"));
    setWindowTitle(QStringLiteral("Show Table Constructors"));
    TvTable = FormWidgets::named<QTreeWidget>("TvTable", this);
    TvTable->setHeaderHidden(true);
    for (const char* category : {"primary key ", "indices", "referential constraint", "unique constraints",
                                 "check constraint", "triggers"}) {
        auto* node = new QTreeWidgetItem(TvTable);
        node->setText(0, QString::fromLatin1(category));
        categories_.push_back(node);
    }
    btShowExit = FormWidgets::pushButton(this, "btShowExit", QStringLiteral("&Exit"));
    btShowExit->setDefault(true);
    connect(btShowExit, &QPushButton::clicked, this, &QDialog::reject);
    quShowDelete = FormWidgets::named<TOracleQuery>("quShowDelete", this);
    quShowDelete->SetSession(session);
    quShowDelete->DeclareVariable(QStringLiteral("upor"), otString);
    quShowDelete->DeclareVariable(QStringLiteral("tabela"), otString);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btShowExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TvTable, 1);
    layout->addLayout(bottom);
    resize(620, 460);
}

void TableContentBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormWidgets::guarded([this] { fillTree(); });
}

QString TableContentBase::view(const char* name) const
{
    return viewPrefix_ + QString::fromLatin1(name) + cDBL;
}

void TableContentBase::open(const QString& sql)
{
    quShowDelete->SetSQL({sql});
    quShowDelete->SetVariable(QStringLiteral("upor"), cUpor);
    quShowDelete->SetVariable(QStringLiteral("tabela"), cTabela);
    quShowDelete->Execute();
}

TableContentBase::ColumnLists TableContentBase::readColumnLists(const QString& sql)
{
    ColumnLists lists;
    for (open(sql); !quShowDelete->Eof(); quShowDelete->Next()) {
        const QString name = quShowDelete->FieldAsString(0);
        const QString column = quShowDelete->FieldAsString(1);
        if (lists.empty() || lists.back().first != name)
            lists.emplace_back(name, column);
        else
            lists.back().second += u',' + column;
    }
    quShowDelete->Close();
    return lists;
}

QString TableContentBase::columnsOf(const ColumnLists& lists, const QString& name)
{
    for (const auto& [object, columns] : lists)
        if (object == name) return columns;
    return {};
}

void TableContentBase::fillTree()
{
    for (QTreeWidgetItem* category : categories_)
        qDeleteAll(category->takeChildren());

    open(QStringLiteral("select owner,trigger_name from %1 where table_owner=:upor and table_name=:tabela")
             .arg(view("triggers")));
    for (; !quShowDelete->Eof(); quShowDelete->Next())
        addChild(triggerNode(), quShowDelete->FieldAsString(0) + u'.' + quShowDelete->FieldAsString(1));
    quShowDelete->Close();

    addConstraints(readColumnLists(
        QStringLiteral("select constraint_name,column_name from %1 where table_name=:tabela and owner=:upor "
                       "order by constraint_name,position")
            .arg(view("cons_columns"))));

    const ColumnLists indexColumns = readColumnLists(
        QStringLiteral("select index_name,column_name from %1 where table_name=:tabela and table_owner=:upor "
                       "order by index_name,column_position")
            .arg(view("ind_columns")));
    open(QStringLiteral(
             "select owner,index_name,uniqueness from %1 where table_owner=:upor and table_name=:tabela")
             .arg(view("indexes")));
    for (; !quShowDelete->Eof(); quShowDelete->Next()) {
        const QString name = quShowDelete->FieldAsString(1);
        addChild(indexNode(), QStringLiteral("%1.%2     (%3)")
                                  .arg(quShowDelete->FieldAsString(0), name, columnsOf(indexColumns, name)));
    }
    quShowDelete->Close();
    TvTable->expandAll();
}

void TableContentBase::addConstraints(const ColumnLists& columns)
{
    open(QStringLiteral("select * from %1 where owner=:upor and table_name=:tabela order by constraint_type")
             .arg(view("constraints")));
    for (; !quShowDelete->Eof(); quShowDelete->Next()) {
        const QString name = quShowDelete->FieldAsString(QStringLiteral("CONSTRAINT_NAME"));
        const QString qualified = quShowDelete->FieldAsString(QStringLiteral("OWNER")) + u'.' + name;
        const QString list = columnsOf(columns, name);
        const QString type = quShowDelete->FieldAsString(QStringLiteral("CONSTRAINT_TYPE"));
        switch (type.isEmpty() ? u' ' : type.at(0).unicode()) {
        case u'C':
            addChild(checkNode(), qualified + QString(8, u' ') +
                                      quShowDelete->FieldAsString(QStringLiteral("SEARCH_CONDITION")));
            break;
        case u'P':
            addChild(primaryKeyNode(), QStringLiteral("%1    (%2)").arg(qualified, list));
            break;
        case u'R':
            addChild(referenceNode(),
                     QStringLiteral("%1      (%2)   %3  (%4)")
                         .arg(qualified, list,
                              quShowDelete->FieldAsString(QStringLiteral("R_CONSTRAINT_NAME")),
                              quShowDelete->FieldAsString(QStringLiteral("DELETE_RULE"))));
            break;
        case u'U':
            addChild(uniqueNode(), QStringLiteral("%1  (%2)").arg(qualified, list));
            break;
        default:
            break;
        }
    }
    quShowDelete->Close();
}

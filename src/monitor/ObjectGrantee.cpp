/*
 * Lists who holds which privileges on database objects, narrowed by object, owner, grantee and
 * privilege. The constructor builds the filter boxes and an empty grid, and activation empties the
 * grid again; data is read only on Refresh. btRefreshClick() turns the boxes into binds of one
 * fixed query, lets GrantRules condense the rows into lines and fills the grid from them.
 */
#include "ObjectGrantee.h"

#include "FormWidgets.h"
#include "GrantRules.h"
#include "MonitorQueries.h"
#include "ReturnKey.h"
#include "fmMonitor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using FormWidgets::named;

// The window keeps a reference to the monitor, which must therefore outlive it.
TfmObjectGrantee::TfmObjectGrantee(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmObjectGrantee"));
    setWindowTitle(QStringLiteral("Pregled pravic po objektih"));
    edObjekt = FormWidgets::upperEdit(this, "edObjekt");
    edLastnik = FormWidgets::upperEdit(this, "edLastnik");
    edGrupa = named<QLineEdit>("edGrupa", this);
    cbDovoljenje = named<QComboBox>("cbDovoljenje", this);
    // The first item becomes the initial choice, so a new window starts with "ALL", which
    // btRefreshClick() treats as no filter at all.
    cbDovoljenje->addItems({QStringLiteral("ALL"), QStringLiteral("INSERT"), QStringLiteral("DELETE"),
                            QStringLiteral("UPDATE"), QStringLiteral("ALTER"), QStringLiteral("EXECUTE")});
    btRefresh = FormWidgets::pushButton(this, "btRefresh", QStringLiteral("."), QStringLiteral("Refresh"));
    ReturnKey::setDefaultButton(*this, btRefresh);
    btZapri = FormWidgets::pushButton(this, "btZapri", QStringLiteral("&Zapri"));
    sgGrantee = named<QTableWidget>("sgGrantee", this);
    sgGrantee->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgGrantee->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* filters = new QHBoxLayout;
    const std::pair<const char*, QWidget*> boxes[] = {
        {"Objekt:", edObjekt}, {"Lastnik:", edLastnik}, {"Grupa:", edGrupa}, {"Dovoljenje:", cbDovoljenje}};
    for (const auto& [caption, box] : boxes) {
        auto* form = new QFormLayout;
        form->addRow(QString::fromUtf8(caption), box);
        filters->addLayout(form);
    }
    filters->addWidget(btRefresh);
    filters->addStretch();
    filters->addWidget(btZapri);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(sgGrantee, 1);
    resize(900, 520);
    resetGrid();

    FormWidgets::onClick(btRefresh, this, &TfmObjectGrantee::btRefreshClick);
    connect(btZapri, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
}

// QTableWidget::clear() drops the items and the header texts but keeps the dimensions, so the rows
// are removed separately and the headers set anew.
void TfmObjectGrantee::resetGrid()
{
    sgGrantee->clear();
    sgGrantee->setRowCount(0);
    sgGrantee->setColumnCount(5);
    sgGrantee->setHorizontalHeaderLabels({QStringLiteral("GRANTEE"), QStringLiteral("OBJECT"),
                                          QStringLiteral("OWNER"), QStringLiteral("PRIVILEGE"),
                                          QStringLiteral("GRANTOR")});
}

// Coming back to the window discards the last result and whatever was typed as owner; the other
// filters stay.
void TfmObjectGrantee::FormActivate()
{
    resetGrid();
    edLastnik->setText(monitor_.currBaseUser);
}

void TfmObjectGrantee::btRefreshClick()
{
    resetGrid();
    // An empty box gives the word NULL, not an SQL null, and the query's "like 'NULL'" test then
    // switches that condition off. "SCOTT" becomes "SCOTT%" and also finds SCOTT_TEST. A typed
    // "NULL" becomes "NULL%", fails the test and filters like other text.
    auto pattern = [](const QLineEdit* box) {
        return box->text().isEmpty() ? QStringLiteral("NULL") : box->text() + u'%';
    };
    const QString privilege = cbDovoljenje->currentText();
    // Each bind stands in the text twice, as switch and as filter; Oracle ignores the case of bind
    // names, so one value serves both places. The privilege is compared with "=", without a
    // wildcard.
    const auto rows = MonitorQueries::rows(
        monitor_,
        QStringLiteral("select grantee, table_name, owner, privilege, grantor from dba_tab_privs\n"
                       "  where (:Owner like 'NULL' or owner like :Owner) and \n"
                       "   (:Objectname like 'NULL' or table_name like :objectName) and\n"
                       "   (:grName like 'NULL' or grantee like :grName) and\n"
                       "   (:priv like 'NULL' or privilege= :Priv)\n"
                       "order by owner,table_name,grantee,privilege"),
        {{QStringLiteral("Owner"), pattern(edLastnik)},
         {QStringLiteral("Objectname"), pattern(edObjekt)},
         {QStringLiteral("grName"), pattern(edGrupa)},
         {QStringLiteral("priv"),
          privilege.isEmpty() || privilege == u"ALL" ? QStringLiteral("NULL") : privilege}});
    // The rows carry no field names, so the column order of the select must stay as granteeLines()
    // expects it.
    const auto lines = GrantRules::granteeLines(rows);
    sgGrantee->setRowCount(int(lines.size()));
    for (int row = 0; row < int(lines.size()); ++row) {
        // Same order as the headers in resetGrid(); a new column needs changes there, in this
        // array and in the loop's limit.
        const QString cells[] = {lines[row].grantee, lines[row].object, lines[row].owner,
                                 lines[row].privileges, lines[row].grantor};
        for (int column = 0; column < 5; ++column)
            sgGrantee->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    sgGrantee->resizeColumnsToContents();
    sgGrantee->setFocus();
}

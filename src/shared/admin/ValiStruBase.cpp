#include "ValiStruBase.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "IGridUtils.h"
#include "ReturnKey.h"
#include "SqlNames.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

using namespace FormWidgets;

ValiStruBase::ValiStruBase(TOracleSession* session, const QString& dictionary, QWidget* parent)
    : QWidget(parent), dictionary_(dictionary)
{
    setObjectName(QStringLiteral("fmValiStru"));
    setWindowTitle(QStringLiteral("Validacija Struktur"));
    quTables = named<TOracleDataSet>("quTables", this);
    quTables->SetReadOnly(true);
    quTables->SetSession(session);
    quDyn = named<TOracleQuery>("quDyn", this);
    quDyn->SetSession(session);
    buildLayout();
    connect(btCancel, &QPushButton::clicked, this, [this] { btCancelClick(); });
    connect(btExit, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
}

ValiStruBase::~ValiStruBase() = default;

void ValiStruBase::buildLayout()
{
    laOwner = label(this, "laOwner", QStringLiteral("Owner:"));
    edUser = upperEdit(this, "edUser");
    Label2 = label(this, "Label2", QStringLiteral("Filter:"));
    edTabFilter = upperEdit(this, "edTabFilter");
    btRefresh = pushButton(this, "btRefresh", QStringLiteral("."), QStringLiteral("Refresh"));
    btRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ReturnKey::setDefaultButton(*this, btRefresh);
    btExit = pushButton(this, "btExit", QStringLiteral("&Exit"));

    paValid = named<QWidget>("paValid", this);
    dbgTables = new TThemedDBGrid(paValid, TGridOrigin::Converted);
    dbgTables->setObjectName(QStringLiteral("dbgTables"));
    dbgTables->SetDataSet(quTables);
    paGumbi = named<QWidget>("paGumbi", paValid);
    laEnaTabela = label(paGumbi, "laEnaTabela", QStringLiteral("ANALYZE TABLE:"));
    laAnalTable = label(paGumbi, "laAnalTable", {});
    cbCascade = named<QCheckBox>("cbCascade", QStringLiteral("Cascade"), paGumbi);
    btAnal = pushButton(paGumbi, "btAnal", QStringLiteral("Analyze selected table"));
    btAnalAll = pushButton(paGumbi, "btAnalAll", QStringLiteral("Analyze all tables"));
    btCancel = pushButton(paGumbi, "btCancel", QStringLiteral("Cancel"));
    meNapake = textBox(paValid, "meNapake", true);

    auto* side = new QVBoxLayout(paGumbi);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(laEnaTabela);
    side->addWidget(laAnalTable);
    side->addSpacing(10);
    side->addWidget(cbCascade);
    side->addWidget(btAnal);
    side->addWidget(btAnalAll);
    side->addWidget(btCancel);
    side->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(dbgTables, 1);
    lists->addWidget(paGumbi);
    auto* valid = new QVBoxLayout(paValid);
    valid->setContentsMargins(0, 0, 0, 0);
    valid->addLayout(lists, 3);
    valid->addWidget(meNapake, 1);
    paValid->hide();

    auto* owner = new QHBoxLayout;
    owner->addWidget(laOwner);
    owner->addWidget(edUser);
    owner->addWidget(Label2);
    owner->addWidget(edTabFilter);
    owner->addWidget(btRefresh);
    owner->addStretch();
    buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(btExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(owner);
    root->addWidget(paValid, 1);
    root->addStretch();
    root->addLayout(buttonRow);
}

QSize ValiStruBase::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(640, 480));
}

bool ValiStruBase::openTableList()
{
    if (edUser->text().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Owner is empty!"));
        return false;
    }
    quTables->Close();
    quTables->SetSQL({QStringLiteral("select table_name from ") + dictionary_,
                      QStringLiteral("where owner=:upor and table_name like :tabFilter")});
    quTables->DeleteVariables();
    quTables->DeclareVariable(QStringLiteral("upor"), otString);
    quTables->DeclareVariable(QStringLiteral("tabFilter"), otString);
    quTables->SetVariable(QStringLiteral("upor"), edUser->text());
    quTables->SetVariable(QStringLiteral("tabFilter"), edTabFilter->text() + u'%');
    quTables->Open();
    // The whole list at once: no cursor stays open while the checks run their statements.
    quTables->FetchAll();
    AdjustGridColumns(dbgTables, 100, 0);
    paValid->show();
    return true;
}

namespace {

void requireList(const TOracleDataSet& tables)
{
    if (!tables.Active())
        throw std::runtime_error("quTables: Cannot perform this operation on a closed dataset");
}

} // namespace

QString ValiStruBase::currentTable() const
{
    requireList(*quTables);
    return quTables->IsEmpty() ? QString() : quTables->FieldByName(QStringLiteral("TABLE_NAME")).AsString();
}

QString ValiStruBase::analyzeTable(const QString& table)
{
    if (table.isEmpty()) return {};
    laAnalTable->setText(table);
    laAnalTable->repaint();
    try {
        quDyn->SetSQL({QStringLiteral("ANALYZE TABLE ") + SqlNames::qualified(edUser->text(), table) +
                       QStringLiteral(" VALIDATE STRUCTURE ") +
                       (cbCascade->isChecked() ? QStringLiteral(" CASCADE") : QString())});
        quDyn->Execute();
    } catch (const std::exception& error) {
        laAnalTable->clear();
        return QString::fromUtf8(error.what());
    }
    laAnalTable->clear();
    laAnalTable->repaint();
    return {};
}

void ValiStruBase::forEachListedTable(const std::function<void(const QString&)>& check)
{
    pKonec = false;
    requireList(*quTables);
    // A refresh while the loop lets window messages run closes the list: the loop ends.
    for (quTables->First(); quTables->Active() && !quTables->Eof() && !pKonec; quTables->Next()) {
        check(currentTable());
        QCoreApplication::processEvents();
    }
}

void appendFailure(QPlainTextEdit& memo, const QString& message)
{
    memo.appendPlainText(message);
    memo.appendPlainText(QString(53, u'-'));
}

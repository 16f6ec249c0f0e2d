/*
 * Shows the foreign key relations of one table as a tree, in either direction. The caller sets
 * currUser and currTable, and showEvent copies them into the edits. A button click then reads the
 * edits, so the user can ask about another table without reopening the window. Both buttons use
 * the same tree and the same dictionary reader on the main session.
 */
#include "tableRef.h"

#include "FormWidgets.h"
#include "KeyDictionarySql.h"
#include "MainLink.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace FormWidgets;

TfmRef::TfmRef(QWidget* parent)
    : QDialog(parent), keys_(std::make_unique<KeyDictionarySql>(this, MainLink::session(), QStringLiteral("oper")))
{
    setObjectName(QStringLiteral("fmRef"));
    setWindowTitle(QStringLiteral("REFERENCES/DEPENDENCES"));
    edUser = upperEdit(this, "edUser");
    edTabela = upperEdit(this, "edTabela");
    btPrikazi = pushButton(this, "btPrikazi", QStringLiteral("&References"));
    // Makes Return in the dialog act as a click on References.
    btPrikazi->setDefault(true);
    btDep = pushButton(this, "btDep", QStringLiteral("&Dependences"));
    tvRef = named<QTreeWidget>("tvRef", this);
    tvRef->setHeaderHidden(true);
    btExit = pushButton(this, "btExit", QStringLiteral("&Exit"));

    auto* header = new QGridLayout;
    header->addWidget(label(this, "laUser", QStringLiteral("User:")), 0, 0);
    header->addWidget(edUser, 0, 1);
    header->addWidget(btPrikazi, 0, 2);
    header->addWidget(label(this, "laTable", QStringLiteral("Table:")), 1, 0);
    header->addWidget(edTabela, 1, 1);
    header->addWidget(btDep, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(tvRef, 1);
    layout->addLayout(bottom);
    resize(560, 440);

    onClick(btPrikazi, this, &TfmRef::btPrikaziClick);
    onClick(btDep, this, &TfmRef::btDepClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because deleting keys_ needs the full KeyDictionarySql type, which the header
// merely forward declares.
TfmRef::~TfmRef() = default;

void TfmRef::showEvent(QShowEvent* event)
{
    // Done before the base call, so the window appears with its texts in place.
    edUser->setText(currUser);
    edTabela->setText(currTable);
    QDialog::showEvent(event);
}

void TfmRef::btPrikaziClick()
{
    fillRefTree(*tvRef, [this](std::vector<RefNode>& nodes) {
        buildReferenceTree(*keys_, edUser->text(), edTabela->text(), nodes);
    });
}

void TfmRef::btDepClick()
{
    fillRefTree(*tvRef, [this](std::vector<RefNode>& nodes) {
        buildDependencyTree(*keys_, edUser->text(), edTabela->text(), nodes);
    });
}

#include "AddGrante.h"

#include "DdlNames.h"
#include "Dialogs.h"
#include "EOracleError.h"
#include "FormWidgets.h"
#include "GrantRules.h"
#include "MonitorQueries.h"
#include "ReturnKey.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

// An editable combo box that keeps its text in upper case as it is typed.
QComboBox* upperCombo(QWidget* owner, const char* name)
{
    auto* box = named<QComboBox>(name, owner);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* edit = box->lineEdit();
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text == text.toUpper()) return;
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
    return box;
}

void fillCombo(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentText(text);
}

} // namespace

TfmAddGrante::TfmAddGrante(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmAddGrante"));
    setWindowTitle(QStringLiteral("ADD/REMOVE GRANTE"));
    cbUser = upperCombo(this, "cbUser");
    cbType = upperCombo(this, "cbType");
    cbType->addItems({QStringLiteral("TABLE"), QStringLiteral("VIEW"), QStringLiteral("PROCEDURE"),
                      QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE BODY"),
                      QStringLiteral("DATABASE LINK"), QStringLiteral("TRIGGER"), QStringLiteral("INDEX"),
                      QStringLiteral("SEQUENCE"), QString()});
    edObject = FormWidgets::upperEdit(this, "edObject");
    cbGranteUser = upperCombo(this, "cbGranteUser");
    cbGranteRole = upperCombo(this, "cbGranteRole");
    cblRights = named<QListWidget>("cblRights", this);
    cbWithout = named<QCheckBox>("cbWithout", QStringLiteral("Prikaži objekte brez pravic"), this);
    cbWithout->setChecked(true);
    cbAutoRefresh = named<QCheckBox>("cbAutoRefresh", QStringLiteral("Avto.osveževanje"), this);
    cbAutoRefresh->setChecked(true);
    sgGrante = named<QTableWidget>("sgGrante", this);
    sgGrante->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgGrante->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgGrante->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btRefresh = FormWidgets::pushButton(this, "btRefresh", QStringLiteral("Osveži"));
    ReturnKey::setDefaultButton(*this, btRefresh);
    btDodaj = FormWidgets::pushButton(this, "btDodaj", QStringLiteral("&Dodaj"));
    btBrisi = FormWidgets::pushButton(this, "btBrisi", QStringLiteral("&Briši"));
    btZapri = FormWidgets::pushButton(this, "btZapri", QStringLiteral("&Zapri"));

    auto* objects = new QFormLayout;
    objects->addRow(QStringLiteral("Lastnik:"), cbUser);
    objects->addRow(QStringLiteral("Tip:"), cbType);
    objects->addRow(QStringLiteral("Objekt:"), edObject);
    auto* granteeBox = new QGroupBox(QStringLiteral("GRUPA/UPORABNIK, ki mi(mu) določamo pravice"), this);
    auto* granteeForm = new QFormLayout(granteeBox);
    granteeForm->addRow(QStringLiteral("Uporabnik:"), cbGranteUser);
    granteeForm->addRow(QStringLiteral("Rola:"), cbGranteRole);
    auto* rightsBox = new QGroupBox(QStringLiteral("Pravice"), this);
    auto* rightsLayout = new QVBoxLayout(rightsBox);
    rightsLayout->addWidget(cblRights);
    auto* left = new QVBoxLayout;
    left->addLayout(objects);
    left->addWidget(granteeBox);
    left->addWidget(rightsBox, 1);
    left->addWidget(cbWithout);
    left->addWidget(cbAutoRefresh);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btRefresh, btDodaj, btBrisi})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btZapri);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(sgGrante, 1);
    resize(900, 560);

    // One grantee box holds text at a time.
    for (auto [typed, other] : {std::pair{cbGranteUser, cbGranteRole}, std::pair{cbGranteRole, cbGranteUser}})
        connect(typed->lineEdit(), &QLineEdit::textEdited, this,
                [other] { other->setCurrentText(QString()); });
    connect(cbType, &QComboBox::currentTextChanged, this, &TfmAddGrante::typeChanged);
    FormWidgets::onClick(btRefresh, this, &TfmAddGrante::btRefreshClick);
    FormWidgets::onClick(btDodaj, this, &TfmAddGrante::btDodajClick);
    FormWidgets::onClick(btBrisi, this, &TfmAddGrante::btBrisiClick);
    connect(btZapri, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
    typeChanged();
}

void TfmAddGrante::FormActivate()
{
    const QStringList users =
        MonitorQueries::column(monitor_, QStringLiteral("select username from dba_users order by userName"));
    fillCombo(cbUser, users);
    fillCombo(cbGranteUser, users);
    fillCombo(cbGranteRole,
              MonitorQueries::column(monitor_, QStringLiteral("select role from dba_roles order by role")));
    cbUser->setCurrentText(monitor_.currBaseUser);
    cbGranteRole->setCurrentText(monitor_.currRole);
    if (!monitor_.currRole.isEmpty()) cbGranteUser->setCurrentText(QString());
}

void TfmAddGrante::typeChanged()
{
    const QSignalBlocker block(cblRights);
    cblRights->clear();
    for (const QString& right : GrantRules::rightsOfType(cbType->currentText().toUpper())) {
        auto* item = new QListWidgetItem(right, cblRights);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(cblRights->count() == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

QString TfmAddGrante::grantee() const
{
    return cbGranteUser->currentText().isEmpty() ? cbGranteRole->currentText() : cbGranteUser->currentText();
}

void TfmAddGrante::btRefreshClick()
{
    sgGrante->clear();
    sgGrante->setRowCount(0);
    if (cbUser->currentText().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("YOU MUST ENTER USER!"));
        return;
    }
    if (grantee().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("YOU MUST ENTER GRANTE USER OR GRANTE ROLE!"));
        return;
    }
    const QString type = cbType->currentText().toUpper();
    const bool tableLike = type == u"TABLE" || type == u"VIEW";
    const QStringList columns =
        tableLike ? QStringList{QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("DELETE"),
                                QStringLiteral("UPDATE"), QStringLiteral("ALTER")}
                  : QStringList{QStringLiteral("PRIVILEGE")};
    sgGrante->setColumnCount(1 + columns.size());
    sgGrante->setHorizontalHeaderLabels(QStringList{type} + columns);

    QStringList offered, checked;
    for (int i = 0; i < cblRights->count(); ++i) {
        offered << cblRights->item(i)->text();
        if (cblRights->item(i)->checkState() == Qt::Checked) checked << cblRights->item(i)->text();
    }
    const QString objectPattern =
        edObject->text().isEmpty() ? QStringLiteral("NULL") : edObject->text() + u'%';
    const auto rows = MonitorQueries::rows(
        monitor_,
        QStringLiteral("select obj.object_name,privs.privilege  from dba_objects obj,dba_tab_privs privs\n"
                       "  where obj.owner=:upor and obj.object_type=:tip    and \n"
                       "     (:objekt='NULL' or obj.object_name like :objekt)\n"
                       "      and privs.owner(+) =:upor  and  privs.table_name(+) = obj.object_name\n"
                       "      and privs.grantee(+)=:grante \n"
                       "order by object_name "),
        {{QStringLiteral("upor"), cbUser->currentText()},
         {QStringLiteral("tip"), type},
         {QStringLiteral("objekt"), objectPattern},
         {QStringLiteral("grante"), grantee()}});
    std::vector<std::pair<QString, QString>> pairs;
    for (const QStringList& row : rows)
        pairs.emplace_back(row.value(0), row.value(1));
    const auto objects =
        GrantRules::objectRows(pairs, GrantRules::chosenRights(offered, checked), cbWithout->isChecked());
    sgGrante->setRowCount(int(objects.size()));
    for (int row = 0; row < int(objects.size()); ++row) {
        sgGrante->setItem(row, 0, new QTableWidgetItem(objects[row].object));
        for (const QString& privilege : objects[row].privileges) {
            if (tableLike) {
                const int column = columns.indexOf(privilege);
                if (column >= 0)
                    sgGrante->setItem(row, 1 + column, new QTableWidgetItem(QStringLiteral("Yes")));
            } else {
                sgGrante->setItem(row, 1, new QTableWidgetItem(privilege));
            }
        }
    }
    sgGrante->resizeColumnsToContents();
}

void TfmAddGrante::changeRights(QPushButton* button)
{
    if (cbUser->currentText() != monitor_.currUser.toUpper()) {
        Dialogs::showMessage(QStringLiteral("You are not the owner!"));
        return;
    }
    if (sgGrante->rowCount() > 0) {
        if (button == btDodaj)
            changeObjectRights(QStringLiteral("GRANT "), QStringLiteral(" TO "));
        else
            changeObjectRights(QStringLiteral("REVOKE "), QStringLiteral(" FROM "));
    }
    if (cbAutoRefresh->isChecked()) btRefreshClick();
}

void TfmAddGrante::btDodajClick()
{
    changeRights(btDodaj);
}

void TfmAddGrante::btBrisiClick()
{
    changeRights(btBrisi);
}

void TfmAddGrante::changeObjectRights(const QString& verb, const QString& preposition)
{
    QStringList rights;
    for (int i = 0; i < cblRights->count(); ++i)
        if (cblRights->item(i)->checkState() == Qt::Checked) rights << cblRights->item(i)->text();
    if (rights.isEmpty()) return;
    const QString owner = DdlNames::typedName(cbUser->currentText());
    const QString to = DdlNames::typedName(grantee());
    QList<int> selected;
    for (const QModelIndex& index : sgGrante->selectionModel()->selectedRows())
        selected << index.row();
    std::sort(selected.begin(), selected.end());
    TOracleQuery query;
    query.SetSession(monitor_.osOracle);
    query.SetDebug(monitor_.debugFlag);
    for (int row : selected) {
        const QTableWidgetItem* item = sgGrante->item(row, 0);
        if (!item || item->text().isEmpty()) continue;
        try {
            query.SetSQLText(verb + rights.join(u',') + QStringLiteral(" ON ") + owner + u'.' +
                             DdlNames::dictionaryName(item->text()) + preposition + to);
            query.Execute();
        } catch (const EOracleError&) {
            if (Dialogs::messageBox(QStringLiteral("RESTRICTED RIGHTS!    CONTINUE ?"), mtWarning,
                                    {mbYes, mbNo}) != mrYes)
                return;
        }
    }
}

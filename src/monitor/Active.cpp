#include "Active.h"

#include "Dialogs.h"
#include "MonitorSettings.h"
#include "TOracleQuery.h"
#include "TkprofSort.h"
#include "fmMonitor.h"
#include "iKript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Typing in upper case, as the boxes of the settings file keep their values.
void upperCase(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
}

template <typename T> T* named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfmActive::TfmActive(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmActive"));
    setWindowTitle(QStringLiteral("Active Parameters"));

    pcActive = named<QTabWidget>(this, "pcActive");
    auto* system = new QWidget(pcActive);
    auto* systemForm = new QFormLayout(system);
    cbUsers = named<QComboBox>(system, "cbUsers");
    cbRoles = named<QComboBox>(system, "cbRoles");
    cbBaseUser = named<QComboBox>(system, "cbBaseUser");
    for (QComboBox* box : {cbUsers, cbRoles, cbBaseUser})
        box->setEditable(true);
    edServer = named<QLineEdit>(system, "edServer");
    upperCase(edServer);
    cbShraniGeslo = named<QCheckBox>(system, "cbShraniGeslo");
    cbShraniGeslo->setText(QStringLiteral("Shrani geslo"));
    edOrder = named<QLineEdit>(system, "edOrder");
    systemForm->addRow(QStringLiteral("Aktivni uporabnik:"), cbUsers);
    systemForm->addRow(QStringLiteral("Aktivna grupa:"), cbRoles);
    systemForm->addRow(QStringLiteral("Bazni uporabnik:"), cbBaseUser);
    systemForm->addRow(QStringLiteral("Strežnik:"), edServer);
    systemForm->addRow(QString(), cbShraniGeslo);
    systemForm->addRow(QStringLiteral("Zaporedje sej po :"), edOrder);
    pcActive->addTab(system, QStringLiteral("siste&M"));

    auto* tkprof = new QWidget(pcActive);
    auto* tkprofForm = new QFormLayout(tkprof);
    edTraceDisk = named<QLineEdit>(tkprof, "edTraceDisk");
    edTraceDisk->setMaxLength(1);
    edTraceDisk->setMaximumWidth(40);
    upperCase(edTraceDisk);
    edTraceDir = named<QLineEdit>(tkprof, "edTraceDir");
    edTraceTemp = named<QLineEdit>(tkprof, "edTraceTemp");
    edRecord = named<QLineEdit>(tkprof, "edRecord");
    edEXE = named<QLineEdit>(tkprof, "edEXE");
    edSort = named<QLineEdit>(tkprof, "edSort");
    upperCase(edSort);
    btSort = named<QToolButton>(tkprof, "btSort");
    btSort->setText(QStringLiteral("..."));
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(edSort, 1);
    sortRow->addWidget(btSort);
    tkprofForm->addRow(QStringLiteral("Disk za sledenje:"), edTraceDisk);
    tkprofForm->addRow(QStringLiteral("Dir. za sledenje :"), edTraceDir);
    tkprofForm->addRow(QStringLiteral("Tkprof začasna dat.:"), edTraceTemp);
    tkprofForm->addRow(QStringLiteral("Tkprof shr.dat.:"), edRecord);
    tkprofForm->addRow(QStringLiteral("Tkprof EXE:"), edEXE);
    tkprofForm->addRow(QStringLiteral("Tkprof/Sortiranje:"), sortRow);
    pcActive->addTab(tkprof, QStringLiteral("&Tkprof"));

    btShrani = named<QPushButton>(this, "btShrani");
    btShrani->setText(QStringLiteral("&Shrani"));
    btIzhod = named<QPushButton>(this, "btIzhod");
    btIzhod->setText(QStringLiteral("&Izhod"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btShrani);
    buttons->addWidget(btIzhod);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcActive, 1);
    layout->addLayout(buttons);
    resize(520, 330);

    connect(btShrani, &QPushButton::clicked, this, [this] { Dialogs::guarded([this] { btShraniClick(); }); });
    connect(btIzhod, &QPushButton::clicked, this, &QWidget::close);
    connect(btSort, &QToolButton::clicked, this, &TfmActive::btSortClick);
    setControls();
}

void TfmActive::setControls()
{
    cbUsers->setEditText(monitor_.currUser);
    cbRoles->setEditText(monitor_.currRole);
    cbBaseUser->setEditText(monitor_.currBaseUser);
    edServer->setText(monitor_.currServer);
    cbShraniGeslo->setChecked(monitor_.currShrani == u"DDE5");
    edOrder->setText(monitor_.currSessionOrder);
    edTraceDisk->setText(monitor_.currTraceDisk);
    edTraceDir->setText(monitor_.currTraceDir);
    edTraceTemp->setText(monitor_.currTkprofDir);
    edRecord->setText(monitor_.currTkprofRecord);
    edEXE->setText(monitor_.currTkprofEXE);
    edSort->setText(monitor_.currTkprofSort);
}

void TfmActive::fillNames(QComboBox* box, const QString& sql)
{
    const QString typed = box->currentText();
    TOracleQuery query;
    query.SetSession(monitor_.osOracle);
    query.SetSQLText(sql);
    query.Execute();
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.FieldAsString(0);
    box->clear();
    box->addItems(names);
    box->setEditText(typed);
}

void TfmActive::FormActivate()
{
    fillNames(cbUsers, QStringLiteral("select username from dba_users order by username"));
    fillNames(cbBaseUser, QStringLiteral("select username from dba_users order by username"));
    fillNames(cbRoles, QStringLiteral("select role from dba_roles order by role"));
}

void TfmActive::btShraniClick()
{
    monitor_.currUser = cbUsers->currentText();
    monitor_.currRole = cbRoles->currentText();
    monitor_.currBaseUser = cbBaseUser->currentText();
    monitor_.currServer = edServer->text();
    monitor_.currShrani = cbShraniGeslo->isChecked() ? QStringLiteral("DDE5") : QStringLiteral("N");
    monitor_.currSessionOrder = edOrder->text();
    monitor_.currTraceDisk = edTraceDisk->text();
    monitor_.currTraceDir = edTraceDir->text();
    monitor_.currTkprofDir = edTraceTemp->text();
    monitor_.currTkprofRecord = edRecord->text();
    monitor_.currTkprofEXE = edEXE->text();
    monitor_.currTkprofSort = edSort->text();
    MonitorSettings::write(monitor_);
    if (cbShraniGeslo->isChecked())
        TKript::shraniGeslo(monitor_.currServer, monitor_.currUser, monitor_.currUser, monitor_.currPassword);
    close();
}

void TfmActive::btSortClick()
{
    edSort->setText(pickTkprofSort(monitor_, this, edSort->text()));
}

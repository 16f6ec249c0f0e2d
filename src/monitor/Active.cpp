#include "Active.h"

#include "Dialogs.h"
#include "FormWidgets.h"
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

using FormWidgets::named;
using FormWidgets::upperEdit;

TfmActive::TfmActive(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmActive"));
    setWindowTitle(QStringLiteral("Active Parameters"));

    pcActive = named<QTabWidget>("pcActive", this);
    auto* system = new QWidget(pcActive);
    auto* systemForm = new QFormLayout(system);
    cbUsers = named<QComboBox>("cbUsers", system);
    cbRoles = named<QComboBox>("cbRoles", system);
    cbBaseUser = named<QComboBox>("cbBaseUser", system);
    for (QComboBox* box : {cbUsers, cbRoles, cbBaseUser})
        box->setEditable(true);
    edServer = upperEdit(system, "edServer");
    cbShraniGeslo = named<QCheckBox>("cbShraniGeslo", QStringLiteral("Shrani geslo"), system);
    edOrder = named<QLineEdit>("edOrder", system);
    systemForm->addRow(QStringLiteral("Aktivni uporabnik:"), cbUsers);
    systemForm->addRow(QStringLiteral("Aktivna grupa:"), cbRoles);
    systemForm->addRow(QStringLiteral("Bazni uporabnik:"), cbBaseUser);
    systemForm->addRow(QStringLiteral("Strežnik:"), edServer);
    systemForm->addRow(QString(), cbShraniGeslo);
    systemForm->addRow(QStringLiteral("Zaporedje sej po :"), edOrder);
    pcActive->addTab(system, QStringLiteral("siste&M"));

    auto* tkprof = new QWidget(pcActive);
    auto* tkprofForm = new QFormLayout(tkprof);
    edTraceDisk = upperEdit(tkprof, "edTraceDisk");
    edTraceDisk->setMaxLength(1);
    edTraceDisk->setMaximumWidth(40);
    edTraceDir = named<QLineEdit>("edTraceDir", tkprof);
    edTraceTemp = named<QLineEdit>("edTraceTemp", tkprof);
    edRecord = named<QLineEdit>("edRecord", tkprof);
    edEXE = named<QLineEdit>("edEXE", tkprof);
    edSort = upperEdit(tkprof, "edSort");
    btSort = named<QToolButton>("btSort", tkprof);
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

    btShrani = FormWidgets::pushButton(this, "btShrani", QStringLiteral("&Shrani"));
    btIzhod = FormWidgets::pushButton(this, "btIzhod", QStringLiteral("&Izhod"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btShrani);
    buttons->addWidget(btIzhod);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcActive, 1);
    layout->addLayout(buttons);
    resize(520, 330);

    FormWidgets::onClick(btShrani, this, &TfmActive::btShraniClick);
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

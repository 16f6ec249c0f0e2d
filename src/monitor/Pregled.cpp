/*
 * Builds a dialog that ties a grid to a read-only dataset on the monitor's session; no SQL is set
 * and nothing is opened here, so both remain to be done from outside.
 */
#include "Pregled.h"

#include "CThemedDBGrid.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "fmMonitor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfmPregled::TfmPregled(TfmMonitor& monitor, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmPregled"));
    setWindowTitle(QStringLiteral("PREGLED"));
    quPregled = new TOracleDataSet(this);
    quPregled->setObjectName(QStringLiteral("quPregled"));
    quPregled->SetSession(monitor.osOracle);
    quPregled->SetReadOnly(true);
    quPregled->SetDebug(monitor.debugFlag);
    dbgPregled = fittedGrid(this, quPregled, "dbgPregled");
    btZapri = new QPushButton(QStringLiteral("&Zapri"), this);
    btZapri->setObjectName(QStringLiteral("btZapri"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btZapri);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgPregled, 1);
    layout->addLayout(buttons);
    resize(760, 480);
    // The button ends the dialog as accepted, while Escape or the title bar ends it as rejected.
    connect(btZapri, &QPushButton::clicked, this, &QDialog::accept);
}

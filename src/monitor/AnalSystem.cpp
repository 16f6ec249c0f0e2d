#include "AnalSystem.h"

#include "FormWidgets.h"
#include "MonitorNumbers.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using FormWidgets::named;

TfmAnalSystem::TfmAnalSystem(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmAnalSystem"));
    setWindowTitle(QStringLiteral("ANALIZA SISTEMA"));
    edLoops = named<QLineEdit>("edLoops", QStringLiteral("1"), this);
    edInterval = named<QLineEdit>("edInterval", QStringLiteral("1"), this);
    for (QLineEdit* box : {edLoops, edInterval}) box->setMaximumWidth(70);
    btPerform = FormWidgets::toolButton(this, "btPerform", QStyle::SP_MediaPlay, QString());
    btZapri = FormWidgets::pushButton(this, "btZapri", QStringLiteral("&Zapri"));
    laAction = named<QLabel>("laAction", QStringLiteral("XXXXXXXXXXXXXX"), this);
    laAction->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    mePerform = FormWidgets::textBox(this, "mePerform", true);
    spPerform = named<TOracleQuery>("spPerform", this);
    spPerform->SetSession(monitor.osOracle);
    spPerform->SetSQL({QStringLiteral("begin"), QStringLiteral("  :result:=zorv_util.zorv_perform(:loops,:interval);"),
                       QStringLiteral("end;")});
    spPerform->DeclareVariable(QStringLiteral("LOOPS"), otInteger);
    spPerform->DeclareVariable(QStringLiteral("INTERVAL"), otInteger);
    spPerform->DeclareVariable(QStringLiteral("RESULT"), otString);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Zanke:"), this));
    top->addWidget(edLoops);
    top->addWidget(new QLabel(QStringLiteral("Interval:"), this));
    top->addWidget(edInterval);
    top->addWidget(btPerform);
    top->addWidget(laAction);
    top->addStretch();
    top->addWidget(btZapri);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(mePerform, 1);
    resize(760, 480);
    FormWidgets::onClick(btPerform, this, &TfmAnalSystem::btPerformClick);
    connect(btZapri, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
}

void TfmAnalSystem::FormActivate()
{
    spPerform->SetDebug(monitor_.debugFlag);
}

void TfmAnalSystem::btPerformClick()
{
    const qlonglong loops = MonitorNumbers::integerOf(edLoops->text());
    const qlonglong interval = MonitorNumbers::integerOf(edInterval->text());
    mePerform->clear();
    laAction->setText(QStringLiteral("IZVAJANJE"));
    laAction->repaint();
    spPerform->SetVariable(QStringLiteral("LOOPS"), std::int64_t(loops));
    spPerform->SetVariable(QStringLiteral("INTERVAL"), std::int64_t(interval));
    spPerform->Execute();
    mePerform->setPlainText(spPerform->GetVariable(QStringLiteral("RESULT")).isNull()
                                ? QString()
                                : spPerform->GetVariable(QStringLiteral("RESULT")).asText());
    laAction->clear();
}

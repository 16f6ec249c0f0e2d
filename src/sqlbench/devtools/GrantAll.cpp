#include "GrantAll.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "GrantBlock.h"
#include "MainLink.h"
#include "MdiPlacement.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"
#include "UnattendedDialogs.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;
using FormWidgets::upperEdit;

namespace {

constexpr int kShortHeight = 252;
constexpr int kTallHeight = 520;

} // namespace

TfmGrantAll::TfmGrantAll(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmGrantAll"));
    buildLayout();
    FormCreate();
}

void TfmGrantAll::buildLayout()
{
    laOwner = label(this, "laOwner", QStringLiteral("Owner:"));
    edOwner = upperEdit(this, "edOwner");
    edOwner->setEnabled(false);
    laFilter = label(this, "laFilter", QStringLiteral("Filter:"));
    edFilter = named<QLineEdit>("edFilter", QStringLiteral("%"), this);
    laType = label(this, "laType", QStringLiteral("Type:"));
    edTip = upperEdit(this, "edTip");
    edTip->setText(QStringLiteral("TABLE,PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY"));
    laRights = label(this, "laRights", QStringLiteral("Rights"));
    edPravice = upperEdit(this, "edPravice");
    edPravice->setText(QStringLiteral("ALL"));
    laGrantee = label(this, "laGrantee", QStringLiteral("Grantee:"));
    edUporabnik = upperEdit(this, "edUporabnik");
    edUporabnik->setText(QStringLiteral("WMX"));
    rbGrant = named<QRadioButton>("rbGrant", QStringLiteral("Grant"), this);
    rbGrant->setChecked(true);
    rbRevoke = named<QRadioButton>("rbRevoke", QStringLiteral("Revoke"), this);
    btGrantee = pushButton(this, "btGrantee", QStringLiteral("Start"));
    btExit = pushButton(this, "btExit", QStringLiteral("Exit"));
    laAction = label(this, "laAction", QString());
    laAction->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    meError = named<QPlainTextEdit>("meError", this);
    meError->setReadOnly(true);
    meError->hide();
    tiAuto = named<QTimer>("tiAuto", this);
    tiAuto->setInterval(1000);

    auto* fields = new QFormLayout;
    fields->addRow(laOwner, edOwner);
    fields->addRow(laFilter, edFilter);
    fields->addRow(laType, edTip);
    fields->addRow(laRights, edPravice);
    fields->addRow(laGrantee, edUporabnik);
    auto* action = new QHBoxLayout;
    action->addWidget(rbGrant);
    action->addWidget(rbRevoke);
    action->addStretch();
    action->addWidget(laAction);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btGrantee);
    buttons->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(action);
    layout->addLayout(buttons);
    layout->addWidget(meError, 1);
    // Without the error list the controls stay together at the top.
    layout->addStretch();

    FormWidgets::onClick(btGrantee, this, &TfmGrantAll::btGranteeClick);
    FormWidgets::onClick(btExit, this, &TfmGrantAll::btExitClick);
    connect(tiAuto, &QTimer::timeout, this, &TfmGrantAll::tiAutoTimer);
}

void TfmGrantAll::SetLanguage()
{
    setWindowTitle(QStringLiteral("Grant/Revoke Rights "));
    if (!MainLink::slovenian()) return;
    laOwner->setText(QStringLiteral("Lastnik:"));
    laType->setText(QStringLiteral("Tip:"));
    laRights->setText(QStringLiteral("Pravice:"));
    laGrantee->setText(QStringLiteral("Uporabnik:"));
    rbGrant->setText(QStringLiteral("Dodaj"));
    rbRevoke->setText(QStringLiteral("Odvzemi"));
    btGrantee->setText(fmMain->nizStart);
    btExit->setText(fmMain->nizExit);
    setWindowTitle(QStringLiteral("Pravice"));
}

void TfmGrantAll::FormCreate()
{
    laAction->clear();
    resize(420, kShortHeight);
    SetLanguage();
    if (edOwner->text().isEmpty() && fmMain) edOwner->setText(fmMain->currOwner.toUpper());
    pAuto = false;
}

void TfmGrantAll::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstShow_) return;
    firstShow_ = false;
    if (pAuto) UnattendedDialogs::start(*tiAuto);
}

void TfmGrantAll::tiAutoTimer()
{
    tiAuto->stop();
    btGranteeClick();
    if (laAction->text() != u"OK") {
        const QString command = QStringLiteral("GRANT %1 %2").arg(edOwner->text(), edUporabnik->text());
        if (!MainLink::leaveFindings(*this, command, {meError->toPlainText().trimmed()})) return;
    }
    btExitClick();
}

void TfmGrantAll::showErrors(const QString& text)
{
    laAction->setText(QStringLiteral("ERRORS"));
    meError->setPlainText(text);
    meError->show();
    resizeWindow(*this, {width(), kTallHeight});
}

QString TfmGrantAll::runBlock(const GrantBlock::Request& request, bool ownObjects)
{
    const QString& owner = request.owner;
    TOracleQuery run;
    run.SetSession(MainLink::session());
    try {
        run.SetSQLText(GrantBlock::block(owner, ownObjects));
        const std::pair<const char*, QString> values[] = {
            {"vFilter", request.filter},
            {"vAkcija", request.revoke ? QStringLiteral("REVOKE") : QStringLiteral("GRANT")},
            {"vUporabnik", GrantBlock::grantee(request)},
            {"vTip", request.types},
            {"vPravice", GrantBlock::normalRights(request.rights)},
            {"vLastnik", owner},
            {"vIzhod", QString()},
        };
        for (const auto& [name, value] : values) {
            run.DeclareVariable(QString::fromLatin1(name), otString);
            run.SetVariable(QString::fromLatin1(name), value);
        }
        run.Execute();
        return run.GetVariable(QStringLiteral("vIzhod")).isNull()
                   ? QString()
                   : run.GetVariable(QStringLiteral("vIzhod")).asText();
    } catch (const std::exception& error) {
        const QString text =
            ownObjects ? QStringLiteral("NAPAKA PRI KLICANJU PROCEDURE ZA DODELJEVANJU PRAVIC!")
                       : QStringLiteral("PROCEDURE ") + owner + QStringLiteral(".DODELIPRAVICE NE OBSTAJA !");
        return text + QStringLiteral("\r\n") + QString::fromUtf8(error.what());
    }
}

void TfmGrantAll::btGranteeClick()
{
    const QString owner = edOwner->text().toUpper();
    const bool ownObjects = fmMain && owner == fmMain->connUser.toUpper();
    meError->clear();
    meError->hide();
    resizeWindow(*this, {width(), kShortHeight});
    const GrantBlock::Request request{owner,
                                      edFilter->text(),
                                      edTip->text(),
                                      edPravice->text(),
                                      edUporabnik->text(),
                                      rbRevoke->isChecked()};
    const QString refused = GrantBlock::refusal(request, MainLink::slovenian());
    if (!refused.isEmpty()) {
        showErrors(refused);
        return;
    }
    laAction->setText(QStringLiteral("WORKING"));
    QCoreApplication::processEvents();
    const QString output = runBlock(request, ownObjects);
    if (output == u"OK")
        laAction->setText(QStringLiteral("OK"));
    else
        showErrors(output);
}

void TfmGrantAll::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

void registerGrantWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmGrantAll"), [](const QVariantMap& fields) {
        auto* window = new TfmGrantAll;
        const std::pair<const char*, QLineEdit*> edits[] = {{"edFilter", window->edFilter},
                                                            {"edOwner", window->edOwner},
                                                            {"edUporabnik", window->edUporabnik}};
        for (const auto& [name, edit] : edits)
            if (fields.contains(QString::fromLatin1(name)))
                edit->setText(fields.value(QString::fromLatin1(name)).toString());
        if (fields.value(QStringLiteral("rbGrant")).toBool()) window->rbGrant->setChecked(true);
        window->pAuto = fields.value(QStringLiteral("pAuto"), false).toBool();
        return window;
    });
}

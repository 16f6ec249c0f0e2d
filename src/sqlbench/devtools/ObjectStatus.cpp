#include "ObjectStatus.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "IGridUtils.h"
#include "MainLink.h"
#include "SqlNames.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;
using FormWidgets::toolButton;
using FormWidgets::upperEdit;

namespace {

const QString kAll = QStringLiteral("ALL");
const QString kInvalid = QStringLiteral("INVALID");

// The object list; its last line is the order clause, which each view replaces.
const QStringList kObjectList = {
    QStringLiteral("select substr(object_name,1,40) object_name, object_type||'     ' object_type, status,"),
    QStringLiteral("  substr(timestamp,9,2)||'.'||substr(timestamp,6,2)||'.'||substr(timestamp,1,4)||'  '||"
                   "substr(timestamp,12,5)||'                ' last_modification,"),
    QStringLiteral("  timestamp,"),
    QStringLiteral(
        "  decode(object_name,'GETSEQUENCE','@',decode(object_type,'PACKAGE','A','PACKAGE BODY','B',"
        "'C')) poz,"),
    QStringLiteral("  object_name full_name"),
    QStringLiteral("from all_objects"),
    QStringLiteral("where owner = :lastnik and (:stat like 'ALL' or status = 'INVALID')"),
    QStringLiteral("  and (:ime is null or object_name like :ime)"),
    QStringLiteral("  and object_type in ('FUNCTION','PACKAGE','PACKAGE BODY','PROCEDURE','TRIGGER','VIEW')"),
    QStringLiteral("order by Poz,object_type,object_name"),
};

const QStringList kErrorList = {
    QStringLiteral("select * from all_errors where owner = :lastnik order by name, sequence"),
};

const QStringList kCheckInvalid = {
    QStringLiteral("select object_name from all_objects where owner = :upor and object_name = :ime"),
    QStringLiteral("  and object_type = :tip and status = 'INVALID'"),
};

// The errors of the objects still invalid, for the run log.
const QStringList kFindings = {
    QStringLiteral("select o.object_type, o.object_name, e.line, e.position, e.text"),
    QStringLiteral("from all_objects o, all_errors e"),
    QStringLiteral("where o.owner = :lastnik and o.status = 'INVALID'"),
    QStringLiteral(
        "  and o.object_type in ('FUNCTION','PACKAGE','PACKAGE BODY','PROCEDURE','TRIGGER','VIEW')"),
    QStringLiteral(
        "  and e.owner (+) = o.owner and e.name (+) = o.object_name and e.type (+) = o.object_type"),
    QStringLiteral("order by o.object_type, o.object_name, e.sequence"),
};

QString message(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

TfmErrors::TfmErrors(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmErrors"));
    quInvalid = MainLink::dataSet(this, "quInvalid", kObjectList);
    for (const char* variable : {"lastnik", "stat", "ime"})
        quInvalid->DeclareVariable(QString::fromLatin1(variable), otString);
    quInvalid->AfterOpen = [](TOracleDataSet& set) {
        set.FieldByName(QStringLiteral("FULL_NAME")).SetVisible(false);
    };
    quErrors = MainLink::dataSet(this, "quErrors", kErrorList);
    quErrors->DeclareVariable(QStringLiteral("lastnik"), otString);
    quErrors->AfterOpen = [](TOracleDataSet& set) {
        for (int i = 0; i < set.FieldCount(); ++i) {
            const QString name = set.Fields(i).FieldName();
            set.Fields(i).SetVisible(name == u"NAME" || name == u"TYPE" || name == u"LINE" ||
                                     name == u"POSITION");
        }
    };
    quCheckInvalid = MainLink::query(this, "quCheckInvalid", kCheckInvalid);
    for (const char* variable : {"upor", "ime", "tip"})
        quCheckInvalid->DeclareVariable(QString::fromLatin1(variable), otString);
    quExecute = MainLink::query(this, "quExecute", {});
    buildLayout();
    FormCreate();
}

void TfmErrors::buildLayout()
{
    tbInvalid = toolButton(this, "tbInvalid", QStyle::SP_MessageBoxCritical, QString());
    tbSP = toolButton(this, "tbSP", QStyle::SP_FileDialogDetailedView, QString());
    tbErrors = toolButton(this, "tbErrors", QStyle::SP_MessageBoxWarning, QString());
    tbCompile = toolButton(this, "tbCompile", QStyle::SP_MediaPlay, QString());
    tbCompileAll = toolButton(this, "tbCompileAll", QStyle::SP_MediaSeekForward, QString());
    tbExit = toolButton(this, "tbExit", QStyle::SP_DialogCloseButton, QString());
    laOwner = label(this, "laOwner", QString());
    edOwner = upperEdit(this, "edOwner");
    edOwner->setMaximumWidth(200);
    cbPrekini = named<QCheckBox>("cbPrekini", this);
    cbPrekini->hide();
    auto* top = new QHBoxLayout;
    for (QToolButton* button : {tbInvalid, tbSP, tbErrors, tbCompile, tbCompileAll, tbExit})
        top->addWidget(button);
    top->addSpacing(12);
    top->addWidget(laOwner);
    top->addWidget(edOwner);
    top->addWidget(cbPrekini);
    top->addStretch();

    pages = named<QStackedWidget>("pages", this);
    tabInvalid = named<QWidget>("tabInvalid", pages);
    DBGrid1 = new TThemedDBGrid(tabInvalid, TGridOrigin::Converted);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(quInvalid);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new QVBoxLayout(tabInvalid))->addWidget(DBGrid1);
    tabErrors = named<QWidget>("tabErrors", pages);
    auto* split = new QSplitter(Qt::Vertical, tabErrors);
    DBGrid2 = new TThemedDBGrid(split, TGridOrigin::Converted);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSet(quErrors);
    DBMemo1 = named<QPlainTextEdit>("DBMemo1", split);
    DBMemo1->setReadOnly(true);
    (new QVBoxLayout(tabErrors))->addWidget(split);
    pages->addWidget(tabInvalid);
    pages->addWidget(tabErrors);

    paDesno = named<QWidget>("paDesno", this);
    gbOrder = named<QGroupBox>("gbOrder", paDesno);
    rbType = named<QRadioButton>("rbType", gbOrder);
    rbObject = named<QRadioButton>("rbObject", gbOrder);
    rbLast = named<QRadioButton>("rbLast", gbOrder);
    rbLast->setChecked(true);
    cbInvalid = named<QCheckBox>("cbInvalid", gbOrder);
    auto* order = new QVBoxLayout(gbOrder);
    for (QWidget* widget : std::initializer_list<QWidget*>{rbType, rbObject, rbLast, cbInvalid})
        order->addWidget(widget);
    btDropObject = pushButton(paDesno, "btDropObject", QString());
    laSearch = label(paDesno, "laSearch", QString());
    edSearch = upperEdit(paDesno, "edSearch");
    btRefresh = pushButton(paDesno, "btRefresh", QStringLiteral("&Refresh"));
    auto* right = new QVBoxLayout(paDesno);
    right->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{gbOrder, btDropObject, laSearch, edSearch, btRefresh})
        right->addWidget(widget);
    right->addStretch();
    paDesno->setFixedWidth(170);

    auto* body = new QHBoxLayout;
    body->addWidget(pages, 1);
    body->addWidget(paDesno);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    resize(760, 440);

    const auto click = [this](QAbstractButton* button, void (TfmErrors::*handler)()) {
        FormWidgets::onClick(button, this, handler);
    };
    click(tbInvalid, &TfmErrors::tbInvalidClick);
    click(tbSP, &TfmErrors::tbSPClick);
    click(tbErrors, &TfmErrors::tbErrorsClick);
    click(tbCompile, &TfmErrors::tbCompileClick);
    click(tbCompileAll, &TfmErrors::tbCompileAllClick);
    click(tbExit, &TfmErrors::tbExitClick);
    click(btDropObject, &TfmErrors::btDropObjectClick);
    click(btRefresh, &TfmErrors::btRefreshClick);
    for (QRadioButton* button : {rbType, rbObject, rbLast})
        click(button, &TfmErrors::rbTypeClick);
    connect(edSearch, &QLineEdit::returnPressed, btRefresh, &QPushButton::click);
    connect(edOwner, &QLineEdit::returnPressed, btRefresh, &QPushButton::click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { FormWidgets::guarded([this] { DBGrid1DblClick(); }); });
    connect(quErrors, &TOracleDataSet::CurrentChanged, this, [this] {
        DBMemo1->setPlainText(quErrors->IsEmpty() ? QString()
                                                  : quErrors->FieldByName(QStringLiteral("TEXT")).AsString());
    });
}

void TfmErrors::SetLanguage()
{
    const bool slo = MainLink::slovenian();
    const auto text = [slo](const char* english, const char* slovenian) {
        return QString::fromUtf8(slo ? slovenian : english);
    };
    nizInvalid = text("INVALID OBJECTS", "OBJEKTI Z NAPAKAMI");
    nizErrors = text("ERRORS", "NAPAKE");
    nizState = text("OBJECTS STATE", "OBJEKTI-STANJE,ZADNJI POPRAVKI");
    nizErrDrop = text("ERROR ON DROPPING", "NAPAKA PRI BRISANJE OBJEKTA");
    nizDroped = text("DROPED", "BRISAN");
    nizDropAsk = text("Drop %1 %2?", "Briši %1 %2?");
    tbInvalid->setToolTip(text("Invalid objects", "Objekti z napakami"));
    tbSP->setToolTip(text("Status of Procedures,Functions,Triggers", "Status objektov"));
    tbErrors->setToolTip(text("User Errors", "Napake"));
    tbCompile->setToolTip(text("Compile", "Prevedi trenuten objekt"));
    tbCompileAll->setToolTip(text("Recompile All", "Prevedi vse objekte"));
    tbExit->setToolTip(text("Exit", "Izhod"));
    laOwner->setText(text("Owner:", "Lastnik:"));
    gbOrder->setTitle(text("Order:", "Vrstni red"));
    rbType->setText(text("type", "Tip"));
    rbObject->setText(text("name", "Ime"));
    rbLast->setText(text("last modification", "Zadnji popravek"));
    cbInvalid->setText(text("Invalid", "z napakami"));
    laSearch->setText(text("Search:", "Išči:"));
    btDropObject->setText(text("&Drop object", "Briši objekt"));
    cbPrekini->setText(text("Cancel", "Prekini"));
    if (slo && fmMain) btRefresh->setText(fmMain->nizRefresh);
}

void TfmErrors::FormCreate()
{
    SetLanguage();
    tbCompile->setEnabled(false);
    if (edOwner->text().isEmpty() && fmMain) edOwner->setText(fmMain->currOwner.toUpper());
    FormWidgets::guarded([this] { tbInvalidClick(); });
}

void TfmErrors::SetViewCaption(const QString& title)
{
    setWindowTitle(title);
}

void TfmErrors::SetOrderClause(const QString& status)
{
    QString clause = QStringLiteral("order by Poz,object_type,object_name");
    if (status != kInvalid) {
        if (rbType->isChecked())
            clause = QStringLiteral("order by object_type,object_name");
        else if (rbLast->isChecked())
            clause = QStringLiteral("order by timestamp desc");
        else
            clause = QStringLiteral("order by object_name");
    }
    quInvalid->SQL().last() = clause;
}

void TfmErrors::OpenObjectList(const QString& status)
{
    quInvalid->Close();
    SetOrderClause(status);
    quInvalid->SetVariable(QStringLiteral("stat"), status);
    quInvalid->SetVariable(QStringLiteral("ime"), QStringLiteral("%"));
    quInvalid->SetVariable(QStringLiteral("lastnik"), edOwner->text());
    openList();
    const bool state = status != kInvalid;
    for (QWidget* widget : std::initializer_list<QWidget*>{gbOrder, btDropObject, laSearch, edSearch})
        widget->setVisible(state);
    pages->setCurrentWidget(tabInvalid);
}

void TfmErrors::tbInvalidClick()
{
    paDesno->show();
    tbCompile->setEnabled(true);
    SetViewCaption(nizInvalid);
    OpenObjectList(kInvalid);
}

void TfmErrors::tbSPClick()
{
    paDesno->show();
    tbCompile->setEnabled(false);
    SetViewCaption(nizState);
    OpenObjectList(kAll);
}

void TfmErrors::tbErrorsClick()
{
    tbCompile->setEnabled(false);
    paDesno->hide();
    SetViewCaption(nizErrors);
    quErrors->Close();
    quErrors->SetVariable(QStringLiteral("lastnik"), edOwner->text());
    quErrors->Open();
    pages->setCurrentWidget(tabErrors);
    AdjustGridColumns(DBGrid2, 1, 0);
}

void TfmErrors::rbTypeClick()
{
    quInvalid->Close();
    SetOrderClause(kAll);
    openList();
}

void TfmErrors::btRefreshClick()
{
    if (gbOrder->isHidden()) {
        tbInvalidClick();
        return;
    }
    quInvalid->Close();
    SetOrderClause(kAll);
    quInvalid->SetVariable(QStringLiteral("ime"), u'%' + edSearch->text() + u'%');
    quInvalid->SetVariable(QStringLiteral("lastnik"), edOwner->text());
    quInvalid->SetVariable(QStringLiteral("stat"), cbInvalid->isChecked() ? kInvalid : kAll);
    openList();
}

QString TfmErrors::rowOwner() const
{
    return quInvalid->GetVariable(QStringLiteral("lastnik")).asText();
}

void TfmErrors::tbCompileClick()
{
    lNapaka = false;
    if (!quInvalid->Active() || quInvalid->IsEmpty()) return;
    const QString type = quInvalid->FieldByName(QStringLiteral("OBJECT_TYPE")).AsString();
    const QString name = quInvalid->FieldByName(QStringLiteral("FULL_NAME")).AsString();
    const QString owner = rowOwner();
    QString statement;
    if (type.startsWith(u"PACKAGE"))
        statement = QStringLiteral("ALTER PACKAGE %1 COMPILE %2")
                        .arg(SqlNames::qualified(owner, name),
                             type == u"PACKAGE" ? QStringLiteral("PACKAGE") : QStringLiteral("BODY"));
    else
        statement = QStringLiteral("ALTER %1 %2 COMPILE").arg(type, SqlNames::qualified(owner, name));
    try {
        quExecute->SetSQLText(statement);
        quExecute->Execute();
    } catch (const std::exception& error) {
        Dialogs::showMessage(message(error));
        return;
    }
    quCheckInvalid->SetVariable(QStringLiteral("upor"), owner);
    quCheckInvalid->SetVariable(QStringLiteral("ime"), name);
    quCheckInvalid->SetVariable(QStringLiteral("tip"), type);
    quCheckInvalid->Execute();
    lNapaka = !quCheckInvalid->Eof();
    quCheckInvalid->Close();
}

void TfmErrors::DBGrid1DblClick()
{
    if (tbCompile->isEnabled()) tbCompileClick();
}

void TfmErrors::tbCompileAllClick()
{
    cbPrekini->setChecked(false);
    // The Cancel box goes however the round ends, also by a server error.
    const auto done = qScopeGuard([this] {
        cbPrekini->hide();
        cbPrekini->setChecked(false);
    });
    quInvalid->First();
    while (!quInvalid->Eof()) {
        if (cbPrekini->isChecked()) break;
        QCoreApplication::processEvents();
        tbCompileClick();
        if (lNapaka) cbPrekini->show();
        quInvalid->Next();
    }
    tbInvalidClick();
}

void TfmErrors::btDropObjectClick()
{
    if (!quInvalid->Active() || quInvalid->IsEmpty()) return;
    const QString type = quInvalid->FieldByName(QStringLiteral("OBJECT_TYPE")).AsString();
    const QString name = quInvalid->FieldByName(QStringLiteral("FULL_NAME")).AsString();
    const QString owner = rowOwner();
    const QString object = owner + u'.' + name;
    if (Dialogs::messageBox(nizDropAsk.arg(type, object), mtConfirmation, {mbYes, mbNo}) != mrYes) return;
    try {
        quExecute->SetSQLText(QStringLiteral("DROP %1 %2").arg(type, SqlNames::qualified(owner, name)));
        quExecute->Execute();
    } catch (const std::exception& error) {
        Dialogs::showMessage(nizErrDrop + u' ' + object + u' ' + type + QStringLiteral("\n") +
                             message(error));
        return;
    }
    Dialogs::showMessage(object + u' ' + type + QStringLiteral("  ") + nizDroped);
    reopenList();
}

void TfmErrors::reopenList()
{
    quInvalid->Close();
    openList();
}

void TfmErrors::openList()
{
    quInvalid->Open();
    AdjustGridColumns(DBGrid1, 1, 0);
}

void TfmErrors::tbExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

void TfmErrors::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstShow_) return;
    firstShow_ = false;
    if (pAuto) QTimer::singleShot(0, this, [this] { runUnattended(); });
}

void TfmErrors::runUnattended()
{
    try {
        tbInvalidClick();
        for (int round = 0; round < 3; ++round) {
            quInvalid->First();
            QCoreApplication::processEvents();
            if (!quInvalid->IsEmpty()) tbCompileAllClick();
        }
    } catch (const std::exception& error) {
        setProperty("p_napaka", true);
        Dialogs::showException(error);
    }
    quInvalid->First();
    if (quInvalid->Active() && quInvalid->IsEmpty() && !property("p_napaka").toBool()) {
        tbExitClick();
        return;
    }
    const QString command = QStringLiteral("ERRORS ") + edOwner->text();
    if (!MainLink::leaveFindings(*this, command, invalidFindings()) && closeAtEnd) tbExitClick();
}

QStringList TfmErrors::invalidFindings()
{
    QStringList findings;
    try {
        TOracleQuery errors;
        errors.SetSession(MainLink::session());
        errors.SetSQL(kFindings);
        errors.DeclareVariable(QStringLiteral("lastnik"), otString);
        errors.SetVariable(QStringLiteral("lastnik"), edOwner->text());
        errors.Execute();
        for (; !errors.Eof(); errors.Next()) {
            QString finding = QStringLiteral("%1 %2.%3 is INVALID")
                                  .arg(errors.FieldAsString(0), edOwner->text(), errors.FieldAsString(1));
            if (!errors.FieldIsNull(4))
                finding +=
                    QStringLiteral(": %1/%2 %3")
                        .arg(errors.FieldAsString(2), errors.FieldAsString(3), errors.FieldAsString(4));
            findings << finding;
        }
    } catch (const std::exception& error) {
        findings << message(error);
    }
    return findings;
}

void registerErrorsWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmErrors"), [](const QVariantMap& fields) {
        auto* window = new TfmErrors;
        if (fields.contains(QStringLiteral("edOwner")))
            window->edOwner->setText(fields.value(QStringLiteral("edOwner")).toString());
        window->pAuto = fields.value(QStringLiteral("pAuto"), false).toBool();
        window->closeAtEnd = fields.value(QStringLiteral("closeAtEnd"), false).toBool();
        return window;
    });
}

/*
 * Lists the triggers of one owner that are in one status, shows the body of the current one, and
 * switches one or all of them with alter trigger statements. A refresh binds the owner field and
 * the chosen status into quTrigg. The grid, the body memo and the switching code all read that one
 * data set, so its current row decides what is shown and what is altered. The constructor only
 * prepares the window; the first list is read when the window is activated.
 */
#include "napTrigg.h"

#include "ActivationWatch.h"
#include "CThemedDBGrid.h"
#include "FormWidgets.h"
#include "IGridUtils.h"
#include "MainLink.h"
#include "ReturnKey.h"
#include "SqlNames.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

TfmDisTrigg::TfmDisTrigg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmDisTrigg"));
    // The widgets and quTrigg have to exist before FormCreate, which fills the owner and hides the
    // memo through them.
    buildLayout();
    FormCreate();
}

void TfmDisTrigg::buildLayout()
{
    laOwner = label(this, "laOwner", QStringLiteral("Owner: "));
    edOwner = FormWidgets::upperEdit(this, "edOwner");
    edOwner->setText(QStringLiteral("ZARN"));
    // The two radio buttons are siblings, so Qt keeps them exclusive and btRefreshClick needs to
    // ask only rbDisabled.
    rbDisabled = named<QRadioButton>("rbDisabled", QStringLiteral("Disabled"), this);
    rbDisabled->setChecked(true);
    rbEnabled = named<QRadioButton>("rbEnabled", QStringLiteral("Enabled"), this);
    btRefresh = pushButton(this, "btRefresh", QStringLiteral("&Refresh"));
    btEnable = pushButton(this, "btEnable", QStringLiteral("&Enable"));
    ReturnKey::setDefaultButton(*this, btEnable);
    btDisable = pushButton(this, "btDisable", QStringLiteral("&Disable"));
    btDisable->setShortcut(Qt::Key_Escape);
    cbAll = named<QCheckBox>("cbAll", QStringLiteral("All"), this);
    cbShowMemo = named<QCheckBox>("cbShowMemo", QStringLiteral("Show Memo"), this);
    btEnd = pushButton(this, "btEnd", QStringLiteral("Close"));

    quTrigg = MainLink::dataSet(this, "quTrigg",
                                {QStringLiteral("select table_owner,table_name ,trigger_name,trigger_body"),
                                 QStringLiteral(" from all_triggers"),
                                 QStringLiteral("where owner=:upor and  status=:status")});
    // The declared names have to match the placeholders in the query text; btRefreshClick gives
    // both a value before it opens the data set.
    quTrigg->DeclareVariable(QStringLiteral("upor"), otString);
    quTrigg->DeclareVariable(QStringLiteral("status"), otString);

    auto* split = new QSplitter(Qt::Vertical, this);
    DBGrid = new TThemedDBGrid(split, TGridOrigin::Converted);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetDataSet(quTrigg);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBMemo = named<QPlainTextEdit>("DBMemo", split);
    DBMemo->setReadOnly(true);
    DBMemo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* top = new QHBoxLayout;
    top->addWidget(laOwner);
    top->addWidget(edOwner);
    top->addWidget(rbDisabled);
    top->addWidget(rbEnabled);
    top->addWidget(btRefresh);
    top->addStretch();
    auto* actions = new QHBoxLayout;
    actions->addWidget(btEnable);
    actions->addWidget(btDisable);
    actions->addWidget(cbAll);
    actions->addWidget(cbShowMemo);
    actions->addStretch();
    actions->addWidget(btEnd);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(actions);
    layout->addWidget(split, 1);

    FormWidgets::onClick(btRefresh, this, &TfmDisTrigg::btRefreshClick);
    FormWidgets::onClick(btEnable, this, &TfmDisTrigg::btEnableClick);
    FormWidgets::onClick(btDisable, this, &TfmDisTrigg::btDisableClick);
    FormWidgets::onClick(cbShowMemo, this, &TfmDisTrigg::cbShowMemoClick);
    FormWidgets::onClick(btEnd, this, &TfmDisTrigg::btEndClick);
    connect(edOwner, &QLineEdit::returnPressed, btRefresh, &QPushButton::click);
    // A move to another row and a renewed result set both end in showBody, so the memo doesn't
    // keep the body of a trigger that has left the list.
    connect(quTrigg, &TOracleDataSet::CurrentChanged, this, &TfmDisTrigg::showBody);
    connect(quTrigg, &TOracleDataSet::DataReset, this, &TfmDisTrigg::showBody);
}

void TfmDisTrigg::SetLanguage()
{
    setWindowTitle(QStringLiteral("Disabled Triggers"));
    // Outside Slovenian the captions given in buildLayout stay, so a new English caption belongs
    // there and only its translation here.
    if (!MainLink::slovenian()) return;
    setWindowTitle(QStringLiteral("Triggerji"));
    btEnable->setText(QStringLiteral("&Vklopi"));
    btDisable->setText(QStringLiteral("&Izklopi"));
    rbEnabled->setText(QStringLiteral("Vklopljeni"));
    rbDisabled->setText(QStringLiteral("Izklopljeni"));
    btRefresh->setText(QStringLiteral("&Osveži"));
    cbShowMemo->setText(QStringLiteral("Prikaži trigger"));
    btEnd->setText(QStringLiteral("&Zapri"));
    laOwner->setText(QStringLiteral("Lastnik:"));
}

void TfmDisTrigg::FormCreate()
{
    resize(640, 420);
    // The main window's current owner replaces the preset one; without a main window the preset
    // stays. Upper case matters because the query compares owner exactly and Oracle stores
    // unquoted names in upper case.
    if (fmMain) edOwner->setText(fmMain->currOwner.toUpper());
    cbShowMemo->setChecked(false);
    cbShowMemoClick();
    SetLanguage();
    new ActivationWatch(*this, [this] { FormActivate(); });
}

void TfmDisTrigg::FormActivate()
{
    FormWidgets::guarded([this] { btRefreshClick(); });
}

void TfmDisTrigg::btRefreshClick()
{
    const QString status = rbDisabled->isChecked() ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED");
    // The data set is closed before its variables change and opened afterwards, so the query runs
    // again with the new owner and status.
    quTrigg->Close();
    quTrigg->SetVariable(QStringLiteral("upor"), edOwner->text());
    quTrigg->SetVariable(QStringLiteral("status"), status);
    quTrigg->Open();
    AdjustGridColumns(DBGrid, 1, 0);
}

void TfmDisTrigg::switchTriggers(const QString& action)
{
    // Without an open, non-empty list there is no current row to take a trigger name from.
    if (!quTrigg->Active() || quTrigg->IsEmpty()) return;
    TOracleQuery quDyn;
    quDyn.SetSession(MainLink::session());
    // Each call reads the name from the row that is current at that moment, so the loop below only
    // has to move the data set. The name is built into the text because Oracle takes no bind
    // variables for object names in DDL.
    const auto alter = [&] {
        const QString trigger = quTrigg->FieldByName(QStringLiteral("TRIGGER_NAME")).AsString();
        quDyn.SetSQLText(QStringLiteral("alter trigger ") + SqlNames::qualified(edOwner->text(), trigger) +
                         u' ' + action);
        quDyn.Execute();
    };
    if (!cbAll->isChecked()) {
        // The list is not read again here, so the altered trigger stays visible until the next
        // refresh.
        alter();
        return;
    }
    // The refresh waits until the loop is over, since it closes the very data set being walked.
    // Each alter takes effect by itself: if the third of five throws, the first two stay switched
    // and the refresh is not reached.
    for (quTrigg->First(); !quTrigg->Eof(); quTrigg->Next())
        alter();
    btRefreshClick();
}

void TfmDisTrigg::btEnableClick()
{
    switchTriggers(QStringLiteral("ENABLE"));
}

void TfmDisTrigg::btDisableClick()
{
    switchTriggers(QStringLiteral("DISABLE"));
}

void TfmDisTrigg::cbShowMemoClick()
{
    // The memo shares a splitter with the grid, so hiding it hands its height to the grid.
    DBMemo->setVisible(cbShowMemo->isChecked());
}

void TfmDisTrigg::showBody()
{
    // Closing the data set or finding no trigger clears the memo; the field is read only when
    // there is a row.
    const bool any = quTrigg->Active() && !quTrigg->IsEmpty();
    DBMemo->setPlainText(any ? quTrigg->FieldByName(QStringLiteral("TRIGGER_BODY")).AsString() : QString());
}

void TfmDisTrigg::btEndClick()
{
    FormWidgets::closeToolWindow(*this);
}

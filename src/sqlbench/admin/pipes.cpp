/*
 * Shows a fixed selection of entries from v$db_pipes with their owners and removes the selected
 * pipe through DBMS_PIPE. Each refresh turns the two text fields, the check box and the sort
 * buttons into bind values and a new order by line for quPipes, then reopens it. A deletion takes
 * the pipe name from the current row of the same data set, runs quClosePipe and refreshes, so the
 * grid again shows what the database holds.
 */
#include "pipes.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "IDialogs.h"
#include "IGridUtils.h"
#include "MainLink.h"
#include "ReturnKey.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

// Anything typed is a prefix; "*" lets everything through.
QString prefixOrAll(const QString& text)
{
    // With "LOCK" the result is "LOCK%", matched by like; an empty field gives "*", which the
    // query compares literally to switch the condition off. A plain "%" would not do for the user
    // name: like is not true for null, so pipes without a known owner would drop out.
    return text.isEmpty() ? QStringLiteral("*") : text + u'%';
}

} // namespace

TfmPipes::TfmPipes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmPipes"));
    // The layout comes first because the other steps use its widgets and queries; the refresh
    // comes last so that it starts from the finished filter fields.
    buildLayout();
    resize(560, 420);
    SetLanguage();
    FormWidgets::guarded([this] { btRefreshClick(); });
}

void TfmPipes::buildLayout()
{
    // The outer join keeps pipes whose owner id has no row in all_users, and their username is
    // null. The nvl is needed for the same rows: null <> 'SYS' is not true, so without the
    // substitute 'XXX' they would vanish. The order by has to remain the last line, because
    // btRefreshClick replaces the last line of the text.
    quPipes = MainLink::dataSet(
        this, "quPipes",
        {QStringLiteral("select pi.ownerid, us.username, pi.type, pi.pipe_size, pi.name"),
         QStringLiteral("  from v$db_pipes pi, all_users us"),
         QStringLiteral(" where pi.ownerid = us.user_id(+)"),
         QStringLiteral("   and (pi.name like 'LOCK%' or pi.name like 'ALARM%' or pi.name = 'AUDIT'"),
         QStringLiteral("        or pi.name = 'SEMAPHOR' or pi.name like 'VUDO%')"),
         QStringLiteral("   and (:upor = '*' or us.username like :upor)"),
         QStringLiteral("   and (:pipa = '*' or pi.name like :pipa)"),
         QStringLiteral("   and nvl(us.username, 'XXX') <> 'SYS'"),
         QStringLiteral("   and (:allPipes = '*' or pi.ownerid not in (select user_id from all_users))"),
         QStringLiteral("order by username")});
    for (const char* name : {"upor", "pipa", "allPipes"})
        quPipes->DeclareVariable(QString::fromLatin1(name), otString);
    // REMOVE_PIPE is a function, so the PL/SQL call needs a target for its result; ret is that
    // target and has to be declared as well as pipa.
    quClosePipe =
        MainLink::query(this, "quClosePipe",
                        {QStringLiteral("DECLARE"), QStringLiteral("BEGIN"),
                         QStringLiteral(":ret :=DBMS_PIPE.REMOVE_PIPE(:pipa);"), QStringLiteral("END;")});
    quClosePipe->DeclareVariable(QStringLiteral("ret"), otInteger);
    quClosePipe->DeclareVariable(QStringLiteral("pipa"), otString);

    laUser = label(this, "laUser", QStringLiteral("Username:"));
    edUser = FormWidgets::upperEdit(this, "edUser");
    laPipe = label(this, "laPipe", QStringLiteral("Pipe:"));
    edPipe = FormWidgets::upperEdit(this, "edPipe");
    // The group box is the parent of the three sort buttons, which makes them exclusive among
    // themselves.
    auto* order = named<QGroupBox>("gbOrder", this);
    rbUser = named<QRadioButton>("rbUser", QStringLiteral("User"), order);
    rbPipe = named<QRadioButton>("rbPipe", QStringLiteral("Pipe"), order);
    rbPipe->setChecked(true);
    rbSize = named<QRadioButton>("rbSize", QStringLiteral("Size"), order);
    auto* orderLayout = new QHBoxLayout(order);
    for (QRadioButton* button : {rbUser, rbPipe, rbSize})
        orderLayout->addWidget(button);
    cbOnlyHanging = named<QCheckBox>("cbOnlyHanging", QStringLiteral("Only hanging pipes"), this);
    btRefresh = pushButton(this, "btRefresh", QStringLiteral("&Refresh"));
    ReturnKey::setDefaultButton(*this, btRefresh);
    btDelete = pushButton(this, "btDelete", QStringLiteral("&Close Pipe"));
    btKonec = pushButton(this, "btKonec", QStringLiteral("Close"));
    DBGrid1 = new TThemedDBGrid(this, TGridOrigin::Converted);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(quPipes);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* filters = new QFormLayout;
    filters->addRow(laUser, edUser);
    filters->addRow(laPipe, edPipe);
    auto* top = new QHBoxLayout;
    top->addLayout(filters);
    top->addWidget(order);
    auto* options = new QHBoxLayout;
    options->addWidget(cbOnlyHanging);
    options->addStretch();
    options->addWidget(btRefresh);
    options->addWidget(btDelete);
    options->addWidget(btKonec);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addWidget(DBGrid1, 1);

    FormWidgets::onClick(btRefresh, this, &TfmPipes::btRefreshClick);
    FormWidgets::onClick(btDelete, this, &TfmPipes::btDeleteClick);
    FormWidgets::onClick(btKonec, this, &TfmPipes::btKonecClick);
    // Return in either filter field goes through the button's click, so it takes the same path as
    // the mouse.
    for (QLineEdit* edit : {edUser, edPipe})
        connect(edit, &QLineEdit::returnPressed, btRefresh, &QPushButton::click);
}

void TfmPipes::SetLanguage()
{
    setWindowTitle(QStringLiteral("Editing Pipes"));
    // The English texts come from buildLayout and from the initial values of the two message
    // fields; a text without a line below stays English in both languages.
    if (!MainLink::slovenian()) return;
    setWindowTitle(QStringLiteral("Ažuriranje pipe sistema"));
    btKonec->setText(QStringLiteral("&Konec"));
    btRefresh->setText(QStringLiteral("&Osveži"));
    laUser->setText(QStringLiteral("Uporabnik:"));
    nizDeletePipe = QStringLiteral("Brisanje ?");
    nizNoRights = QStringLiteral("Nimate pravic za brisanje! Prijavite se kot SYS uporabnik!");
}

void TfmPipes::btRefreshClick()
{
    // Pipe size is the fallback when neither of the other two is checked, and it puts the largest
    // pipes first.
    const QString order = rbUser->isChecked()   ? QStringLiteral("us.username,pi.name")
                          : rbPipe->isChecked() ? QStringLiteral("pi.name")
                                                : QStringLiteral("pi.pipe_size desc");
    quPipes->Close();
    // "*" makes the last condition true for each row. Any other value, here "N", leaves the not in
    // test to decide, so only pipes whose owner id is missing from all_users remain.
    quPipes->SetVariable(QStringLiteral("allPipes"),
                         cbOnlyHanging->isChecked() ? QStringLiteral("N") : QStringLiteral("*"));
    quPipes->SetVariable(QStringLiteral("upor"), prefixOrAll(edUser->text()));
    quPipes->SetVariable(QStringLiteral("pipa"), prefixOrAll(edPipe->text()));
    // A sort column cannot be a bind variable, so the text itself changes. Only the constant
    // strings chosen above get into it, and it has to happen while the data set is closed, before
    // Open runs the new text.
    quPipes->SQL().last() = QStringLiteral("order by ") + order;
    quPipes->Open();
    AdjustGridColumns(DBGrid1, 1, 0);
}

void TfmPipes::btDeleteClick()
{
    if (MsgDlg(nizDeletePipe, mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return;
    // The answer to the question comes first; with an empty list a Yes merely leads to the
    // refresh.
    if (quPipes->Active() && !quPipes->IsEmpty()) {
        try {
            quClosePipe->SetVariable(QStringLiteral("pipa"),
                                     quPipes->FieldByName(QStringLiteral("NAME")).AsString());
            quClosePipe->Execute();
        } catch (const std::exception&) {
            // Whatever exception the removal raises is reported as missing rights, and its own
            // text is not shown.
            Dialogs::showMessage(nizNoRights);
        }
    }
    // Runs after a failure too, so the list is current in either case.
    btRefreshClick();
}

void TfmPipes::btKonecClick()
{
    FormWidgets::closeToolWindow(*this);
}

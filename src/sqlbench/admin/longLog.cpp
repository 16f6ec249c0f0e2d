/*
 * Shows database sessions whose logon time lies before a date, hour and minute typed by the
 * operator. The constructor builds the widgets and the query, then sets the captions. A refresh
 * joins the three boxes into one text, binds it and reopens the query, and the grid appears after
 * the first run that succeeds.
 */
#include "longLog.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "IGridUtils.h"
#include "MainLink.h"
#include "ReturnKey.h"
#include "TOracleDataSet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;

TfmLongLogins::TfmLongLogins(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmLongLogins"));
    buildLayout();
    resize(640, 400);
    SetLanguage();
}

void TfmLongLogins::buildLayout()
{
    // The comparison is strict: with the default 23 and 59 the limit is 23:59:00 of the typed day,
    // and a logon at that second is not listed. Sessions without a user name, such as Oracle's
    // background processes, are left out.
    quLongLogins = MainLink::dataSet(
        this, "quLongLogins",
        {QStringLiteral("select substr(username,1,15) username, logon_time, sid, status, osUser, program"),
         QStringLiteral("  from v$session"),
         QStringLiteral(" where username is not null and osUser is not null"),
         QStringLiteral("   and logon_time < to_date(:datum,'DD.MM.YYYY HH24:MI')")});
    quLongLogins->DeclareVariable(QStringLiteral("datum"), otString);

    laDatum = label(this, "laDatum", QStringLiteral("Logins smaller from :"));
    edDatum = named<QLineEdit>("edDatum", this);
    laFormat = label(this, "laFormat", QStringLiteral("(DD.MM.YYYY)"));
    edUra = named<QLineEdit>("edUra", QStringLiteral("23"), this);
    edMin = named<QLineEdit>("edMin", QStringLiteral("59"), this);
    for (QLineEdit* edit : {edUra, edMin})
        edit->setMaximumWidth(40);
    btRefresh = FormWidgets::pushButton(this, "btRefresh", QStringLiteral("&Refresh"));
    ReturnKey::setDefaultButton(*this, btRefresh);
    dbLogini = new TThemedDBGrid(this, TGridOrigin::Converted);
    dbLogini->setObjectName(QStringLiteral("dbLogini"));
    dbLogini->SetDataSet(quLongLogins);
    dbLogini->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbLogini->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(laDatum);
    top->addWidget(edDatum);
    top->addWidget(laFormat);
    top->addWidget(edUra);
    top->addWidget(new QLabel(QStringLiteral(":"), this));
    top->addWidget(edMin);
    top->addStretch();
    top->addWidget(btRefresh);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbLogini, 1);
    // Keeps the input row at the top while the grid is hidden.
    layout->addStretch();

    FormWidgets::onClick(btRefresh, this, &TfmLongLogins::btRefreshClick);
    for (QLineEdit* edit : {edDatum, edUra, edMin})
        connect(edit, &QLineEdit::returnPressed, btRefresh, &QPushButton::click);
}

void TfmLongLogins::SetLanguage()
{
    setWindowTitle(QStringLiteral("Logins smaller than..."));
    if (!MainLink::slovenian()) return;
    setWindowTitle(QStringLiteral("Prijave daljše kot..."));
    laDatum->setText(QStringLiteral("Prijave manjše od:"));
    laFormat->setText(QStringLiteral("DD.MM.LLLL"));
    // Replaces the English text the member starts with, so the message needs no language test when
    // shown.
    nizNepraviDatum = QStringLiteral("Napačen datum (DD.MM.LLLL  UU:MI)!");
}

void TfmLongLogins::btRefreshClick()
{
    try {
        quLongLogins->Close();
        // The boxes are not checked beforehand. An empty date gives " 23:59", which to_date
        // rejects when the query runs, and the handler below shows the expected format.
        quLongLogins->SetVariable(QStringLiteral("datum"),
                                  edDatum->text() + u' ' + edUra->text() + u':' + edMin->text());
        quLongLogins->Open();
        dbLogini->show();
        AdjustGridColumns(dbLogini, 1, 0);
    } catch (const std::exception&) {
        Dialogs::showMessage(nizNepraviDatum);
    }
}

/*
 * Builds the parts the monitor's tabs share: read-only datasets on the monitor's session, grids
 * over them, buttons and input boxes, each given the tab as its parent. Datasets made through
 * dataset() are also kept in a list, which leave() walks to close them. A button's handler runs
 * inside FormWidgets::guarded, so tabs pass plain functions.
 */
#include "SistemTab.h"

#include "CThemedDBGrid.h"
#include "ColumnFitting.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "Sistem.h"
#include "TOracleDataSet.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

SistemTab::SistemTab(TfmSistem& sistem, const QString& name) : QWidget(nullptr), sistem_(sistem)
{
    setObjectName(name);
}

void SistemTab::leave()
{
    for (TOracleDataSet* dataSet : datasets_)
        dataSet->Close();
}

TOracleDataSet* SistemTab::dataset(const char* name, const QStringList& sql)
{
    auto* dataSet = new TOracleDataSet(this);
    dataSet->setObjectName(QString::fromLatin1(name));
    dataSet->SetSession(sistem_.monitor().osOracle);
    dataSet->SetSQL(sql);
    dataSet->SetReadOnly(true);
    // Read at once: an open cursor would keep the session on an old view of the instance.
    dataSet->SetQueryAllRecords(true);
    // Only datasets in this list are closed by leave(); one created directly with new would stay
    // open.
    datasets_ << dataSet;
    return dataSet;
}

TThemedDBGrid* SistemTab::grid(TOracleDataSet* dataSet, const char* name)
{
    return fittedGrid(this, dataSet, name);
}

QPushButton* SistemTab::button(const QString& caption, const char* name, std::function<void()> handler)
{
    QPushButton* pushButton = FormWidgets::pushButton(this, name, caption);
    connect(pushButton, &QPushButton::clicked, this, [handler] { FormWidgets::guarded(handler); });
    return pushButton;
}

QLineEdit* SistemTab::edit(const char* name, bool upperCase)
{
    return upperCase ? FormWidgets::upperEdit(this, name) : FormWidgets::named<QLineEdit>(name, this);
}

QCheckBox* SistemTab::checkBox(const QString& caption, const char* name)
{
    return FormWidgets::named<QCheckBox>(name, caption, this);
}

TThemedDBGrid* fittedGrid(QWidget* parent, TOracleDataSet* dataSet, const char* name)
{
    TThemedDBGrid* view = NewDBGrid(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->SetDataSet(dataSet);
    FitColumnsWhenOpened(view);
    return view;
}

// An empty box gives "%", which matches any value but null, and "ORD" gives "ORD%", a match at the
// start. A "%" or "_" typed into the box stays a wildcard, so "%ORD" searches anywhere.
QString likePattern(const QLineEdit* box)
{
    return box->text() + u'%';
}

/*
 * Builds a search form over dba_object_size and fills a grid with the rows that match an owner,
 * name and type filter. The constructor creates the filter fields, the dataset with its three bind
 * variables and a grid that stays hidden. The refresh button, or Return in either text box, runs
 * btOsveziClick, which turns the fields into LIKE patterns, reopens the dataset and shows the
 * grid.
 */
#include "MemObj.h"

#include "CThemedDBGrid.h"
#include "FormWidgets.h"
#include "MonitorForms.h"
#include "ReturnKey.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "fmMonitor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FormWidgets::named;

TfmMemObj::TfmMemObj(TfmMonitor& monitor, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmMemObj"));
    setWindowTitle(QStringLiteral("Analiza spomina (objekti)"));
    edUser = FormWidgets::upperEdit(this, "edUser");
    edName = FormWidgets::upperEdit(this, "edName");
    cbType = named<QComboBox>("cbType", this);
    cbType->addItems({QStringLiteral("ALL"), QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
                      QStringLiteral("PACKAGE BODY"), QStringLiteral("PROCEDURE"), QStringLiteral("SEQUENCE"),
                      QStringLiteral("SYNONYM"), QStringLiteral("TABLE"), QStringLiteral("TYPE"), QStringLiteral("VIEW")});
    btOsvezi = FormWidgets::pushButton(this, "btOsvezi", QStringLiteral("&Osveži"));
    ReturnKey::setDefaultButton(*this, btOsvezi);
    quMemObj = MonitorForms::dataset(
        this, monitor, "quMemObj",
        {QStringLiteral("select substr(owner,1,20),name,type,source_size,parsed_size,code_size,error_size"),
         QStringLiteral("   from dba_object_size"),
         QStringLiteral("  where owner like :userVH and name like :nameVH and type like :typeVH")});
    // Each name must match a bind placeholder in the statement above; btOsveziClick gives them
    // their values before it opens the dataset.
    for (const char* name : {"userVH", "nameVH", "typeVH"})
        quMemObj->DeclareVariable(QString::fromLatin1(name), otString);
    dbgMemObj = fittedGrid(this, quMemObj, "dbgMemObj");
    dbgMemObj->hide();

    auto* filters = new QHBoxLayout;
    const std::pair<const char*, QWidget*> fields[] = {{"Lastnik:", edUser}, {"Ime:", edName}, {"Tip:", cbType}};
    for (const auto& [caption, field] : fields) {
        filters->addWidget(new QLabel(QString::fromLatin1(caption), this));
        filters->addWidget(field);
    }
    filters->addWidget(btOsvezi);
    filters->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(dbgMemObj, 1);
    // The filters stay at the top while the grid waits for the first refresh.
    layout->addStretch();
    resize(820, 520);
    FormWidgets::onClick(btOsvezi, this, &TfmMemObj::btOsveziClick);
    for (QLineEdit* box : {edUser, edName})
        connect(box, &QLineEdit::returnPressed, btOsvezi, &QPushButton::click);
    // Only presets the owner filter; no query runs until the first refresh.
    edUser->setText(monitor.currUser);
}

void TfmMemObj::btOsveziClick()
{
    // An empty field becomes the pattern % and matches any value, while typed text goes in as a
    // LIKE pattern, so SYS% finds the owners that begin with SYS.
    const auto orAll = [](const QString& text) { return text.isEmpty() ? QStringLiteral("%") : text; };
    quMemObj->Close();
    quMemObj->SetVariable(QStringLiteral("userVH"), orAll(edUser->text()));
    quMemObj->SetVariable(QStringLiteral("nameVH"), orAll(edName->text()));
    // ALL is a caption, not an object type, so it becomes %. PACKAGE has no wildcard and therefore
    // does not bring in PACKAGE BODY rows.
    quMemObj->SetVariable(QStringLiteral("typeVH"),
                          cbType->currentText() == QStringLiteral("ALL") ? QStringLiteral("%") : orAll(cbType->currentText()));
    quMemObj->Open();
    dbgMemObj->show();
}

// The system parameter window's two tabs over the one dataset.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "SistemskiParametri.h"
#include "TOracleDataSet.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using FormWidgets::named;
using FormWidgets::row;
using FormWidgets::pushButton;

namespace {

// Creates an edit as a named child of owner and ties it to one column of the dataset, so owner
// must outlive it in use and deletes it with the page. The read-only state is set on the data
// link, so the same helper serves columns that are only shown and columns that are edited.
TDBEdit* boundEdit(QWidget* owner, const char* name, TOracleDataSet* dataSet, const char* field, bool readOnly)
{
    auto* edit = named<TDBEdit>(name, owner);
    edit->SetDataSet(dataSet);
    edit->SetDataField(QString::fromLatin1(field));
    edit->DataLink()->SetReadOnly(readOnly);
    return edit;
}

// A filter starts as "%", which matches every parameter name in the query's LIKE, so the first
// refresh lists the partner's whole set without any typing.
QLineEdit* filterEdit(QWidget* owner, const char* name)
{
    QLineEdit* edit = FormWidgets::upperEdit(owner, name);
    edit->setText(QStringLiteral("%"));
    return edit;
}

} // namespace

// The dataset has to be created before the tabs, because both tab builders bind their grids,
// navigators and edits to quSisPar while they run. Nothing is opened here; the window is only put
// together.
void TfmSistemskiParametri::buildLayout()
{
    setWindowTitle(MainLink::slovenian() ? QStringLiteral("Sistemski parametri") : QStringLiteral("System Params"));
    quSisPar = named<TOracleDataSet>("quSisPar", this);
    quSisPar->SetSession(MainLink::session());
    // Oracle accepts further columns beside "*" only when it is qualified, hence the alias. The
    // rowid identifies the physical row, which the dataset needs to write an edited row back. The
    // partner is compared with "=", so a wildcard works in the name filter but not in the partner.
    quSisPar->SetSQL({QStringLiteral("select xxx.*, xxx.rowid from zorv_util.sistemski_parametri xxx"),
                      QStringLiteral("where param_partner = :partner and param_ime like :ime"),
                      QStringLiteral("order by param_ime")});
    // The variable names must equal the placeholders in the SQL above, written without the colon.
    // Their values are not set here.
    quSisPar->DeclareVariable(QStringLiteral("partner"), otString);
    quSisPar->DeclareVariable(QStringLiteral("ime"), otString);

    pcSisPar = named<QTabWidget>("pcSisPar", this);
    tsDefinicija = buildDefinitionTab();
    tsVnos = buildEntryTab();
    // The order of the addTab calls fixes the tab indexes and makes Definicija the page shown
    // first; the order in which the pages were built has no influence on it.
    pcSisPar->addTab(tsDefinicija, QStringLiteral("Definicija"));
    pcSisPar->addTab(tsVnos, QStringLiteral("Vnos"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcSisPar);
    resize(760, 560);
}

// Name, type and permitted choices are shown read-only here because they belong to the definition;
// the three values and the memo are the only bound fields that can be changed on this tab.
QWidget* TfmSistemskiParametri::buildEntryTab()
{
    auto* page = named<QWidget>("tsVnos", this);
    edPartner = FormWidgets::upperEdit(page, "edPartner");
    edParamFLT = filterEdit(page, "edParamFLT");
    btVnosOsvezi = pushButton(page, "btVnosOsvezi", QStringLiteral("&Osvezi"));
    btNovPartner = pushButton(page, "btNovPartner", QStringLiteral("&Osveži parametre za partnerja"));
    DBNVnos = named<TDBNavigator>("DBNVnos", page);
    DBNVnos->SetDataSet(quSisPar);
    // Without insert and delete buttons the navigator can only save or drop a change to an
    // existing row; new rows for a partner come from copying the definitions.
    DBNVnos->SetVisibleButtons({nbPost, nbCancel});
    DBGrid2 = FormWidgets::listGrid(page, "DBGrid2", quSisPar);

    dbeVnosIme = boundEdit(page, "dbeVnosIme", quSisPar, "PARAM_IME", true);
    dbeVnosTip = boundEdit(page, "dbeVnosTip", quSisPar, "PARAM_TIP", true);
    dbeVnosNabor = boundEdit(page, "dbeVnosNabor", quSisPar, "PARAM_NABOR", true);
    dbeParVred1 = boundEdit(page, "dbeParVred1", quSisPar, "PARAM_VRED1", false);
    dbeParVred2 = boundEdit(page, "dbeParVred2", quSisPar, "PARAM_VRED2", false);
    dbeParVred3 = boundEdit(page, "dbeParVred3", quSisPar, "PARAM_VRED3", false);
    DBEParMemo = named<TDBMemo>("DBEParMemo", page);
    DBEParMemo->SetDataSet(quSisPar);
    DBEParMemo->SetDataField(QStringLiteral("PARAM_MEMO"));
    DBEParMemo->setMaximumHeight(90);
    dbeVnosDatum = boundEdit(page, "dbeVnosDatum", quSisPar, "DATUMZPL", true);
    dbeVnosUser = boundEdit(page, "dbeVnosUser", quSisPar, "USER_ZPL", true);
    btVnosKonec = pushButton(page, "btVnosKonec", QStringLiteral("Konec"));

    // The four value editors share one form row, so those a parameter does not use can be hidden
    // without leaving a labelled gap. The casts give the braced list a single element type, which
    // the loop needs because edits and memo are different classes.
    auto* values = new QVBoxLayout;
    for (QWidget* edit : {static_cast<QWidget*>(dbeParVred1), static_cast<QWidget*>(dbeParVred2),
                          static_cast<QWidget*>(dbeParVred3), static_cast<QWidget*>(DBEParMemo)})
        values->addWidget(edit);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Parameter: "), dbeVnosIme);
    form->addRow(QStringLiteral("Tip: "), dbeVnosTip);
    form->addRow(QStringLiteral("Možnosti izbire:"), dbeVnosNabor);
    form->addRow(QStringLiteral("Vrednost:"), values);
    form->addRow(QStringLiteral("DatumZpl: "), dbeVnosDatum);
    form->addRow(QStringLiteral("User_Zpl"), dbeVnosUser);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({new QLabel(QStringLiteral("Partner:"), page), edPartner,
                           new QLabel(QStringLiteral("Param:"), page), edParamFLT, btVnosOsvezi, btNovPartner}));
    layout->addLayout(row({DBNVnos}));
    // The stretch factor gives the grid the spare height when the window grows, while the form
    // below keeps its own.
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(form);
    layout->addLayout(row({btVnosKonec}));
    return page;
}

// Edits the same rows through the same dataset as the entry tab, but here the name, type, choices
// and entry kind are writable. Partner, date and user are only shown.
QWidget* TfmSistemskiParametri::buildDefinitionTab()
{
    auto* page = named<QWidget>("tsDefinicija", this);
    edParam = filterEdit(page, "edParam");
    btOsvezi = pushButton(page, "btOsvezi", QStringLiteral("&Osvezi"));
    dbnSisPar = named<TDBNavigator>("dbnSisPar", page);
    dbnSisPar->SetDataSet(quSisPar);
    dbnSisPar->SetVisibleButtons({nbNext, nbInsert, nbDelete, nbEdit, nbPost, nbCancel});
    DBGrid1 = FormWidgets::listGrid(page, "DBGrid1", quSisPar);

    dbeParIme = boundEdit(page, "dbeParIme", quSisPar, "PARAM_IME", false);
    dbcParTip = named<TDBComboBox>("dbcParTip", page);
    // Each entry must begin with the stored letter followed by a blank, and the letters must
    // differ: writing takes the first character and showing searches for letter plus blank. "N -
    // numerično" is thus stored as "N".
    dbcParTip->addItems({QStringLiteral("C - znakovno"), QStringLiteral("N - numerično"),
                         QStringLiteral("D - datumsko")});
    dbcParTip->SetDataSet(quSisPar);
    dbcParTip->SetDataField(QStringLiteral("PARAM_TIP"));
    // The column holds the type's letter; the box shows its entry.
    dbcParTip->DataLink()->WriteValue = [this](TField& field) {
        // With no entry selected the text is empty, and so is the value written.
        field.SetAsString(dbcParTip->currentText().left(1));
    };
    connect(dbcParTip->DataLink(), &TFieldDataLink::ShowField, dbcParTip, [this](TField* field) {
        const QString type = field ? field->AsString() : QString();
        // A stored "D" is searched as "D " and selects index 2. A letter that no entry starts with
        // yields -1, which clears the box just as an empty or absent field does, so the previous
        // row's type does not stay visible.
        dbcParTip->setCurrentIndex(type.isEmpty() ? -1 : dbcParTip->findText(type + u' ', Qt::MatchStartsWith));
    });
    dbeParNabor = boundEdit(page, "dbeParNabor", quSisPar, "PARAM_NABOR", false);
    dbeParVnos = boundEdit(page, "dbeParVnos", quSisPar, "PARAM_VNOS_VREDNOSTI", false);
    dbeParPartner = boundEdit(page, "dbeParPartner", quSisPar, "PARAM_PARTNER", true);
    dbeParDatum = boundEdit(page, "dbeParDatum", quSisPar, "DATUMZPL", true);
    dbeParUser = boundEdit(page, "dbeParUser", quSisPar, "USER_ZPL", true);
    btKonec = pushButton(page, "btKonec", QStringLiteral("Konec"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Parameter: "), dbeParIme);
    form->addRow(QStringLiteral("Tip: "), dbcParTip);
    form->addRow(QStringLiteral("Možnosti izbire:"), dbeParNabor);
    form->addRow(QStringLiteral("Definicija vnosa : "), dbeParVnos);
    // The empty label places the hint in the field column, directly under the edit whose codes it
    // explains.
    form->addRow(QString(), new QLabel(QStringLiteral("(1 - ena vrednost, 2 - dve vrednosti, 3 - tri vrednosti, "
                                                      "M - memo )"),
                                       page));
    form->addRow(QStringLiteral("Partner:"), dbeParPartner);
    form->addRow(QStringLiteral("DatumZpl: "), dbeParDatum);
    form->addRow(QStringLiteral("User_Zpl"), dbeParUser);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row({new QLabel(QStringLiteral("Param:"), page), edParam, btOsvezi, dbnSisPar}));
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(form);
    layout->addLayout(row({btKonec}));
    return page;
}

/*
 * Edits the system parameters of one partner at a time, where the rows of the partner SETUP act as
 * definitions to be copied to the others. Both refresh buttons reopen the same dataset, quSisPar,
 * so each replaces the list the other loaded. The current row's definition decides which value
 * edits show and how their contents are checked. Values are checked when an edit is left and again
 * before a row is written, and each post or delete is committed at once.
 */
#include "SistemskiParametri.h"

#include "DBControls.h"
#include "Dialogs.h"
#include "EAbort.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "ParameterValue.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// This partner name is used in three places that must agree: the list of definitions, the stamp on
// new rows and the source of the copy to a partner.
const QString TfmSistemskiParametri::kSetup = QStringLiteral("SETUP");

namespace {

// A name filter as the lists take it: what was typed, followed by "%".
QString likeFilter(const QLineEdit* edit)
{
    // "ZR" becomes "ZR%", and an empty box gives "%" alone, which as a LIKE pattern fits every
    // name.
    return edit->text() + u'%';
}

void commitMain()
{
    // Without a session there is nothing to commit and the call does nothing.
    if (TOracleSession* session = MainLink::session()) session->Commit();
}

} // namespace

TfmSistemskiParametri::TfmSistemskiParametri(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSistemskiParametri"));
    buildLayout();
    connectHandlers();
    // The first load comes after the handlers are connected, so that its signals already set which
    // value edits show.
    FormWidgets::guarded([this] { btOsveziClick(); });
}

void TfmSistemskiParametri::connectHandlers()
{
    FormWidgets::onClick(btOsvezi, this, &TfmSistemskiParametri::btOsveziClick);
    FormWidgets::onClick(btVnosOsvezi, this, &TfmSistemskiParametri::btVnosOsveziClick);
    FormWidgets::onClick(btNovPartner, this, &TfmSistemskiParametri::btNovPartnerClick);
    connect(btKonec, &QPushButton::clicked, this, &QDialog::accept);
    connect(btVnosKonec, &QPushButton::clicked, this, &QDialog::accept);
    DBNVnos->BeforeAction = [this](TNavigateBtn button) { DBNVnosBeforeAction(button); };
    connect(quSisPar, &TOracleDataSet::CurrentChanged, this, [this] { showValueEdits(); });
    connect(quSisPar, &TOracleDataSet::DataReset, this, [this] { showValueEdits(); });
    for (TDBEdit* edit : {dbeParVred1, dbeParVred2, dbeParVred3})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // editingFinished also comes when Return is pressed without a change, so an untouched
            // value is not reported.
            if (edit->DataLink()->IsModified()) checkValue(edit);
        });
    // Every saved row is committed, so that no other window's commit or rollback decides it.
    quSisPar->AfterPost = [](TOracleDataSet&) { commitMain(); };
    quSisPar->AfterDelete = [](TOracleDataSet&) { commitMain(); };
    quSisPar->AfterInsert = [this](TOracleDataSet&) { newDefinition(); };
    // A row left with a value that does not fit is not written.
    quSisPar->BeforePost = [this](TOracleDataSet&) {
        // This stops every post of the dataset, including those that do not come from the
        // navigator's button, which does its own check earlier.
        if (const QString refused = valuesError(); !refused.isEmpty()) throw std::runtime_error(refused.toStdString());
    };
}

void TfmSistemskiParametri::open(const QString& partner, const QString& filter)
{
    // The query is closed before its variables change, so that Open runs it again with the new
    // partner and filter.
    quSisPar->Close();
    quSisPar->SetVariable(QStringLiteral("partner"), partner);
    quSisPar->SetVariable(QStringLiteral("ime"), filter);
    quSisPar->Open();
}

void TfmSistemskiParametri::btOsveziClick()
{
    open(kSetup, likeFilter(edParam));
}

void TfmSistemskiParametri::btVnosOsveziClick()
{
    open(edPartner->text(), likeFilter(edParamFLT));
}

// The definition's text lists the inputs by character: "13m" shows the first and third edit and
// the memo. A closed or empty dataset hides all four.
void TfmSistemskiParametri::showValueEdits()
{
    const TField* entry = quSisPar->Active() ? quSisPar->FindField(QStringLiteral("PARAM_VNOS_VREDNOSTI")) : nullptr;
    const QString which = entry && !quSisPar->IsEmpty() ? entry->AsString().toUpper() : QString();
    dbeParVred1->setVisible(which.contains(u'1'));
    dbeParVred2->setVisible(which.contains(u'2'));
    dbeParVred3->setVisible(which.contains(u'3'));
    DBEParMemo->setVisible(which.contains(u'M'));
}

// Only warns: the refused text stays in the edit for correction, and the post is what actually
// stops it.
bool TfmSistemskiParametri::checkValue(TDBEdit* edit)
{
    const QString refused = ParameterValue::error(edit->text(), quSisPar->FieldByName(QStringLiteral("PARAM_TIP")).AsString(),
                                                  quSisPar->FieldByName(QStringLiteral("PARAM_NABOR")).AsString(),
                                                  ParameterValue::shortDateFormat());
    if (refused.isEmpty()) return true;
    Dialogs::showMessage(refused);
    return false;
}

QString TfmSistemskiParametri::valuesError() const
{
    if (!quSisPar->Active() || quSisPar->IsEmpty()) return {};
    const QString type = quSisPar->FieldByName(QStringLiteral("PARAM_TIP")).AsString();
    const QString allowed = quSisPar->FieldByName(QStringLiteral("PARAM_NABOR")).AsString();
    for (const TDBEdit* edit : {dbeParVred1, dbeParVred2, dbeParVred3}) {
        // isVisibleTo also counts an edit while its page is not in front, where isVisible would be
        // false and skip the check. Edits the definition hides are passed over.
        if (!edit->isVisibleTo(tsVnos)) continue;
        const QString refused = ParameterValue::error(edit->text(), type, allowed, ParameterValue::shortDateFormat());
        if (!refused.isEmpty()) return refused;
    }
    return {};
}

void TfmSistemskiParametri::DBNVnosBeforeAction(TNavigateBtn button)
{
    if (button != nbPost) return;
    const QString refused = valuesError();
    if (refused.isEmpty()) return;
    Dialogs::showMessage(refused);
    // The whole row edit is dropped before the abort, and the exception then keeps the navigator
    // from going on to post.
    quSisPar->Cancel();
    throw EAbort();
}

void TfmSistemskiParametri::newDefinition()
{
    // The date comes from the database server, so it does not depend on the workstation's clock.
    TOracleQuery today;
    today.SetSession(MainLink::session());
    today.SetSQLText(QStringLiteral("select sysdate from dual"));
    today.Execute();
    quSisPar->FieldByName(QStringLiteral("PARAM_PARTNER")).SetAsString(kSetup);
    quSisPar->FieldByName(QStringLiteral("DATUMZPL")).SetAsDateTime(today.FieldAsDate(0));
    quSisPar->FieldByName(QStringLiteral("USER_ZPL")).SetAsString(QStringLiteral("ZRV"));
}

// Works for a new partner and an existing one alike; running it again changes nothing as long as
// the definitions stay the same.
void TfmSistemskiParametri::btNovPartnerClick()
{
    const QString partner = edPartner->text();
    // Only this test trims. The copy and the refresh both use the text as typed, so they address
    // the same partner.
    if (partner.trimmed().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Vnesite partnerja!"));
        return;
    }
    // The comparisons use decode because it treats two nulls as equal. With "<>", a null list
    // against "A,B" would be unknown and the row would not be updated.
    TOracleQuery copy;
    copy.SetSession(MainLink::session());
    // Definitions the partner lacks are added with empty values; those whose type, allowed
    // values or entry definition differ take the definition's, keeping the values.
    copy.SetSQL({QStringLiteral("declare"),
                 QStringLiteral("  cursor cDef is select param_ime, param_tip, param_nabor, param_vnos_vrednosti"),
                 QStringLiteral("    from zorv_util.sistemski_parametri where param_partner = :setup;"),
                 QStringLiteral("begin"),
                 QStringLiteral("  for d in cDef loop"),
                 QStringLiteral("    update zorv_util.sistemski_parametri"),
                 QStringLiteral("       set param_tip = d.param_tip, param_nabor = d.param_nabor,"),
                 QStringLiteral("           param_vnos_vrednosti = d.param_vnos_vrednosti"),
                 QStringLiteral("     where param_partner = :partner and param_ime = d.param_ime"),
                 QStringLiteral("       and (decode(param_tip, d.param_tip, 0, 1) = 1"),
                 QStringLiteral("         or decode(param_nabor, d.param_nabor, 0, 1) = 1"),
                 QStringLiteral("         or decode(param_vnos_vrednosti, d.param_vnos_vrednosti, 0, 1) = 1);"),
                 QStringLiteral("    insert into zorv_util.sistemski_parametri"),
                 QStringLiteral("      (param_partner, param_ime, param_tip, param_nabor, param_vnos_vrednosti)"),
                 QStringLiteral("    select :partner, d.param_ime, d.param_tip, d.param_nabor, d.param_vnos_vrednosti"),
                 QStringLiteral("      from dual where not exists (select 1 from zorv_util.sistemski_parametri"),
                 QStringLiteral("        where param_partner = :partner and param_ime = d.param_ime);"),
                 QStringLiteral("  end loop;"),
                 QStringLiteral("end;")});
    copy.DeclareVariable(QStringLiteral("setup"), otString);
    // The block names :partner three times, but binding by name needs it declared and set once.
    copy.DeclareVariable(QStringLiteral("partner"), otString);
    copy.SetVariable(QStringLiteral("setup"), kSetup);
    copy.SetVariable(QStringLiteral("partner"), partner);
    copy.Execute();
    commitMain();
    // Reading the list again shows the copied rows, though only those that pass the current name
    // filter.
    btVnosOsveziClick();
}

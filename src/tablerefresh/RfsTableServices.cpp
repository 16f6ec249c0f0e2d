// Services of the transfer routines: DBF files from the dictionary, schema names of the
// installation in work, table triggers in replication mode, DBF field types.
#include "fmRFS.h"

#include "DbfFieldNames.h"
#include "Dialogs.h"
#include "IDialogs.h"
#include "Errors.h"
#include "SqlNames.h"
#include "StructureFile.h"
#include "TOracleQuery.h"
#include "TextServices.h"
#include "XBase1.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

constexpr int kMaxDbfFields = 128;

} // namespace

tipDBFStruktura TfmRFS::prirediTip(const QString& polje, const QString& oracleType, int length, int decimals)
{
    return dbfFieldOfColumn(polje, oracleType, length, decimals, false);
}

tipDBFStruktura TfmRFS::prirediTipMst(const QString& polje, const QString& oracleType, int length, int decimals)
{
    return dbfFieldOfColumn(polje, oracleType, length, decimals, true);
}

bool TfmRFS::CreateDBFFromStructure(const QString& path, const QList<tipDBFStruktura>& fields)
{
    QStringList lines;
    for (const tipDBFStruktura& field : fields)
        lines << QStringLiteral("%1=%2%3,%4").arg(field.polje, field.tip).arg(field.dolzina).arg(field.decimalk);
    bool created = false;
    try {
        created = taDBF->DBFCreate(path, lines);
    } catch (const std::exception&) {
        created = false;
    }
    if (!created) reportFailure(QStringLiteral("Neuspešno kreiranje tabele:") + path);
    return created;
}

void TfmRFS::generirajDBF(QObject* Sender, const QString& upor, const QString& tabela)
{
    (void)Sender;
    quCol->SetVariable(QStringLiteral("upor"), upor);
    quCol->SetVariable(QStringLiteral("tabela"), tabela);
    quCol->Execute();
    QList<tipDBFStruktura> fields{{QStringLiteral("POPRAVI"), QStringLiteral("C"), 1, 0}};
    for (; !quCol->Eof(); quCol->Next()) {
        const int precision = int(quCol->FieldAsInteger(QStringLiteral("DATA_PRECISION")));
        const int length = precision >= 1 ? precision : int(quCol->FieldAsInteger(QStringLiteral("DATA_LENGTH")));
        fields << prirediTip(quCol->FieldAsString(QStringLiteral("COLUMN_NAME")),
                             quCol->FieldAsString(QStringLiteral("DATA_TYPE")), length,
                             int(quCol->FieldAsInteger(QStringLiteral("DATA_SCALE"))));
    }
    if (tabela == u"PR908CXR") fields << tipDBFStruktura{QStringLiteral("CODE_055"), QStringLiteral("C"), 10, 0};
    if (fields.size() > kMaxDbfFields)
        throw EZorvError(QStringLiteral("Tabela %1.%2 ima preveč stolpcev za DBF datoteko (%3 polj, največ %4).")
                             .arg(upor, tabela)
                             .arg(fields.size())
                             .arg(kMaxDbfFields));
    const QString path = TXBase::StandardDBFName(currSaveDir + tabela);
    confirmReplaceDbf(path, tabela, fields);
    // The creator has told why; the preparation must not fill an older file.
    if (!CreateDBFFromStructure(path, fields)) throw EAbort();
}

void TfmRFS::confirmReplaceDbf(const QString& path, const QString& table, const QList<tipDBFStruktura>& fields)
{
    const std::optional<QStringList> existing = existingDbfFieldNames(path);
    const QStringList written = dbfFieldNames(fields);
    if (!existing || sameDbfFields(*existing, written)) return;
    const QString text = QStringLiteral("Datoteka %1 je pripravljena za drugo strukturo (polja: %2).%3"
                                        "Priprava tabele %4 piše polja: %5.")
                             .arg(QDir::toNativeSeparators(path), existing->join(QStringLiteral(", ")), p_crlf, table,
                                  written.join(QStringLiteral(", ")));
    if (pAutomatika) throw EZorvError(text + p_crlf + QStringLiteral("Datoteka ni prepisana."));
    if (MsgDlg(text + p_crlf + p_crlf + QStringLiteral("Prepišem datoteko?"), mtWarning, {mbYes, mbNo}, 0) != mrYes)
        throw EAbort();
}

QString TfmRFS::zamenjave(const QString& niz, const QString& tip) const
{
    const QString zarn = schemaIdentifier(currUserAsZarn);
    const QString vuzodi = schemaIdentifier(currUserAsVuzodi);
    if (tip == u"SQL")
        return ReplaceSchemaWord(ReplaceSchemaWord(niz, QStringLiteral("ZARN."), zarn + u'.'), QStringLiteral("VUZODI."),
                                 vuzodi + u'.');
    return ReplaceSchemaWord(ReplaceSchemaWord(niz, QStringLiteral("ZARN "), zarn + u' '), QStringLiteral("VUZODI "),
                             vuzodi + u' ');
}

QStringList TfmRFS::SetTableTriggers(const QString& owner, const QString& table, const QString& state,
                                     const QStringList& switchedOff)
{
    if (!p_replikacija && !currReplikacija) return {};
    if (state == u"ENABLE") {
        QStringList enabled;
        for (const QString& trigger : switchedOff)
            if (switchTriggerOn(owner, trigger)) enabled << trigger;
        return enabled;
    }
    // Only the triggers that are on: one that was off before the run stays off after it.
    quTmp->DeleteVariables();
    quTmp->SetSQLText(QStringLiteral("select trigger_name from dba_triggers where table_owner=:upor and "
                                     "table_name=:tabela and status='ENABLED'"));
    quTmp->DeclareVariable(QStringLiteral("upor"), otString);
    quTmp->DeclareVariable(QStringLiteral("tabela"), otString);
    quTmp->SetVariable(QStringLiteral("upor"), owner);
    quTmp->SetVariable(QStringLiteral("tabela"), table);
    try {
        quTmp->Execute();
    } catch (const std::exception&) {
        // The refresh goes on with the triggers on, which the run was to switch off.
        reportFailure(quTmp->SQLText());
        return {};
    }
    QStringList enabled;
    for (; !quTmp->Eof(); quTmp->Next()) enabled << quTmp->FieldAsString(0);
    QStringList altered;
    // A trigger that cannot be switched off ends the refresh; those already off come back on.
    auto restore = qScopeGuard([&] {
        for (const QString& trigger : std::as_const(altered)) switchTriggerOn(owner, trigger);
    });
    for (const QString& trigger : std::as_const(enabled)) {
        alterTrigger(owner, trigger, state);
        altered << trigger;
    }
    restore.dismiss();
    return altered;
}

void TfmRFS::alterTrigger(const QString& owner, const QString& trigger, const QString& state)
{
    quTemporary->DeleteVariables();
    quTemporary->SetSQLText(QStringLiteral("ALTER TRIGGER %1 %2").arg(SqlNames::qualified(owner, trigger), state));
    quTemporary->Execute();
}

bool TfmRFS::triggerIsOn(const QString& owner, const QString& trigger)
{
    TOracleQuery status;
    status.SetSession(osOracle);
    status.SetSQLText(QStringLiteral("select status from all_triggers where owner=:upor and trigger_name=:ime"));
    status.DeclareVariable(QStringLiteral("upor"), otString);
    status.DeclareVariable(QStringLiteral("ime"), otString);
    status.SetVariable(QStringLiteral("upor"), owner);
    status.SetVariable(QStringLiteral("ime"), trigger);
    try {
        status.Execute();
    } catch (const std::exception&) {
        // Unknown state: the trigger is left as it is.
        return false;
    }
    return !status.Eof() && status.FieldAsString(0) == u"ENABLED";
}

bool TfmRFS::switchTriggerOn(const QString& owner, const QString& trigger)
{
    try {
        alterTrigger(owner, trigger, QStringLiteral("ENABLE"));
        return true;
    } catch (const std::exception& error) {
        reportFailure(QStringLiteral("ALTER TRIGGER %1.%2 ENABLE: %3").arg(owner, trigger, QString::fromUtf8(error.what())));
        return false;
    }
}

int TfmRFS::GetDBFFieldType(TXBase& dbf, const QString& fieldName)
{
    return int(dbf.GetFieldType(dbf.GetFieldNumberFromName(fieldName)));
}

bool TfmRFS::OpenSaveDirDBF(TXBase* table, const QString& name, const QString& searchField)
{
    table->Close();
    table->SetFilename(currSaveDir + name);
    bool opened = true;
    try {
        table->Open();
    } catch (const std::exception&) {
        opened = false;
        // The transfer that needs the file ends here: its run has failed.
        reportFailure(QStringLiteral("NE MOREM ODPRETI tabele: ") + name);
    }
    if (searchField.isEmpty()) return opened;
    table->SetSearchField(searchField);
    if (!opened || table->GetFieldNumberFromName(searchField) == 0) {
        reportFailure(QStringLiteral("NE MOREM KREIRATI indeksa: ") + name + QStringLiteral(" (") + searchField +
                      u')');
        return false;
    }
    return true;
}

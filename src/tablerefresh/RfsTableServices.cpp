// Services of the transfer routines: DBF files from the dictionary, schema names of the
// installation in work, table triggers in replication mode, DBF field types.
#include "fmRFS.h"

#include "Dialogs.h"
#include "Errors.h"
#include "SqlNames.h"
#include "StructureFile.h"
#include "TOracleQuery.h"
#include "TextServices.h"
#include "XBase1.h"

#include <QFileInfo>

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
    if (!created) Dialogs::showMessage(QStringLiteral("Neuspešno kreiranje tabele:") + path);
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
    CreateDBFFromStructure(currSaveDir + tabela, fields);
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

void TfmRFS::SetTableTriggers(const QString& owner, const QString& table, const QString& state)
{
    if (!p_replikacija && !currReplikacija) return;
    quTmp->DeleteVariables();
    quTmp->SetSQLText(QStringLiteral(
        "select trigger_name from dba_triggers where table_owner=:upor and table_name=:tabela"));
    quTmp->DeclareVariable(QStringLiteral("upor"), otString);
    quTmp->DeclareVariable(QStringLiteral("tabela"), otString);
    quTmp->SetVariable(QStringLiteral("upor"), owner);
    quTmp->SetVariable(QStringLiteral("tabela"), table);
    try {
        quTmp->Execute();
    } catch (const std::exception&) {
        Dialogs::showMessage(quTmp->SQLText());
        return;
    }
    QStringList triggers;
    for (; !quTmp->Eof(); quTmp->Next()) triggers << quTmp->FieldAsString(0);
    for (const QString& trigger : std::as_const(triggers)) {
        quTemporary->DeleteVariables();
        quTemporary->SetSQLText(QStringLiteral("ALTER TRIGGER %1 %2").arg(SqlNames::qualified(owner, trigger), state));
        quTemporary->Execute();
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
        Dialogs::showMessage(QStringLiteral("NE MOREM ODPRETI tabele: ") + name);
    }
    if (searchField.isEmpty()) return opened;
    table->SetSearchField(searchField);
    if (!opened || table->GetFieldNumberFromName(searchField) == 0) {
        Dialogs::showMessage(QStringLiteral("NE MOREM KREIRATI indeksa: ") + name + QStringLiteral(" (") + searchField +
                             u')');
        return false;
    }
    return true;
}

// Family GRUPE023 (groups 023): export of the listed groups with their HC and service
// links into the three groups-023 files.
#include "GroupTexts.h"
#include "TOracleQuery.h"
#include "XBase1.h"
#include "fmRFS.h"

#include <QPlainTextEdit>
#include <QScopeGuard>

namespace {

// These lists serve both as DBF field names and as the names read from the query, so each entry
// must exist on both sides; DATUMZPL alone is read under another name.
const QStringList kGroupFields{"SIFRA023", "CODE_023", "DESC_023", "TYPE_023", "STAT_023",
                               "USER_CRE", "USER_ZPL", "DATUMZPL", "DATUMCRE"};
const QStringList kHcLinkFields{"SIFRA023", "CODE_023", "SIFRA055", "CODE_055", "ORDIN011", "CARD_011",
                                "INF__011", "STAT_011", "USER_ZPL", "USER_CRE", "DATUMZPL", "DATUMCRE"};
const QStringList kServiceLinkFields{"SIFRA023", "CODE_023", "SIFRA011", "CODE_011", "STAT_023",
                                     "USER_CRE", "USER_ZPL", "DATUMZPL", "DATUMCRE"};

// The listed groups: the list is bound, and a code counts only as a whole item of it.
const QString kListedGroups =
    QStringLiteral("(select sifra023 from zarn.ka023grp where instr(:lista, ','||code_023||',')>0 ) ");

} // namespace

// Turns the memo's lines into one text with a comma on both sides of each code: "A1" and " B2 "
// give ",A1,B2,". The statements search it for ",code,", so A1 is not found inside A10. A blank
// line adds an empty item, ",,".
QString TfmRFS::ReadGroup023List() const
{
    QString list = QStringLiteral(",");
    for (const QString& line : meGrupInit023->toPlainText().split(u'\n'))
        list += line.trimmed() + u',';
    return list;
}

bool TfmRFS::OpenGroup023DBFs(bool Empty)
{
    const std::pair<TXBase*, QString> files[] = {{taDBF1, QStringLiteral("xgk23grp.dbf")},
                                                 {taDBF2, QStringLiteral("xgp11hc0.dbf")},
                                                 {taDBF3, QStringLiteral("xgp23grp.dbf")}};
    for (const auto& [table, name] : files) {
        // The table objects are shared with the other group files, so whatever one still holds is
        // closed before it gets a new name.
        table->Close();
        table->SetFilename(currSaveDir + name);
        table->Open();
        if (Empty) table->DBFZap(0);
        table->GotoBOF();
    }
    return true;
}

// Runs three exports through one query object, all limited by the same bound list: the groups,
// their HC links, then their service links.
void TfmRFS::PrepareGroups023()
{
    const QString list = ReadGroup023List();
    const auto closeAll = [this] {
        quDyn->Close();
        for (TXBase* table : {taDBF1, taDBF2, taDBF3})
            table->Close();
    };
    // Armed before the files are opened, so a failure halfway through opening also closes those
    // already open.
    auto closeOnError = qScopeGuard(closeAll);
    OpenGroup023DBFs(true);

    // One record per row; the dates in the files' form, numbers as decimal text.
    const auto exportRows = [this, &list](TXBase* dbf, const QStringList& sql, const QStringList& fields) {
        quDyn->DeleteVariables();
        PrepareTransferStatement(*quDyn, sql, {QStringLiteral("lista")});
        quDyn->SetVariable(QStringLiteral("lista"), list);
        quDyn->Execute();
        for (; !quDyn->Eof(); quDyn->Next()) {
            dbf->Insert();
            for (const QString& field : fields) {
                // The statements return DATUMZPL as formatted text under the alias datzpl, because
                // the ".*" already delivers a column called DATUMZPL.
                QString value =
                    FamilyFieldText(*quDyn, field == u"DATUMZPL" ? QStringLiteral("DATZPL") : field);
                // The test uses the file's field name, so DATUMZPL is converted too although it
                // was read as DATZPL.
                if (field.startsWith(u"DATUM")) value = DateToDBFText(value);
                dbf->PutFieldByName(field, value);
            }
            dbf->Post();
        }
        quDyn->Close();
    };
    // Oracle treats a null code as empty text, which would match the ",," left by a blank line;
    // the "is not null" condition keeps such groups out.
    exportRows(taDBF1,
               {"select grp.*,to_char(grp.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl from zarn.ka023grp grp "
                "where code_023 is not null and instr(:lista, ','||code_023||',')>0"},
               kGroupFields);
    // The inner joins add the codes beside the internal numbers; a link without a matching
    // ka055hc0 or ka023grp row is not exported.
    exportRows(
        taDBF2,
        {"select hc.*,to_char(hc.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl,to_char(hc.datumcre,'DD.MM.YYYY "
         "HH24:MI:SS') datumcre, kat.code_055,grp.code_023  from zarn.po011hc0 hc, zarn.ka055hc0 kat , "
         "zarn.ka023grp grp where hc.sifra023 in " +
             kListedGroups,
         "       and kat.sifra055=hc.sifra055  and grp.sifra023=hc.sifra023"},
        kHcLinkFields);
    // The aliases change meaning here: grp is the link table and kat the group table, whereas
    // above grp was the group table.
    exportRows(
        taDBF3,
        {"select grp.*,to_char(grp.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl,to_char(grp.datumcre,'DD.MM.YYYY "
         "HH24:MI:SS') datumcre, hc.code_011, kat.code_023  from zarn.po023grp grp, zarn.ka011nhc hc, "
         "zarn.ka023grp kat  where grp.sifra023 in " +
             kListedGroups,
         "       and hc.sifra011=grp.sifra011  and kat.sifra023=grp.sifra023 "},
        kServiceLinkFields);
    // The guard is dismissed so that closing happens once, and explicitly before the message, so
    // the files aren't held open while it is shown.
    closeOnError.dismiss();
    closeAll();
    if (!p_autoPrepare) infoMessage(QStringLiteral("KONČANA PRIPRAVA GRUP 023!"));
}

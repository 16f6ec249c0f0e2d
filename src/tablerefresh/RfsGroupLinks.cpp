// After the group import: the links of the listed groups that their link file no longer
// holds are deleted. A link file that does not mention a group leaves its links alone.
#include "fmRFS.h"

#include "FamilyImportRun.h"
#include "GroupList.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "XBase1.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSet>

namespace {

struct LinkFile
{
    TXBase* TfmRFS::*file;
    QString codeField; // the linked item's code in the file and in the selection
    QString select;    // the group's links, locked; the first column is the row's ROWID
    QString table;     // where they are deleted
};

const QList<LinkFile>& linkFiles()
{
    static const QList<LinkFile> files{
        {&TfmRFS::taDBF2, "CODE_060",
         "select grp.rowid,grp.idpo_061,akt.code_060 from zarn.po061grp grp,zarn.ka060ak0 akt "
         " where sifra061=:sifra061 and akt.sifra060=grp.sifra060 for update",
         "zarn.po061grp"},
        {&TfmRFS::taDBF3, "CODE_031",
         "select spg.rowid,spg.*,org.code_031 from zarn.po061spg spg,zarn.kr031org org "
         " where sifra061=:sifra061 and org.sifra031=spg.sifra031 for update",
         "zarn.po061spg"},
        {&TfmRFS::taDBF4, "CODE_055",
         "select spg.rowid,spg.idpo_065,org.code_055 from zarn.po065hc0 spg,zarn.ka055hc0 org "
         " where sifra061=:sifra061 and org.sifra055=spg.sifra055 for update",
         "zarn.po065hc0"},
    };
    return files;
}

// Per group code the codes the file links it to.
QHash<QString, QSet<QString>> linksOf(TXBase* file, const QString& codeField)
{
    QHash<QString, QSet<QString>> links;
    for (quint32 record = 1; record <= file->RecordCount(); ++record) {
        file->GotoRecord(record);
        links[dbfFieldText(file, QStringLiteral("CODE_061"))].insert(dbfFieldText(file, codeField));
    }
    return links;
}

} // namespace

void TfmRFS::DeleteMissingGroupLinks()
{
    OpenGroupDBFs(false);
    loadSettingsFile(meGrupInit, QStringLiteral("xg_grupe.str"), true);
    const GroupList list = ReadGroupList(meGrupInit->toPlainText());

    // Nothing of the pass stays unless all of it is done.
    auto undo = qScopeGuard([this] { osOracle->Rollback(); });
    TOracleQuery group;
    group.SetSession(osOracle);
    group.SetSQLText(zamenjave(QStringLiteral("select * from zarn.ka061grp where code_061=:KODA"), QStringLiteral("SQL")));
    group.DeclareVariable(QStringLiteral("KODA"), otString);
    for (const LinkFile& link : linkFiles()) {
        const QHash<QString, QSet<QString>> kept = linksOf(this->*link.file, link.codeField);
        TOracleQuery rows;
        rows.SetSession(osOracle);
        rows.SetSQLText(zamenjave(link.select, QStringLiteral("SQL")));
        rows.DeclareVariable(QStringLiteral("sifra061"), otInteger);
        TOracleQuery remove;
        remove.SetSession(osOracle);
        remove.SetSQLText(
            zamenjave(QStringLiteral("delete from ") + link.table + QStringLiteral(" where rowid=:rid"), QStringLiteral("SQL")));
        remove.DeclareVariable(QStringLiteral("rid"), otString);
        for (int entry = 1; entry <= list.count; ++entry) {
            const QString code = list.entries[entry].grupa;
            const auto codes = kept.constFind(code);
            if (code.isEmpty() || codes == kept.cend()) continue;
            group.SetVariable(QStringLiteral("KODA"), code);
            group.Execute();
            if (group.Eof()) continue;
            rows.SetVariable(QStringLiteral("sifra061"), group.FieldAsInteger(QStringLiteral("SIFRA061")));
            group.Close();
            QStringList gone;
            for (rows.Execute(); !rows.Eof(); rows.Next())
                if (!codes->contains(queryFieldText(rows, link.codeField))) gone << rows.FieldAsString(0);
            rows.Close();
            for (const QString& rowid : gone) {
                remove.SetVariable(QStringLiteral("rid"), rowid);
                remove.Execute();
            }
        }
    }
    osOracle->Commit();
    undo.dismiss();
}

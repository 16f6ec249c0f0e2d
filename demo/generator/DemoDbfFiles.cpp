// Creates, empty, the DBF files of the demo's save directory that the table refresh
// program opens but never creates: the group files, the groups-023 files and the pallet
// files; and, when a folder of structure files is named, the DBF file of each of them as
// the structure editors would create it.
// Usage: zorv_demo_dbf_files <folder> [<folder of structure files>]
#include "StructureFile.h"
#include "TextFile.h"
#include "XBase1.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

struct DemoFile
{
    const char* name;
    const char* fields; // NAME=TYPElength,decimals separated by blanks
};

// Texts, codes and dates are characters (a date is the transfer's date text); numbers
// are numeric fields wide enough for the demo's columns.
const DemoFile kFiles[] = {
    // Groups.
    {"xgk61grp.dbf",
     "POPRAVI=C1,0 CODE_061=C20,0 DESC_061=C100,0 LEVEL231=C10,0 EMPTY061=C1,0 TYPE_061=C1,0 STAT_061=C1,0 "
     "SIFRA038=N10,0 DATUMZPL=C19,0 USER_ZPL=C30,0"},
    {"xgk60ak0.dbf",
     "POPRAVI=C1,0 CODE_060=C20,0 CODE_031=C20,0 SIFR1061=C20,0 TIP__060=C20,0 OPIS_060=C200,0 TIPIZ060=C20,0 "
     "DOD__060=C20,0 IZVID060=C20,0 TRAJ_060=N10,0 SOCT_060=C20,0 CASE_060=C20,0 SSIF_NE4=C20,0 PREV_060=C20,0 "
     "EXSTC060=C20,0 STAT_060=C1,0 TR_TP060=C20,0 TR_PA060=C20,0 TRTPR060=C20,0 TRTEX060=C20,0 TRTAD060=C20,0 "
     "TEZ__060=N10,0 TTER_060=C20,0 INFO_060=C254,0 SIFR2060=C20,0 DATUMZPL=C19,0 USER_ZPL=C30,0"},
    {"xgo61grp.dbf", "POPRAVI=C1,0 CODE_061=C20,0 CODE_060=C20,0 DATUMZPL=C19,0 USER_ZPL=C30,0"},
    {"xgo61spg.dbf",
     "POPRAVI=C1,0 CODE_061=C20,0 CODE_031=C20,0 ORDR_061=N10,0 PERF_061=C20,0 LABG_061=C20,0 DATUMZPL=C19,0 "
     "USER_ZPL=C30,0"},
    {"xgo65hc0.dbf",
     "POPRAVI=C1,0 CODE_061=C20,0 ORDIN065=N10,0 CODE_055=C20,0 CARD_065=C10,0 DATUMZPL=C19,0 USER_ZPL=C30,0"},
    {"xgo55shc.dbf",
     "POPRAVI=C1,0 CODE_055=C20,0 CODEN055=C20,0 ORDIN055=N10,0 CARD_055=C10,0 DATUMZPL=C19,0 USER_ZPL=C30,0"},
    {"xgk55hc0.dbf",
     "POPRAVI=C1,0 KONC_055=C20,0 STRU_055=C20,0 SIFRA000=C20,0 TYPE_055=C20,0 VALID055=C20,0 DESC_055=C200,0 "
     "STAT_055=C1,0 CODE_055=C20,0 INFO_055=C254,0 CRIT_055=N20,6 COTX_055=N20,6 COTXD055=N20,6 COTXL055=N10,0 "
     "DATUMZPL=C19,0 USER_ZPL=C30,0"},
    {"xgk62nhc.dbf",
     "POPRAVI=C1,0 CODE_060=C20,0 CODE_011=C20,0 KOL1_062=N10,0 STAT_062=C1,0 OBV__110=C20,0 DAY__231=C20,0 "
     "TYPE_231=C20,0 TYPES231=C20,0 DATUMZPL=C19,0 USER_ZPL=C30,0"},
    {"xgk55lab.dbf",
     "POPRAVI=C1,0 IZVID055=C20,0 SSIF_GP1=C20,0 REF__055=C50,0 REFMI055=N12,4 REFMA055=N12,4 VRMIN055=N12,4 "
     "VRMAX055=N12,4 VRED_055=C50,0 TOL__055=N20,6 OPOZ_055=N20,6 PREV_055=N20,6 STIZP055=N20,6 STDEC055=N10,0 "
     "CODE_055=C20,0 RESUL055=C50,0 SIFRA031=N10,0 SIFRA=N20,6 INSTRU=N20,6 INSTR=N20,6 LAB=N20,6 ULAB=N20,6 "
     "TIP_IZPIS=N20,6 SK_IZPIS=N20,6 RSIFRA=C20,0 PIKE=N20,6 RED=N20,6 VKLOP=N20,6 RMIMO055=N20,6 RMAMO055=N20,6 "
     "RMIZE055=N20,6 RMAZE055=N20,6 SIFRA069=N10,0 DATUMZPL=C19,0 USER_ZPL=C30,0"},
    {"xgk62nhh.dbf",
     "POPRAVI=C1,0 CODE_055=C20,0 SIFRA062=N10,0 KOL1_062=N20,6 STAT_062=C1,0 DATUMZPL=C19,0 USER_ZPL=C30,0 "
     "CODE_011=C20,0"},
    // Groups 023.
    {"xgk23grp.dbf",
     "SIFRA023=N10,0 CODE_023=C20,0 DESC_023=C100,0 TYPE_023=C1,0 STAT_023=C1,0 USER_CRE=C30,0 USER_ZPL=C30,0 "
     "DATUMZPL=C19,0 DATUMCRE=C19,0"},
    {"xgp11hc0.dbf",
     "SIFRA023=N10,0 CODE_023=C20,0 SIFRA055=N10,0 CODE_055=C20,0 ORDIN011=N10,0 CARD_011=N10,0 INF__011=C200,0 "
     "STAT_011=C1,0 USER_ZPL=C30,0 USER_CRE=C30,0 DATUMZPL=C19,0 DATUMCRE=C19,0"},
    {"xgp23grp.dbf",
     "SIFRA023=N10,0 CODE_023=C20,0 SIFRA011=N10,0 CODE_011=C20,0 STAT_023=C1,0 USER_CRE=C30,0 USER_ZPL=C30,0 "
     "DATUMZPL=C19,0 DATUMCRE=C19,0"},
    // Pallets.
    {"xp116pal.dbf", "POPRAVI=C1,0 CODE_116=C20,0 DESC_116=C100,0 SERV_116=C1,0 STAT_116=C1,0 CODE_031=C20,0"},
    {"xp116nhc.dbf", "POPRAVI=C1,0 CODE_116=C20,0 CODE_011=C20,0"},
    {"xp011nhc.dbf",
     "POPRAVI=C1,0 TYPE_011=C20,0 OPIS_011=C200,0 SSIF_K05=C20,0 KOL__011=N20,6 SSIF_P23=C20,0 SIFRA081=N10,0 "
     "SSIF_P11=C20,0 SSIF_Z07=C20,0 CODE_011=C20,0 CODE_170=C20,0 SSIF_Z17=C20,0 COEF_011=N20,6 SIFRA013=N10,0 "
     "KONTO011=C20,0 DATOD011=C19,0 DATDO011=C19,0 SSIF_Z68=C20,0 SSIF_Z67=C20,0 DODOP011=C20,0 DEJOB011=C20,0 "
     "CODE_010=C20,0 STAT_011=C1,0 DECL_011=C20,0 SSIF_P20=C20,0 INFO_011=C254,0"},
};

// Creates the DBF file of every transfer structure file under `structures` at the same
// place under `folder`.
void createStructureDbfs(const QDir& structures, const QDir& folder, TXBase& table)
{
    QDirIterator files(structures.path(), {QStringLiteral("*.str"), QStringLiteral("*.mst")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const auto text = win::readTextFile(path);
        if (!text) throw std::runtime_error(qPrintable(QStringLiteral("%1 cannot be read").arg(path)));
        const StructureFile structure = readStructureFile(text->split(u'\n'), [](const QString& value) { return value; });
        // The group and pallet settings files share the extension; they name no table.
        if (structure.tabela.isEmpty()) continue;
        QStringList fields;
        for (const tipDBFStruktura& field : structureDbfFields(structure, path.endsWith(QStringLiteral(".mst"))))
            fields << QStringLiteral("%1=%2%3,0").arg(field.polje, field.tip).arg(field.dolzina);
        const QString dbf = folder.filePath(structures.relativeFilePath(path).chopped(4) + QStringLiteral(".DBF"));
        QDir().mkpath(QFileInfo(dbf).path());
        if (!table.DBFCreate(dbf, fields)) throw std::runtime_error(qPrintable(dbf + QStringLiteral(" not created")));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2 && arguments.size() != 3) {
        std::fprintf(stderr, "usage: zorv_demo_dbf_files <folder> [<folder of structure files>]\n");
        return 2;
    }
    const QDir folder(arguments[1]);
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create the folder %s\n", qPrintable(folder.path()));
        return 1;
    }
    TXBase table;
    for (const DemoFile& file : kFiles) {
        const QString path = folder.filePath(QString::fromLatin1(file.name));
        try {
            if (!table.DBFCreate(path, QString::fromLatin1(file.fields).split(u' ')))
                throw std::runtime_error("not created");
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), error.what());
            return 1;
        }
    }
    if (arguments.size() == 3) {
        try {
            createStructureDbfs(QDir(arguments[2]), folder, table);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    return 0;
}

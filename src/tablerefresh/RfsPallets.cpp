// Pallet family: export of the pallets named in the settings, and for the pallets marked
// there their links and services, into the three pallet files.
#include "fmRFS.h"

#include "Dialogs.h"
#include "PalletSettings.h"
#include "TOracleQuery.h"
#include "XBase1.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSet>

namespace {

// Each name serves twice, as a column of the query row and as a field of the file, so a name added
// here must exist in both. CODE_031 comes from the joined department table.
const QStringList kPalletFields{"CODE_116", "DESC_116", "SERV_116", "STAT_116", "CODE_031"};
const QStringList kLinkFields{"CODE_011"};
// CODE_010 and CODE_170 are taken from the joined tables: the file carries codes, and the import
// looks up the keys SIFRA010 and SIFRA170 by them.
const QStringList kServiceFields{"TYPE_011", "OPIS_011", "SSIF_K05", "KOL__011", "SSIF_P23", "SIFRA081", "SSIF_P11",
                                 "SSIF_Z07", "CODE_011", "CODE_170", "SSIF_Z17", "COEF_011", "SIFRA013", "KONTO011",
                                 "DATOD011", "DATDO011", "SSIF_Z68", "SSIF_Z67", "DODOP011", "DEJOB011", "CODE_010",
                                 "STAT_011", "DECL_011", "SSIF_P20", "INFO_011"};

// Appends a record with POPRAVI blank: the named fields from the row, then the given values.
void appendRecord(TXBase* dbf, const QStringList& fields, TOracleQuery& row,
                  const QList<std::pair<QString, QString>>& values = {})
{
    dbf->Insert();
    for (const QString& field : fields) dbf->PutFieldByName(field, TfmRFS::FamilyFieldText(row, field));
    for (const auto& [field, value] : values) dbf->PutFieldByName(field, value);
    dbf->Post();
}

} // namespace

// The order is binding: OpenPalletDBFs pairs the names by index with taDBF, taDBF1 and taDBF2,
// that is pallets, links and services.
const QStringList TfmRFS::kPalletFiles{"xp116pal.dbf", "xp116nhc.dbf", "xp011nhc.dbf"};

// The export passes true and starts from emptied files; the import passes false, because it needs
// the records.
void TfmRFS::OpenPalletDBFs(bool empty)
{
    const QList<TXBase*> tables{taDBF, taDBF1, taDBF2};
    for (qsizetype index = 0; index < tables.size(); ++index) {
        TXBase* table = tables[index];
        table->Close();
        table->SetFilename(currSaveDir + kPalletFiles[index]);
        table->Open();
        if (empty) table->DBFZap(0);
        table->GotoBOF();
    }
}

void TfmRFS::ClosePalletDBFs()
{
    for (TXBase* table : {taDBF, taDBF1, taDBF2}) table->Close();
}

void TfmRFS::PreparePallets()
{
    const PalletSettings settings = ParsePalletSettings(mePalInit->toPlainText());
    // Set up before the files are opened, so that an exception halfway through opening or
    // exporting still closes them.
    const auto closeAll = qScopeGuard([this] { ClosePalletDBFs(); });
    OpenPalletDBFs(true);

    TOracleQuery pallets;
    TOracleQuery links;
    TOracleQuery services;
    // A pallet is taken when its code is one whole item of the list.
    PrepareTransferStatement(pallets,
                     {"select pal.*,org.code_031 from zarn.ka116pal pal,zarn.kr031org org",
                      " where org.sifra031(+)=pal.sifra031 and instr(','||:KODE,','||pal.code_116||',')>0",
                      " order by pal.sifra116"},
                     {"KODE"});
    // The outer join keeps a link even when its service row is absent; CODE_011 is then empty.
    PrepareTransferStatement(links,
                     {"select pov.*,sto.code_011 from zarn.po116nhc pov,zarn.ka011nhc sto",
                      "  where sifra116=:PALETA and ", "       sto.sifra011(+)=pov.sifra011 ", " order by pov.idpo_116"},
                     {}, {"PALETA"});
    // The subselect yields a service once per pallet, however many links the pallet has to it.
    PrepareTransferStatement(
        services,
        {"select sto.*,art.code_010,dav.code_170 from zarn.ka011nhc sto,zarn.ka010res art,zarn.pr170dk0 dav",
         " where sifra011 in (select sifra011 from zarn.po116nhc where sifra116=:PALETA group by sifra011) ",
         "      and art.sifra010(+)=sto.sifra010 and dav.sifra170(+)=sto.sifra170 ", " order by sto.sifra011"},
        {}, {"PALETA"});

    // Spans all pallets, because several may share a service. Two marked pallets with the same
    // service give two link records but one service record.
    QSet<QString> servicesWritten;
    // The statement puts commas around both the list and the code: with P10,P2 the pallet P1 is
    // not taken, since ",P1," does not occur in ",P10,P2,".
    pallets.SetVariable(QStringLiteral("KODE"), settings.codes);
    for (pallets.Execute(); !pallets.Eof(); pallets.Next()) {
        appendRecord(taDBF, kPalletFields, pallets);
        const QString code = pallets.FieldAsString(QStringLiteral("CODE_116"));
        // An unmarked pallet gets its own record only, without links or services.
        if (settings.withServices(code)) {
            const ora::Value key = pallets.Field(QStringLiteral("SIFRA116"));
            links.SetVariable(QStringLiteral("PALETA"), key);
            for (links.Execute(); !links.Eof(); links.Next())
                appendRecord(taDBF1, kLinkFields, links, {{QStringLiteral("CODE_116"), code}});
            links.Close();
            services.SetVariable(QStringLiteral("PALETA"), key);
            for (services.Execute(); !services.Eof(); services.Next()) {
                const QString service = services.FieldAsString(QStringLiteral("CODE_011"));
                // The loop header still moves to the next row, so skipping is enough.
                if (servicesWritten.contains(service)) continue;
                servicesWritten.insert(service);
                appendRecord(taDBF2, kServiceFields, services);
            }
            services.Close();
        }
        QCoreApplication::processEvents();
    }
    pallets.Close();
    // Closed before the message appears, so the files are not held open while the dialog waits.
    // The guard closes them once more on return.
    ClosePalletDBFs();
    if (!p_autoPrepare) Dialogs::showMessage(QStringLiteral("PRIPRAVA PALET NAREJENA!"));
}

// Pallet family: import of the three pallet files. Pallets first, then services, then the
// links between them, so that a link may name a service new in the same run. What the
// database already has is left as it is; every new row is its own transaction.
#include "fmRFS.h"

#include "FamilyImportRun.h"
#include "GroupTexts.h"
#include "TOracleQuery.h"
#include "XBase1.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace {

// The single quotes belong to the value, because the mask is spliced into the SQL text as a
// literal and not bound as a variable.
const QString kDateMask = QStringLiteral("'DD.MM.YYYY HH24:MI:SS'");

// The names are both fields of the file and bind variables of the insert statement, so the list
// and the statement must change together.
const QStringList kPalletTexts{"CODE_116", "DESC_116", "SERV_116", "STAT_116"};
// CODE_010 and CODE_170 are left out although the export writes them: they are turned into the
// keys SIFRA010 and SIFRA170, which are bound separately.
const QStringList kServiceTexts{"TYPE_011", "OPIS_011", "SSIF_K05", "KOL__011", "SSIF_P23", "SIFRA081",
                                "SSIF_P11", "SSIF_Z07", "CODE_011", "SSIF_Z17", "COEF_011", "SIFRA013",
                                "KONTO011", "DATOD011", "DATDO011", "SSIF_Z68", "SSIF_Z67", "DODOP011",
                                "DEJOB011", "STAT_011", "DECL_011", "SSIF_P20", "INFO_011"};

// The counters of one table on the refresh page and in the summary.
struct PalletCounts
{
    // Padded with blanks to eight characters, like the header's first column, so that the tabs of
    // the summary line up.
    QString summaryName;
    QLineEdit* all;
    QLineEdit* inserted;
    QLineEdit* updated;
    QLineEdit* errors;
    // Records that the database already has raise this count alone, so it may exceed inserted and
    // failed ones together.
    int allCount = 0;
    int insertedCount = 0;
    int errorCount = 0;

    void start()
    {
        allCount = insertedCount = errorCount = 0;
        show();
    }
    void show() const
    {
        all->setText(QString::number(allCount));
        inserted->setText(QString::number(insertedCount));
        // Existing rows are never updated.
        updated->setText(QStringLiteral("0"));
        errors->setText(QString::number(errorCount));
    }
    // Takes the numbers from the fields on the page and not from the counters, so show() must have
    // run after the last change.
    QString summaryLine() const
    {
        return QString(16, u' ') + summaryName + QStringLiteral("\t\t") +
               QStringList{ZeroIfEmpty(all->text()), ZeroIfEmpty(inserted->text()), ZeroIfEmpty(updated->text()),
                           ZeroIfEmpty(errors->text())}
                   .join(u'\t');
    }
};

// One object serves one run. The constructor prepares the statements once and the import methods
// only bind new values, calling eachRecord for the loop, lookup to turn codes into keys, and
// missing or insert for the outcome. The flag goOn_ is common to the three tables, so a stop in
// one leaves the later ones unprocessed.
class PalletImport
{
public:
    PalletImport(TfmRFS& window, QPlainTextEdit* report)
        : window_(window), report_(report),
          pallets_{QStringLiteral("palete  "), window.edPalVseh, window.edPalNovih, window.edPalPopr, window.edPalNap},
          links_{QStringLiteral("povez.  "), window.edPovVseh, window.edPovNovih, window.edPovPopr, window.edPovNap},
          services_{QStringLiteral("storitve"), window.edStoVseh, window.edStoNovih, window.edStoPopr, window.edStoNap}
    {
        // All three rows of the page are zeroed at once, so that no numbers of an earlier run
        // remain beside tables still waiting for their turn.
        for (PalletCounts* counts : {&pallets_, &links_, &services_}) counts->start();
        window_.PrepareTransferStatement(department_, {"select sifra031 from zarn.kr031org where code_031=:code_031"},
                                 {"code_031"});
        window_.PrepareTransferStatement(pallet_, {"select sifra116 from zarn.ka116pal where code_116=:code_116"},
                                 {"code_116"});
        window_.PrepareTransferStatement(service_, {"select sifra011 from zarn.ka011nhc where code_011=:code_011"},
                                 {"code_011"});
        window_.PrepareTransferStatement(article_, {"select sifra010 from zarn.ka010res where code_010=:code_010"},
                                 {"code_010"});
        window_.PrepareTransferStatement(tax_, {"select sifra170 from zarn.pr170dk0 where code_170=:code_170"}, {"code_170"});
        // Only whether a row comes back matters here; its columns are not read.
        window_.PrepareTransferStatement(link_,
                                 {"select * from zarn.po116nhc where sifra116=:sifra116 and sifra011=:sifra011"}, {},
                                 {"sifra116", "sifra011"});
        // The key is drawn from this database's sequence and so need not equal the one in the
        // exporting database. This is why the files identify rows by code.
        window_.PrepareTransferStatement(
            palletInsert_,
            {"insert into zarn.ka116pal (SIFRA116,DATUMZPL,USER_ZPL,CODE_116,DESC_116,SERV_116,STAT_116,SIFRA031)",
             " values (zarn.getSequence('KA116PAL'),sysdate,'ZRV',:CODE_116,:DESC_116,:SERV_116,:STAT_116,:SIFRA031)"},
            kPalletTexts, {"SIFRA031"});
        window_.PrepareTransferStatement(linkInsert_,
                                 {"insert into zarn.po116nhc (SIFRA116,SIFRA011,IDPO_116)",
                                  " values (:SIFRA116,:SIFRA011,zarn.getSequence('PO116NHC'))"},
                                 {}, {"SIFRA116", "SIFRA011"});
        // Numbers and dates are converted by the statement, so that a file text that is
        // none fails its row like any other database error.
        window_.PrepareTransferStatement(
            serviceInsert_,
            {"insert into zarn.ka011nhc (SIFRA011,TYPE_011,OPIS_011,SSIF_K05,KOL__011,SSIF_P23,SIFRA081,SSIF_P11,",
             " SSIF_Z07,CODE_011,SIFRA170,SSIF_Z17,COEF_011,SIFRA013,KONTO011,DATUMZPL,USER_ZPL,DATOD011,DATDO011,",
             " SSIF_Z68,SSIF_Z67,DODOP011,DEJOB011,SIFRA010,STAT_011,DECL_011,SSIF_P20,INFO_011)",
             " values (zarn.getSequence('KA011NHC'),:TYPE_011,:OPIS_011,:SSIF_K05,to_number(:KOL__011),:SSIF_P23,",
             " :SIFRA081,:SSIF_P11,:SSIF_Z07,:CODE_011,:SIFRA170,:SSIF_Z17,:COEF_011,:SIFRA013,:KONTO011,sysdate,'ZRV',",
             " to_date(:DATOD011," + kDateMask + "),to_date(:DATDO011," + kDateMask + "),",
             " :SSIF_Z68,:SSIF_Z67,:DODOP011,:DEJOB011,:SIFRA010,:STAT_011,:DECL_011,:SSIF_P20,:INFO_011)"},
            kServiceTexts, {"SIFRA170", "SIFRA010"});
    }

    // Resolves the department first, then checks whether the pallet exists, and inserts only if it
    // does not. A pallet with an unknown department is therefore reported even when it is already
    // in the database.
    void importPallets()
    {
        TXBase* file = window_.taDBF;
        eachRecord(file, pallets_, [&] {
            // Counted before any check, so that refused and already present records are part of
            // the total.
            ++pallets_.allCount;
            const QString departmentCode = dbfFieldText(file, QStringLiteral("CODE_031"));
            const std::int64_t department = lookup(department_, QStringLiteral("code_031"), departmentCode);
            if (department == 0) {
                missing(pallets_, {QStringLiteral("Ni oddelka ") + departmentCode});
                return;
            }
            // The return leaves only the lambda; eachRecord goes on with the next record.
            if (lookup(pallet_, QStringLiteral("code_116"), dbfFieldText(file, QStringLiteral("CODE_116"))) != 0)
                return;
            // The statement is reused, so every variable is set again for each record; one left
            // out would keep the value of the previous pallet.
            for (const QString& field : kPalletTexts) TfmRFS::SetVariableFromDBF(palletInsert_, file, field);
            palletInsert_.SetVariable(QStringLiteral("SIFRA031"), department);
            insert(pallets_, palletInsert_, QStringLiteral("PALETE"));
        });
    }

    // The tax code must be found, the article code only if the record has one. Has to run before
    // importLinks, which looks up the services inserted here.
    void importServices()
    {
        TXBase* file = window_.taDBF2;
        eachRecord(file, services_, [&] {
            const QString taxCode = dbfFieldText(file, QStringLiteral("CODE_170"));
            const std::int64_t tax = lookup(tax_, QStringLiteral("code_170"), taxCode);
            // A service without an article is allowed.
            const QString articleCode = dbfFieldText(file, QStringLiteral("CODE_010"));
            // Zero stands for two cases, no code given and code not found. The check below tells
            // them apart by whether the code is empty.
            const std::int64_t article =
                articleCode.isEmpty() ? 0 : lookup(article_, QStringLiteral("code_010"), articleCode);
            ++services_.allCount;
            // Both codes are checked before the record is given up: if article and tax are both
            // unknown, the report gets two lines but the error count rises by one.
            QStringList lines;
            if (!articleCode.isEmpty() && article == 0) lines << QStringLiteral("Ni artikla ") + articleCode;
            if (tax == 0) lines << QStringLiteral("Ni davka ") + taxCode;
            if (!lines.isEmpty()) {
                missing(services_, lines);
                return;
            }
            if (lookup(service_, QStringLiteral("code_011"), dbfFieldText(file, QStringLiteral("CODE_011"))) != 0)
                return;
            for (const QString& field : kServiceTexts) TfmRFS::SetVariableFromDBF(serviceInsert_, file, field);
            serviceInsert_.SetVariable(QStringLiteral("SIFRA170"), tax);
            // Without an article an empty value is bound, so that the lookup's 0 does not end up
            // in the table as a key.
            serviceInsert_.SetVariable(QStringLiteral("SIFRA010"), article == 0 ? ora::Value() : ora::Value(article));
            insert(services_, serviceInsert_, QStringLiteral("STORITVE"));
        });
    }

    // Both ends are looked up by code with the statements the earlier steps used. A service
    // refused there for its tax code and not yet in the database is missed again here: if two
    // pallets link to it, that makes one service error and two link errors.
    void importLinks()
    {
        TXBase* file = window_.taDBF1;
        eachRecord(file, links_, [&] {
            const QString serviceCode = dbfFieldText(file, QStringLiteral("CODE_011"));
            const QString palletCode = dbfFieldText(file, QStringLiteral("CODE_116"));
            const std::int64_t service = lookup(service_, QStringLiteral("code_011"), serviceCode);
            const std::int64_t pallet = lookup(pallet_, QStringLiteral("code_116"), palletCode);
            ++links_.allCount;
            QStringList lines;
            if (service == 0) lines << QStringLiteral("Ni storitve ") + serviceCode;
            if (pallet == 0) lines << QStringLiteral("Ni palete ") + palletCode;
            if (!lines.isEmpty()) {
                missing(links_, lines);
                return;
            }
            // A link has no code of its own, so the pair of keys decides whether it already
            // exists.
            link_.SetVariable(QStringLiteral("sifra116"), pallet);
            link_.SetVariable(QStringLiteral("sifra011"), service);
            link_.Execute();
            const bool known = !link_.Eof();
            // Closed before the return below, so that the query is free for the next record on
            // either path.
            link_.Close();
            if (known) return;
            linkInsert_.SetVariable(QStringLiteral("SIFRA116"), pallet);
            linkInsert_.SetVariable(QStringLiteral("SIFRA011"), service);
            insert(links_, linkInsert_, QStringLiteral("PO116NHC"));
        });
    }

    // Refused records and failed inserts count alike, as both raise errorCount.
    bool anyErrors() const { return pallets_.errorCount + links_.errorCount + services_.errorCount > 0; }

    // The summary: a header, a rule and a line per table, each ended by CR LF, after an
    // empty one.
    QString summary() const
    {
        // The same indent of sixteen blanks that summaryLine() puts before each table's line.
        const QString lead(16, u' ');
        const QString crlf = QStringLiteral("\r\n");
        return crlf + lead + QStringLiteral("tabela  \t\tvseh\tnovih\tpopr\tnapak") + crlf + lead + QString(68, u'-') +
               crlf + pallets_.summaryLine() + crlf + links_.summaryLine() + crlf + services_.summaryLine() + crlf;
    }

private:
    // Runs the step for every record of the file until an operator ends the run; the page
    // shows the table's counts after each.
    template <typename Step>
    void eachRecord(TXBase* file, const PalletCounts& counts, Step step)
    {
        // Records are numbered from 1, so the last one equals RecordCount(). The flag is tested
        // before each record: the one during which the run was stopped is finished and shown, and
        // a table begun after a stop is only closed.
        for (quint32 record = 1; record <= file->RecordCount() && goOn_; ++record) {
            file->GotoRecord(record);
            step();
            counts.show();
            // Lets the window repaint the counts and react to input during a long import.
            QCoreApplication::processEvents();
        }
        file->Close();
    }

    // The key found by the code; 0 when there is none.
    static std::int64_t lookup(TOracleQuery& query, const QString& variable, const QString& code)
    {
        query.SetVariable(variable, code);
        query.Execute();
        // Eof is tested first, so no field is read when there is no row. The callers take 0 as not
        // found, so a real key must not be 0.
        const std::int64_t key = query.Eof() || query.FieldIsNull(0) ? 0 : query.FieldAsInteger(0);
        // The same query object serves record after record, and service_ and pallet_ serve two
        // tables, so each lookup ends with the query closed.
        query.Close();
        return key;
    }

    // A record whose codes the database does not have: skipped, counted and reported.
    void missing(PalletCounts& counts, const QStringList& lines)
    {
        // Raised once per record and not per line, which keeps the error count comparable with the
        // total.
        ++counts.errorCount;
        for (const QString& line : lines) {
            report_->appendPlainText(line);
            // The report always gets the line; the run log gets it only in an automatic run.
            if (window_.pAutomatika) window_.writeRunLog(line);
        }
    }

    // Success is seen only from the error count: if it is 4 before and after the call, the row
    // went in and insertedCount rises; any other result leaves insertedCount alone.
    void insert(PalletCounts& counts, TOracleQuery& statement, const QString& label)
    {
        const int errors = counts.errorCount;
        counts.errorCount = window_.ExecuteTransferRow(statement, label, errors, report_, goOn_, counts.errors);
        if (counts.errorCount == errors) ++counts.insertedCount;
    }

    TfmRFS& window_;
    QPlainTextEdit* report_;
    // Nothing sets it back to true, so a stopped run cannot be resumed with the same object.
    bool goOn_ = true;
    PalletCounts pallets_;
    PalletCounts links_;
    PalletCounts services_;
    TOracleQuery department_;
    TOracleQuery pallet_;
    TOracleQuery service_;
    TOracleQuery article_;
    TOracleQuery tax_;
    TOracleQuery link_;
    TOracleQuery palletInsert_;
    TOracleQuery linkInsert_;
    TOracleQuery serviceInsert_;
};

} // namespace

void TfmRFS::RefreshPallets(QPlainTextEdit* report)
{
    // Each import step closes its own file when it ends; the guard covers the files not reached
    // because of an exception.
    const auto closeAll = qScopeGuard([this] { ClosePalletDBFs(); });
    OpenPalletDBFs(false);
    report->clear();
    uraStart();
    // Created after the report is cleared and the files are open, since the steps read the
    // window's tables and write to the report.
    PalletImport run(*this, report);
    run.importPallets();
    run.importServices();
    run.importLinks();

    // The flag is D when any of the three tables had an error, otherwise N.
    shranivZORVRFS(QStringLiteral("PALETE"), run.anyErrors() ? QStringLiteral("D") : QStringLiteral("N"));
    FinishTransferImport(report, run.summary(), QStringLiteral("PALETE"), QStringLiteral("napGrupe.txt"),
                         QStringLiteral("KONEC osveževanja PALET !"));
    // Only an automatic run is marked as failed. The message gives the full path of napGrupe.txt
    // in the current directory, the same file name that is passed to FinishTransferImport, so the
    // two must stay equal.
    if (pAutomatika && run.anyErrors())
        RunOutcome::fail(QStringLiteral("NAPAKA pri osveževanju PALET: ") +
                         QDir::current().filePath(QStringLiteral("napGrupe.txt")));
}

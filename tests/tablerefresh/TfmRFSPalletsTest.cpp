// Pallet family: the export from its page read back by the independent DBF reader, and
// the import of edited files against fresh copies of the demo databases.
#include "RfsRunFixture.h"

#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "TextFile.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Drives the pallet page of the refresh form in both directions and judges it by what the
// database, the DBF files and the report files hold afterwards. The export writes pallets, links
// and services as three files that carry codes instead of keys, and the expected rows come from
// SQL run directly on the tables. For the import, a test exports first, edits records in those
// same files, presses the refresh button and compares counters, messages, history and table
// contents. Edits stay in the files for the rest of a test, so the counts of a later run build on
// earlier edits.
const QStringList kPalletFields{"POPRAVI", "CODE_116", "DESC_116", "SERV_116", "STAT_116", "CODE_031"};
const QStringList kLinkFields{"POPRAVI", "CODE_116", "CODE_011"};
// The order must match the columns of the select that the export test compares with, because rows
// are compared as text joined by "|". POPRAVI comes first and is expected blank, which is why the
// expected rows begin with "|".
const QStringList kServiceFields{"POPRAVI",  "TYPE_011", "OPIS_011", "SSIF_K05", "KOL__011", "SSIF_P23", "SIFRA081",
                                 "SSIF_P11", "SSIF_Z07", "CODE_011", "CODE_170", "SSIF_Z17", "COEF_011", "SIFRA013",
                                 "KONTO011", "DATOD011", "DATDO011", "SSIF_Z68", "SSIF_Z67", "DODOP011", "DEJOB011",
                                 "CODE_010", "STAT_011", "DECL_011", "SSIF_P20", "INFO_011"};

// Fixture for tests that press the buttons of an open form, with the current directory moved to
// the test's own folder so that napGrupe.txt is written there.
class TfmRFSPalletsTest : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        // A skip in the base only returns from the base's SetUp, so it has to be checked here.
        // previousDir_ then stays empty and TearDown leaves the directory alone.
        if (IsSkipped()) return;
        // The refresh writes its messages into the program's current directory.
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(home.path());
        openDemoWindow();
    }
    void TearDown() override
    {
        // The base is torn down while the test folder is still the current directory; the old
        // directory returns only afterwards.
        RfsFixture::TearDown();
        if (!previousDir_.isEmpty()) QDir::setCurrent(previousDir_);
    }


    QStringList readBack(const QString& file, const QStringList& fields) const
    {
        // The file name is appended as it is, so currSaveDir has to end with a separator.
        return readBackDbf(rfs->currSaveDir + file, fields);
    }

    QStringList exportPallets(const QString& settings)
    {
        // The settings text is replaced as a whole, so nothing of an earlier case remains. The
        // result is the list of messages shown during the press.
        rfs->mePalInit->setPlainText(settings);
        return press(rfs->btPripravaPalete);
    }

    // The rows of the three tables that the import may change.
    static QStringList palletDump()
    {
        // Each table is ordered by its key, so two equal dumps mean that no row came, went or
        // changed in these columns. As every row is one entry, the difference in size counts the
        // inserted rows. The stamp date is not part of the dump.
        return query("select sifra116||'|'||code_116||'|'||desc_116||'|'||serv_116||'|'||stat_116||'|'||sifra031||'|'||"
                     "user_zpl from ka116pal order by sifra116") +
               query("select idpo_116||'|'||sifra116||'|'||sifra011||'|'||user_zpl from po116nhc order by idpo_116") +
               query("select sifra011||'|'||code_011||'|'||opis_011||'|'||kol__011||'|'||coef_011||'|'||sifra010||'|'||"
                     "sifra170||'|'||to_char(datod011,'DD.MM.YYYY HH24:MI:SS')||'|'||user_zpl from ka011nhc "
                     "order by sifra011");
    }

    // The counters of the refresh page: pallets, links, services, each vseh/novih/popr/napak.
    QString counters() const
    {
        QStringList rows;
        // The groups follow the page, pallets then links then services, while the import handles
        // services before links. A result reads like "2/1/0/0 5/2/0/0 4/1/0/0": two pallets read,
        // one of them new, and so on.
        for (const auto& row : {std::array{rfs->edPalVseh, rfs->edPalNovih, rfs->edPalPopr, rfs->edPalNap},
                                std::array{rfs->edPovVseh, rfs->edPovNovih, rfs->edPovPopr, rfs->edPovNap},
                                std::array{rfs->edStoVseh, rfs->edStoNovih, rfs->edStoPopr, rfs->edStoNap}}) {
            QStringList values;
            for (const QLineEdit* field : row) values << field->text();
            rows << values.join(u'/');
        }
        return rows.join(u' ');
    }

    // The summary lines of a run with the counters of pallets, links and services.
    static QStringList summary(const QString& pallets, const QString& links, const QString& services)
    {
        const QString lead(16, u' ');
        const auto line = [&lead](const QString& name, const QString& counts) {
            // replace() works in place, so it needs a copy of the const argument. "2/1/0/0"
            // becomes the four numbers separated by tabs.
            return lead + name + "\t\t" + QString(counts).replace(u'/', u'\t');
        };
        // The leading empty entry is a line of its own in the report. The names are padded to
        // eight characters, as the file has them, so the blanks matter.
        return {"", lead + "tabela  \t\tvseh\tnovih\tpopr\tnapak", lead + QString(68, u'-'), line("palete  ", pallets),
                line("povez.  ", links), line("storitve", services)};
    }

    QStringList reportFile() const
    {
        // A file that ends with a line break yields one more, empty entry, which is why the
        // expectations append an empty string. A file that cannot be read yields a single empty
        // entry and so fails the comparison without a crash.
        return win::readTextFile(home.filePath("napGrupe.txt")).value_or(QString()).split("\r\n");
    }

    // The summary of the run as the log has it.
    static QString logLine(const QStringList& lines)
    {
        // summary() begins with an empty entry, so the first log line ends after the colon and the
        // table starts on the next line.
        return QDate::currentDate().toString("dd.MM.yyyy") + " REFRESH PALETE : " + lines.join("\r\n");
    }

    QString previousDir_;
};

QString quoted(const QStringList& codes)
{
    // Codes A12 and B7 give 'A12','B7'. Quotes inside a code are not doubled, so only plain codes
    // may be passed, and callers handle the empty list themselves.
    return "'" + codes.join("','") + "'";
}

// Runs the cases one after another on the same form, so each export must also replace the rows the
// previous case left in the files. Empty settings stand for the case that takes its text from the
// menu.
TEST_F(TfmRFSPalletsTest, ExportTakesTheListedPalletsAndTheServicesOfTheMarkedOnes)
{
    const struct {
        QString settings;
        QStringList pallets;
        QStringList withServices;
    } cases[] = {
        // The demo's settings, loaded by the menu.
        {{}, {"A12", "12", "B7"}, {"A12", "B7"}},
        // A12 is listed, 12 is not, though "12," occurs in "A12,".
        {"###\nA12 STORITVE\n", {"A12"}, {"A12"}},
        {"###\nA12 storitve\n", {"A12"}, {}},
        // Without "###" only the first line names a pallet, without services.
        {"B7 STORITVE\nC01 STORITVE\n", {"B7"}, {}},
        // The service the two pallets share is one record of the services, two links.
        {"###\nB7 STORITVE\n###\nC01 STORITVE\n", {"B7", "C01"}, {"B7", "C01"}},
        // A code with a quote is only a code.
        {"###\nA12' or 'x'='x STORITVE\n", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        if (c.settings.isEmpty()) {
            rfs->mmPrPalete->trigger();
            EXPECT_TRUE(rfs->mePalInit->toPlainText().startsWith("###\nA12 STORITVE\n"));
            EXPECT_EQ(press(rfs->btPripravaPalete), QStringList{"PRIPRAVA PALET NAREJENA!"});
        } else {
            EXPECT_EQ(exportPallets(c.settings), QStringList{"PRIPRAVA PALET NAREJENA!"});
        }
        // "in (null)" matches no row, while "in ()" would be a syntax error, so a case without
        // pallets still gives a valid query with an empty result.
        const QString pallets = c.pallets.isEmpty() ? "null" : quoted(c.pallets);
        const QString linked = c.withServices.isEmpty() ? "null" : quoted(c.withServices);
        // The outer join keeps a pallet whose department is missing, with an empty CODE_031. The
        // order by the key also checks the order of the records in the file.
        EXPECT_EQ(readBack("xp116pal.dbf", kPalletFields),
                  query("select '|'||p.code_116||'|'||p.desc_116||'|'||p.serv_116||'|'||p.stat_116||'|'||o.code_031 "
                        "from ka116pal p, kr031org o where o.sifra031(+)=p.sifra031 and p.code_116 in (" +
                        pallets + ") order by p.sifra116"));
        const QStringList links = readBack("xp116nhc.dbf", kLinkFields);
        // The outer join keeps a link even when its service row is missing. Only pallets marked
        // with STORITVE may contribute links, hence the second list of codes.
        EXPECT_EQ(links, query("select '|'||p.code_116||'|'||s.code_011 from ka116pal p, po116nhc v, ka011nhc s where "
                               "v.sifra116=p.sifra116 and s.sifra011(+)=v.sifra011 and p.code_116 in (" +
                               linked + ") order by p.sifra116, v.idpo_116"));
        const QStringList services = readBack("xp011nhc.dbf", kServiceFields);
        // The subquery with "in" returns a service once, however many of the chosen pallets link
        // to it. A plain join would repeat the shared one.
        EXPECT_EQ(services,
                  query("select '|'||s.type_011||'|'||s.opis_011||'|'||s.ssif_k05||'|'||s.kol__011||'|'||s.ssif_p23||'|'||"
                        "s.sifra081||'|'||s.ssif_p11||'|'||s.ssif_z07||'|'||s.code_011||'|'||d.code_170||'|'||"
                        "s.ssif_z17||'|'||s.coef_011||'|'||s.sifra013||'|'||s.konto011||'|'||"
                        "to_char(s.datod011,'DD.MM.YYYY HH24:MI:SS')||'|'||to_char(s.datdo011,'DD.MM.YYYY HH24:MI:SS')||"
                        "'|'||s.ssif_z68||'|'||s.ssif_z67||'|'||s.dodop011||'|'||s.dejob011||'|'||a.code_010||'|'||"
                        "s.stat_011||'|'||s.decl_011||'|'||s.ssif_p20||'|'||s.info_011 from ka011nhc s, ka010res a, "
                        "pr170dk0 d where a.sifra010(+)=s.sifra010 and d.sifra170(+)=s.sifra170 and s.sifra011 in "
                        "(select v.sifra011 from po116nhc v, ka116pal p where v.sifra116=p.sifra116 and p.code_116 in (" +
                        linked + ")) order by s.sifra011"));
        // Fixes the numbers for the shared service: five links, two of which point to the same
        // service, leave four service records. Without this, demo data with no shared service
        // would pass unnoticed.
        if (c.pallets == QStringList{"B7", "C01"}) {
            EXPECT_EQ(links.size(), 5);
            EXPECT_EQ(services.size(), 4);
        }
    }
    // The demo has articles and empty dates among the services exported.
    EXPECT_FALSE(query("select code_011 from ka011nhc where sifra010 is not null and sifra011 in (5,6,7,11,12,13,14)")
                     .isEmpty());
}

// Checks that the export follows currUserAsZarn to another schema. A12 exists in both schemas, so
// only the description and the department code tell which table was read.
TEST_F(TfmRFSPalletsTest, ExportReadsTheTablesOfTheInstallation)
{
    // The commit is needed because the form reads through its own session and would not see
    // uncommitted rows. Only the pallet and department tables are created, and the settings below
    // ask for no services.
    DemoDatabases::column("DEMO", "VUDO1",
                          {"create table ka116pal (sifra116 number, code_116 varchar2(20), desc_116 varchar2(100), "
                           "serv_116 char(1), stat_116 char(1), sifra031 number, datumzpl date, user_zpl varchar2(30))",
                           "create table kr031org (sifra031 number, code_031 varchar2(20))",
                           "insert into ka116pal values (1, 'A12', 'Paleta instalacije', 'N', '1', 7, sysdate, 'VUDO1')",
                           "insert into kr031org values (7, 'ODD7')", "commit"});
    rfs->currUserAsZarn = "VUDO1";
    EXPECT_EQ(exportPallets("###\nA12\n"), QStringList{"PRIPRAVA PALET NAREJENA!"});
    EXPECT_EQ(readBack("xp116pal.dbf", kPalletFields), QStringList{"|A12|Paleta instalacije|N|1|ODD7"});
}

// Runs the import three times on the same files: untouched, with edits, and again after those
// edits have been taken in.
TEST_F(TfmRFSPalletsTest, UnchangedFilesChangeNothingAndEditedOnesInsertExactlyTheNewRows)
{
    exportPallets("###\nA12 STORITVE\n");
    const QStringList before = palletDump();
    // The press happens inside the callback so that the history rows of just this run are counted.
    // A clean run gives "1/0"; the run with rejected records in the next test gives "1/1".
    EXPECT_EQ(historyAdded("PALETE", [&] { EXPECT_EQ(press(rfs->btOsveziPalete), QStringList{"KONEC osveževanja PALET !"}); }),
              "1/0");
    EXPECT_EQ(palletDump(), before);
    EXPECT_EQ(counters(), "1/0/0/0 3/0/0/0 3/0/0/0");
    EXPECT_EQ(reportFile(), summary("1/0/0/0", "3/0/0/0", "3/0/0/0") + QStringList{""});

    // A changed pallet stays as it is; a new pallet, a new service without an article and
    // the links to them enter in one run, services before their links.
    const QString a12 = scalar("ZARN", "select sifra031||'|'||desc_116 from ka116pal where code_116='A12'");
    editRecord("xp116pal.dbf", 1, {{"DESC_116", "Spremenjen opis"}});
    // The final true appends a copy of record 1 with the given fields replaced, where the call
    // above changes the record in place. P99 therefore inherits the department and the service
    // flag of A12, which the checks below rely on.
    editRecord("xp116pal.dbf", 1, {{"CODE_116", "P99"}, {"DESC_116", "Nova paleta"}}, true);
    editRecord("xp011nhc.dbf", 1, {{"CODE_011", "SNEW"}, {"OPIS_011", "Nova storitev"}, {"CODE_010", ""}}, true);
    // The copy was appended at the end, so the first row is still the record SNEW was made from.
    const QString firstService = readBack("xp011nhc.dbf", {"CODE_011"}).value(0);
    editRecord("xp116nhc.dbf", 1, {{"CODE_116", "P99"}, {"CODE_011", "SNEW"}}, true);
    editRecord("xp116nhc.dbf", 1, {{"CODE_116", "P99"}, {"CODE_011", firstService}}, true);
    rfs->mmOsvPalete->trigger();
    EXPECT_EQ(historyAdded("PALETE", [&] { EXPECT_EQ(press(rfs->btOsveziPalete), QStringList{"KONEC osveževanja PALET !"}); }),
              "1/0");
    // Pallets 1+1, links 3+2 and services 3+1 give the totals. The changed description of A12
    // counts neither as new nor as corrected, because an existing pallet is not updated.
    EXPECT_EQ(counters(), "2/1/0/0 5/2/0/0 4/1/0/0");
    const QStringList lines = summary("2/1/0/0", "5/2/0/0", "4/1/0/0");
    EXPECT_EQ(reportFile(), lines + QStringList{""});
    EXPECT_TRUE(logText().contains(logLine(lines))) << logText().toStdString();

    // Another session sees the new rows with new keys, stamped by the import.
    EXPECT_EQ(scalar("ZARN", "select sifra031||'|'||desc_116 from ka116pal where code_116='A12'"), a12);
    // A stamp less than a day old makes sysdate-datumzpl-1 negative, so sign gives -1 and the text
    // is "now". An older or empty stamp gives "old".
    EXPECT_EQ(query("select p.desc_116||'|'||p.sifra031||'|'||p.serv_116||'|'||p.user_zpl||'|'||"
                    "decode(sign(sysdate-p.datumzpl-1),-1,'now','old') from ka116pal p where p.code_116='P99'"),
              QStringList{"Nova paleta|" + a12.section('|', 0, 0) + "|D|ZRV|now"});
    // Fields the copy left alone must equal those of the source service. sifra170 tells the most,
    // since the file holds only CODE_170 and the import has to find the key again.
    const QString copied = "s.type_011||'|'||s.kol__011||'|'||s.coef_011||'|'||s.sifra170||'|'||s.konto011||'|'||"
                           "to_char(s.datod011,'DD.MM.YYYY HH24:MI:SS')||'|'||to_char(s.datdo011,'DD.MM.YYYY HH24:MI:SS')";
    EXPECT_EQ(query("select " + copied + "||'|'||s.opis_011||'|'||nvl(to_char(s.sifra010),'null')||'|'||s.user_zpl "
                    "from ka011nhc s where s.code_011='SNEW'"),
              QStringList{query("select " + copied + " from ka011nhc s where s.code_011='" + firstService + "'").value(0) +
                          "|Nova storitev|null|ZRV"});
    // The expected order relies on the first service's code sorting before SNEW.
    EXPECT_EQ(query("select s.code_011 from po116nhc v, ka116pal p, ka011nhc s where v.sifra116=p.sifra116 and "
                    "s.sifra011=v.sifra011 and p.code_116='P99' order by s.code_011"),
              (QStringList{firstService, "SNEW"}));
    const QStringList after = palletDump();
    // One pallet, one service and two links.
    EXPECT_EQ(after.size(), before.size() + 4);

    // A second run finds everything there and shows its own counts only.
    press(rfs->btOsveziPalete);
    EXPECT_EQ(counters(), "2/0/0/0 5/0/0/0 4/0/0/0");
    EXPECT_EQ(palletDump(), after);
}

// Each bad record fails for a reason of its own, and together they show that one record can give
// several messages yet count as one error.
TEST_F(TfmRFSPalletsTest, RecordsTheDatabaseCannotTakeAreCountedAndReported)
{
    exportPallets("###\nA12 STORITVE\n");
    const QStringList before = palletDump();
    editRecord("xp116pal.dbf", 1, {{"CODE_116", "P98"}, {"CODE_031", "XX"}}, true);
    editRecord("xp011nhc.dbf", 1, {{"CODE_011", "SBAD"}, {"DATOD011", "32.13.2025"}}, true);
    editRecord("xp011nhc.dbf", 1, {{"CODE_011", "SART"}, {"CODE_010", "NIART"}, {"CODE_170", "NIDAV"}}, true);
    editRecord("xp116nhc.dbf", 1, {{"CODE_116", "NIPAL"}, {"CODE_011", "NISTO"}}, true);
    // This link keeps the existing pallet A12 and fails only because its service SBAD was itself
    // refused earlier in the run.
    editRecord("xp116nhc.dbf", 1, {{"CODE_011", "SBAD"}}, true);

    // Unattended, nothing is asked and nothing waits; the run goes through and fails.
    rfs->pAutomatika = true;
    EXPECT_EQ(historyAdded("PALETE", [&] { EXPECT_TRUE(press(rfs->btOsveziPalete).isEmpty()); }), "1/1");
    // Links and services each have three exported records plus two bad ones. SART lacks both
    // article and tax and NIPAL lacks both pallet and service, so each gives two messages but adds
    // one to the errors.
    EXPECT_EQ(counters(), "2/0/0/1 5/0/0/2 5/0/0/2");
    const QStringList report = reportFile();
    // Guards the indexed reads below; the bad records alone account for seven messages.
    ASSERT_GE(report.size(), 7);
    EXPECT_EQ(report[0], "Ni oddelka XX");
    EXPECT_TRUE(report[1].startsWith("STORITVE:ORA-01847")) << report[1].toStdString();
    // The order of messages shows the order of work: pallets, then services, then links, and
    // within a link the service before the pallet.
    EXPECT_EQ(report.mid(2), (QStringList{"Ni artikla NIART", "Ni davka NIDAV", "Ni storitve NISTO", "Ni palete NIPAL",
                                          "Ni storitve SBAD"} +
                              summary("2/0/0/1", "5/0/0/2", "5/0/0/2") + QStringList{""}));
    for (const char* line : {"Ni oddelka XX", "STORITVE:ORA-01847", "Ni palete NIPAL"})
        EXPECT_TRUE(logText().contains(line)) << line;
    EXPECT_TRUE(logText().contains(logLine(summary("2/0/0/1", "5/0/0/2", "5/0/0/2"))));
    EXPECT_EQ(rfs->exitCode(), 1);
    EXPECT_EQ(palletDump(), before);

    // An operator who answers No at the failed insert ends the run there, and then sees
    // the messages.
    rfs->pAutomatika = false;
    // The answer No belongs to the question raised by the failed insert. The missing department of
    // P98 comes earlier but asks nothing.
    const QStringList shown = press(rfs->btOsveziPalete, {mrNo});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("STORITVE:ORA-01847")) << shown[0].toStdString();
    EXPECT_EQ(shown[1], "Spremembe");
    // SBAD is the fourth service record, after the three exported ones, so services stop at 4 with
    // one error. Links come later and stay at zero.
    EXPECT_EQ(counters(), "2/0/0/1 0/0/0/0 4/0/0/1");
    EXPECT_EQ(palletDump(), before);
}

TEST_F(TfmRFSPalletsTest, AMissingFileEndsTheRunWithTheDbfError)
{
    // The removal succeeds before any export has run, so the files are already in place at the
    // start. The export needs them too, hence the same check for both buttons.
    ASSERT_TRUE(QFile::remove(rfs->currSaveDir + "xp011nhc.dbf"));
    for (QPushButton* button : {rfs->btPripravaPalete, rfs->btOsveziPalete}) {
        const QString history = historyRows("PALETE");
        const QStringList shown = press(button);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains("DBF FILE NOT EXISTING")) << shown[0].toStdString();
        // A run that ends on the missing file leaves no history row, unlike a run with rejected
        // records.
        EXPECT_EQ(historyRows("PALETE"), history);
    }
    EXPECT_EQ(rfs->exitCode(), 1);
}

// The commands PREPARE PALETE and REFRESH PALETE of a script run by the program itself.
class PalletsUnattended : public RfsRun
{
};

TEST_F(PalletsUnattended, AScriptExportsThePalletsAndBringsBackWhatWentMissing)
{
    const QString links = "select count(*) from po116nhc v, ka116pal p where v.sifra116=p.sifra116 and p.code_116='A12'";
    const QString linked = scalar("ZARN", links);
    // With no links to delete, the restored count would match without the import having done
    // anything.
    ASSERT_NE(linked, "0");
    // The demo's settings carry the services of A12 and B7.
    const QString exported = scalar("ZARN", "select count(*) from po116nhc v, ka116pal p where "
                                            "v.sifra116=p.sifra116 and p.code_116 in ('A12','B7')");
    // The export has to precede the delete, since the files are what the deleted links are brought
    // back from. The statements name the schema explicitly, and the commit ends the delete before
    // the refresh starts.
    const QByteArray script = "CONNECT ZARN zarn DEMO\n"
                              "PREPARE PALETE\n"
                              "SQL \"delete from zarn.po116nhc where sifra116 = (select sifra116 from zarn.ka116pal "
                              "where code_116 = 'A12')\"\n"
                              "SQL \"commit\"\n"
                              "REFRESH PALETE\n";
    EXPECT_EQ(historyAdded("PALETE", [&] { EXPECT_EQ(runScript("run.txt", script), 0) << output.toStdString(); }),
              "1/0");
    EXPECT_EQ(scalar("ZARN", links), linked);
    EXPECT_TRUE(logFile().contains(" REFRESH PALETE : ")) << logFile().toStdString();
    // The messages file of the run stands in the program's folder.
    const QString messages = win::readTextFile(home.filePath("napGrupe.txt")).value_or(QString());
    // The total covers the links of A12 and B7, but only those of A12 were deleted, so just these
    // count as new; B7's are found in place.
    EXPECT_TRUE(messages.contains("povez.  \t\t" + exported + "\t" + linked + "\t0\t0")) << messages.toStdString();
}

} // namespace

// The system check against the demo database and a drive map of test folders.
#include "AdminWindowFixture.h"
#include "IniFile.h"
#include "QtPrint.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "TextFile.h"
#include "sysCheck.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs the system check on a home folder laid out by SetUp, where MONITOR.INI turns drive letters
// into test folders, and examines what the check leaves behind: the window's labels, a report file
// and a backup history file. The tests change the set-up or the target names before they start the
// check, since it reads both while it runs. A file name that ends in an exclamation mark tells of
// problems found. Attended runs show their failures as messages, unattended ones are judged by the
// run log.
class TfmSysCheckTest : public AdminWindowTest
{
protected:
    void SetUp() override
    {
        AdminWindowTest::SetUp();
        if (!main) return;
        QDir home(homeFile(""));
        home.mkpath("c/zorvant/backup");
        home.mkpath("out");
        win::IniFile ini(homeFile("MONITOR.INI"));
        // The folders are given relative to the home: C becomes its folder c, so the log written
        // below as c/zorvant/backup/SHRANI.HST is found as a file of drive C.
        ini.writeString("DRIVES", "C", "c");
        ini.writeString("DRIVES", "E", "instances");
        ini.writeString("PL/SQL", "CURR_ORACLE_HOME", "c/oracle");
        QFile log(homeFile("c/zorvant/backup/SHRANI.HST"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // Byte 8A is Š in the Windows ANSI code page, and the test reads it back as NEUSPEŠNO. The
        // escape ends before N because N is no hexadecimal digit.
        log.write("04.03. 22:02:17  KONEC SHRANJEVANJA    NEUSPE\x8aNO\r\n");
    }

    // The lines of a section of the report: those after its rule, up to its three empty lines.
    static QStringList section(const QStringList& report, const QString& title)
    {
        // The title has to match the whole line, trailing blanks included. A missing title gives
        // the same empty list as an empty section, so callers check the size before they index.
        const qsizetype at = report.indexOf(title);
        if (at < 0) return {};
        QStringList lines;
        // Starts two lines on, past the title and its rule, and stops at the first empty line or
        // at the end of the report.
        for (qsizetype i = at + 2; i < report.size() && !report[i].isEmpty(); ++i)
            lines << report[i];
        return lines;
    }
};

} // namespace

TEST_F(TfmSysCheckTest, WritesTheReportAndTheBackupHistory)
{
    TfmSysCheck window;
    EXPECT_EQ(window.windowTitle(), "Oracle check");
    // The folder is typed as OUT while the one on disk is out; the report is still expected in the
    // existing folder.
    window.edShrani->setText(homeFile("OUT/SI0042"));
    window.edShraniSHR->setText(homeFile("out/sh0042"));
    // Called directly for its result, which tells whether the files could be written. It is true
    // here although the check finds problems.
    ASSERT_TRUE(window.btSistemClick()) << messages().join('|').toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    const QString backupLog = homeFile("c/zorvant/backup/SHRANI.HST");
    EXPECT_EQ(window.laDatotekaShrOpoz->text(), backupLog + "  NAPAKE pri shranjevanjih !");
    EXPECT_EQ(window.laOracleOpoz->text(), "ARHIVIRANJE NI VKLOPLJENO");
    EXPECT_EQ(window.laZasedenostOpoz->text(), "OK");
    EXPECT_EQ(window.laUkinjeniKonstraintiOpoz->text(), "NOK");
    EXPECT_EQ(window.laZapisiOpoz->text(), "OK");
    EXPECT_EQ(window.laKonec->text(), "KONČANO");
    EXPECT_EQ(window.laKonec->palette().color(QPalette::WindowText), QColor(Qt::red));

    // The backup history keeps the typed folder and upper-cases the file name only.
    EXPECT_EQ(window.backupFile, homeFile("out/SH0042!.txt"));
    const QStringList history = ansiLines(window.backupFile);
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history.first(), QString(48, '*'));
    EXPECT_EQ(history.last(), "04.03. 22:02:17  KONEC SHRANJEVANJA    NEUSPEŠNO");

    // The disabled foreign keys make the report a failed one.
    EXPECT_EQ(window.reportFile, homeFile("out/SI0042!.txt"));
    const QStringList report = ansiLines(window.reportFile);
    const QStringList oracle = section(report, "ORACLE - SPLOŠNO   ");
    ASSERT_EQ(oracle.size(), 4) << report.join('\n').toStdString();
    EXPECT_EQ(oracle[0], "ORACLE UPORABLJA DISKE:   E  C");
    EXPECT_EQ(oracle[1], "ARHIVIRANJE : FALSE");
    EXPECT_EQ(oracle[3], "ARHIVIRANJE ZASEDE : 0 Mb");

    const QStringList disks = section(report, "ZASEDENOST (DISKI) ");
    ASSERT_EQ(disks.size(), 2) << report.join('\n').toStdString();
    EXPECT_TRUE(disks[0].startsWith("DISK C :    VELIKOST: ")) << disks[0].toStdString();
    EXPECT_TRUE(disks[1].startsWith("DISK E :    VELIKOST: ")) << disks[1].toStdString();

    // The full archive tablespace shows 0 free and comes first.
    const QStringList tablespaces = section(report, "ZASEDENOST (TABLESPACE) ) ");
    ASSERT_FALSE(tablespaces.isEmpty()) << report.join('\n').toStdString();
    EXPECT_TRUE(tablespaces[0].startsWith("ZARN_ARH    \t")) << tablespaces[0].toStdString();
    EXPECT_TRUE(tablespaces[0].endsWith("\t        .00 prosto(M)")) << tablespaces[0].toStdString();
    EXPECT_TRUE(tablespaces[1].startsWith("ZARN_KAT    \t")) << tablespaces[1].toStdString();

    const QStringList keys = section(report, "IZKLOPLJENI KOSTRAINTI ");
    EXPECT_FALSE(keys.isEmpty());
    // Three fields to a line, so the separator of four blanks and a tab has to occur exactly
    // twice.
    for (const QString& key : keys)
        EXPECT_EQ(key.split("    \t").size(), 3) << key.toStdString();

    EXPECT_FALSE(section(report, "IZVEDENE SKRIPTE ").isEmpty());

    // Largest first; equal counts keep the order of the table names.
    const QStringList counts = section(report, "ŠTEVILO ZAPISOV V TABELAH");
    EXPECT_EQ(counts.size(),
              column("ADMIN", "select count(*) from dba_tables where owner in ('ZARN','VUZODI')")[0].toInt());
    // Compares neighbours, which is enough to prove the order of the whole list.
    for (qsizetype i = 1; i < counts.size(); ++i) {
        const QStringList before = counts[i - 1].split("     \t\t\t");
        const QStringList after = counts[i].split("     \t\t\t");
        ASSERT_EQ(after.size(), 2) << counts[i].toStdString();
        const int countBefore = before[1].toInt();
        const int countAfter = after[1].toInt();
        EXPECT_GE(countBefore, countAfter);
        if (countBefore == countAfter) {
            // Cuts off the owner before comparing: ZARN.KA000ARH counts as KA000ARH, so on equal
            // counts the tables of both owners are mixed by name.
            EXPECT_LT(before[0].section('.', 1), after[0].section('.', 1)) << counts[i].toStdString();
        }
    }
}

TEST_F(TfmSysCheckTest, WithoutABackupLogOrProblemsTheNamesCarryNoMark)
{
    QFile::remove(homeFile("c/zorvant/backup/SHRANI.HST"));
    // Drops the disabled foreign keys (type R) of both owners, so that the check finds none and
    // the report gets its plain name. The DDL is built as text because PL/SQL cannot run it
    // directly.
    EXPECT_EQ(
        sql("ADMIN",
            "begin for k in (select owner, table_name, constraint_name from dba_constraints where owner in "
            "('ZARN','VUZODI') and status='DISABLED' and constraint_type='R') loop execute immediate 'alter "
            "table ' "
            "|| k.owner || '.' || k.table_name || ' drop constraint ' || k.constraint_name; end loop; end;"),
        "");
    // Set before the window is made, because the captions are expected in Slovenian straight after
    // construction.
    main->currLanguage = "SLO";
    TfmSysCheck window;
    EXPECT_EQ(window.windowTitle(), "ORACLE - pregled");
    EXPECT_EQ(window.btSistem->text(), "&Začni");
    window.edShrani->setText(homeFile("out/SI0042"));
    window.edShraniSHR->setText(homeFile("out/SH0042"));
    ASSERT_TRUE(window.btSistemClick());
    EXPECT_EQ(window.laDatotekaShrOpoz->text(), "NI NASEL");
    // The missing log still puts the mark on the history file; it is the report that goes without
    // one, as the name checked below shows.
    EXPECT_EQ(ansiLines(homeFile("out/SH0042!.txt")).last(), "SHRANI.HST datoteke ni na C in D disku!");
    EXPECT_EQ(window.laUkinjeniKonstraintiOpoz->text(), "OK");
    EXPECT_EQ(window.reportFile, homeFile("out/SI0042.txt"));
    EXPECT_TRUE(QFile::exists(window.reportFile));
}

TEST_F(TfmSysCheckTest, AReportThatCannotBeWrittenFailsTheCheck)
{
    TfmSysCheck window;
    // SetUp makes out but not this folder, so opening the report fails while the history can be
    // written.
    window.edShrani->setText(homeFile("no/such/folder/SI0042"));
    window.edShraniSHR->setText(homeFile("out/SH0042"));
    EXPECT_FALSE(window.btSistemClick());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("SI0042")) << messages()[0].toStdString();
    // The backup history, written first, stays.
    EXPECT_TRUE(QFile::exists(homeFile("out/SH0042!.txt")));
}

TEST_F(TfmSysCheckTest, AnUnattendedCheckLogsOnlyTheFilesItWrote)
{
    // In the first case neither file can be written, so the log must hold the failure and no word
    // of a history. In the second the history is written and logged with its full name, while no
    // line may claim a report. The text "SISTEM: report " does not occur in "SISTEM: the report
    // was not written.", so the two cannot be confused.
    const struct
    {
        const char* report;
        const char* backup;
        QString logged;
        const char* notLogged;
    } cases[] = {
        {"no/such/folder/SI0042", "no/such/folder/SH0042", "SISTEM: the report was not written.", "backup history"},
        {"no/such/folder/SI0042", "out/SH0042", "SISTEM: backup history " + homeFile("out/SH0042!.txt"),
         "SISTEM: report "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // Otherwise the lines of the first case would still be in the log when the second one is
        // checked.
        QFile::remove(RunLog::path());
        RunOutcome run(&RunLog::write);
        TfmSysCheck window;
        window.pAuto = true;
        window.edShrani->setText(homeFile(c.report));
        window.edShraniSHR->setText(homeFile(c.backup));
        // Starts the unattended check at once instead of waiting for the timer, so its outcome can
        // be read on the next lines.
        window.tiStartTimer();
        EXPECT_TRUE(run.failed());
        EXPECT_TRUE(window.p_napaka);
        const QString log = win::readTextFile(RunLog::path()).value_or(QString());
        EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
        EXPECT_FALSE(log.contains(c.notLogged)) << log.toStdString();
    }
}

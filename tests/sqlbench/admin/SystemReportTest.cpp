// The machine side of the system report over a drive map of test folders, and the report
// sections that need no database.
#include "SystemReport.h"

#include "IniFile.h"
#include "MachineSide.h"
#include "Paths.h"
#include "QtPrint.h"
#include "TOracleSession.h"
#include "TestHome.h"
#include "TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Folders under the test home stand in for drives C, D and E, so that drive lookup, the backup log
// search and the report sections run without real drives. SetUp makes the folders and fills the
// drive map, and write() puts files into them with a chosen modification time. The tests hand the
// map to MachineSide, SystemReport and backupHistory, except the settings test, which reads one
// from an ini file. D lies inside C on purpose, so a path can belong to two mapped folders at
// once.
class SystemReportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home = QDir(testing_support::testHome());
        for (const char* folder : {"c/oracle", "c/zorvant/backup", "c/d/sub", "d/data", "c/.hidden"})
            home.mkpath(QString::fromLatin1(folder));
        machine.drives = {
            {u'C', home.filePath("c")}, {u'D', home.filePath("c/d")}, {u'E', home.filePath("d")}};
    }

    QString write(const QString& relative, const QByteArray& bytes, const QDateTime& modified = {})
    {
        const QString path = home.filePath(relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The bytes must reach the file before its time is set; written out later, on closing,
        // they would move the modification time to now.
        file.flush();
        if (modified.isValid()) file.setFileTime(modified, QFileDevice::FileModificationTime);
        return path;
    }

    QDir home;
    MachineSide::Settings machine;
};

} // namespace

TEST_F(SystemReportTest, DriveLettersComeFromTheDeepestMappedFolder)
{
    EXPECT_EQ(MachineSide::driveOf(machine, home.filePath("c/oracle/x.dbf")), u'C');
    EXPECT_EQ(MachineSide::driveOf(machine, home.filePath("c/d/sub/x.dbf")), u'D');
    // The mapped folder itself counts as part of its drive, not just what lies below it.
    EXPECT_EQ(MachineSide::driveOf(machine, home.filePath("d")), u'E');
    // A path outside the mapped folders gives its own first character.
    EXPECT_EQ(MachineSide::driveOf(machine, "/elsewhere/x.dbf"), u'/');
    // A folder named like a mapped one is not inside it.
    EXPECT_EQ(MachineSide::driveOf(machine, home.filePath("cd/x.dbf")), home.path().at(0));
    // The link lies outside the mapped folders but leads into C, so the lookup must follow it.
    ASSERT_TRUE(QFile::link(home.filePath("c/oracle"), home.filePath("link")));
    EXPECT_EQ(MachineSide::driveOf(machine, home.filePath("link/x.dbf")), u'C');

    const QStringList files = {home.filePath("c/a.dbf"), home.filePath("c/b.dbf"), home.filePath("d/c.dbf"),
                               home.filePath("c/d.dbf")};
    // The files lie on C, C, E, C. A drive is skipped when it repeats the one just before it, so C
    // appears again after E. The home's drive is added at the end only if it is nowhere in the
    // list: E is there already, D in the next check is not.
    EXPECT_EQ(SystemReport::oracleDriveList(machine, files, home.filePath("d/home")), "  C  E  C");
    EXPECT_EQ(SystemReport::oracleDriveList(machine, files, home.filePath("c/d/home")), "  C  E  C  D");
    EXPECT_EQ(SystemReport::oracleDriveList(machine, {}, {}), "");
}

TEST_F(SystemReportTest, SettingsNameTheMapTheHomeAndTheArchive)
{
    win::IniFile ini(win::joinPath(home.path(), "MONITOR.INI"));
    // The lower case key must come back as C, and the relative value is taken from the test home.
    // The key XY below is no single letter and is left out.
    ini.writeString("DRIVES", "c", "c");
    ini.writeString("DRIVES", "E", home.filePath("d"));
    ini.writeString("DRIVES", "XY", "ignored");
    ini.writeString("PL/SQL", "CURR_ORACLE_HOME", "c/oracle");
    const MachineSide::Settings read = MachineSide::read();
    EXPECT_EQ(read.drives.keys(), (QList<QChar>{u'C', u'E'}));
    EXPECT_EQ(QDir::cleanPath(read.drives.value(u'C')), home.filePath("c"));
    EXPECT_EQ(QDir::cleanPath(read.oracleHome), home.filePath("c/oracle"));
    // No entry names the archive; it is expected as prenos under the folder of C.
    EXPECT_EQ(QDir::cleanPath(read.archiveFolder), home.filePath("c/prenos"));
#ifndef Q_OS_WIN
    // Once a map exists, an unmapped letter has no folder. With an empty map the root serves
    // instead.
    EXPECT_EQ(MachineSide::driveFolder(read, u'D'), "");
    EXPECT_EQ(MachineSide::driveFolder(MachineSide::Settings{}, u'c'), "/");
#endif
}

TEST_F(SystemReportTest, TheNewestBackupLogOfCAndDIsCopied)
{
    const QDateTime older = QDateTime::currentDateTime().addDays(-2);
    const QDateTime newer = QDateTime::currentDateTime().addDays(-1);
    write("c/zorvant/backup/SHRANI.HST", "old\r\n", older);
    // The name is in lower case and must still be found. The single byte 0x8A has to be read as Š,
    // as the expected history line shows.
    const QString newest =
        write("c/d/sub/shrani.hst", QByteArray("03.03. KONEC  NEUSPE") + char(0x8A) + "NO\r\n", newer);
    // This log and the next are newer than the expected one, so they would win if hidden folders
    // or drive E were searched.
    write("c/.hidden/SHRANI.HST", "hidden\r\n", QDateTime::currentDateTime());
    write("d/data/SHRANI.HST", "not on C or D\r\n", QDateTime::currentDateTime());
    EXPECT_EQ(MachineSide::newestBackupLog(machine), newest);

    const BackupHistory history = backupHistory(machine, {"HEADER"});
    EXPECT_EQ(history.lines, (QStringList{"HEADER", "03.03. KONEC  NEUSPEŠNO"}));
    EXPECT_EQ(history.verdict, newest + "  NAPAKE pri shranjevanjih !");
    EXPECT_TRUE(history.failed);

    // Both logs now have the same time, so the order of the drives decides. The winner holds just
    // "old", which is why the history no longer counts as failed.
    write("c/d/sub/shrani.hst", "USPEŠNO\r\n", older);
    write("c/zorvant/backup/SHRANI.HST", "old\r\n", older);
    EXPECT_EQ(MachineSide::newestBackupLog(machine), home.filePath("c/zorvant/backup/SHRANI.HST"))
        << "on equal times C: comes first";
    EXPECT_FALSE(backupHistory(machine, {}).failed);
}

TEST_F(SystemReportTest, WithoutABackupLogTheHistorySaysSo)
{
    // SetUp makes folders but no files. A missing log counts as a failure, and the notice follows
    // the given header.
    const BackupHistory history = backupHistory(machine, {"HEADER"});
    EXPECT_EQ(history.lines, (QStringList{"HEADER", "SHRANI.HST datoteke ni na C in D disku!"}));
    EXPECT_EQ(history.verdict, "NI NASEL");
    EXPECT_TRUE(history.failed);
}

TEST_F(SystemReportTest, ANearlyFullDriveWithOraclesFilesIsAProblem)
{
    // The sizes are written with the default locale's thousands separator, so 2,048 needs a fixed
    // one. The default holds for the whole process and is put back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TOracleSession unused;
    SystemReport report(unused, machine);
    report.oracleDrives = "  C  E";
    constexpr qint64 mb = 1024 * 1024;
    // The pairs are free and total bytes. C has 40 of 2048 Mb free and holds Oracle's files, so it
    // is named. D gets its line but stays out of the verdict, as it is not among oracleDrives.
    const SystemReport::Verdict verdict =
        report.diskSection({{u'C', {40 * mb, 2048 * mb}}, {u'D', {10 * mb, 100 * mb}}, {u'E', {-1, -1}}});
    EXPECT_TRUE(report.problem);
    EXPECT_TRUE(verdict.bad);
    // E: cannot be read: it counts as full but shows no line.
    EXPECT_EQ(verdict.text, "ZASEDENI DISKI   C  E");
    EXPECT_EQ(report.lines, (QStringList{"ZASEDENOST (DISKI) ", QString(74, u'_'),
                                         "DISK C :    VELIKOST: 2,048 Mb    PROSTO: 40 Mb",
                                         "DISK D :    VELIKOST: 100 Mb    PROSTO: 10 Mb", "", "", ""}));

    SystemReport roomy(unused, machine);
    roomy.oracleDrives = "  D";
    EXPECT_EQ(roomy.diskSection({{u'C', {10 * mb, 100 * mb}}, {u'D', {60 * mb, 100 * mb}}}).text, "OK");
    EXPECT_FALSE(roomy.problem);
    QLocale::setDefault(QLocale::system());
}

TEST(SystemReportFiles, ReportNamesFindTheirFolderWithoutRegardToCase)
{
    QDir home(testing_support::testHome());
    home.mkpath("Reports");
    // The folder exists as Reports and is asked for as REPORTS; the result takes the spelling on
    // disk. The flag puts an exclamation mark before the extension.
    EXPECT_EQ(reportFileName(home.filePath("REPORTS/SI0042"), false), home.filePath("Reports/SI0042.txt"));
    EXPECT_EQ(reportFileName(home.filePath("REPORTS/SI0042"), true), home.filePath("Reports/SI0042!.txt"));
    EXPECT_EQ(reportFileName("", false), ".txt");
}

// zorv_sql running the administration commands of a command list without a display.
#include "QtPrint.h"
#include "TextFile.h"
#include "UnattendedRunFixture.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>

TEST_F(UnattendedRun, CompareWritesADifferenceFileOnlyForDifferences)
{
    // The run's result is looked for under DFDEMO01!.txt in the home folder, although the command
    // names ./razlike.txt.
    const QString differences = home.filePath("DFDEMO01!.txt");
    // Comparing a file with itself must find nothing. The exit code is asserted first, since a run
    // that failed would leave no difference file either and the next check would pass for the
    // wrong reason.
    ASSERT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nCOMPARE zarn_ref.sfg zarn_ref.sfg ./razlike.txt\r\n"), 0)
        << log.toStdString();
    EXPECT_FALSE(QFile::exists(differences));
    EXPECT_TRUE(log.contains("COMPARE: the structure equals")) << log.toStdString();

    // The reference gets a column the database does not have.
    const QString reference = home.filePath("ZARN_REF.SFG");
    // A file that cannot be read becomes an empty text, which the assertion on the table's heading
    // then stops.
    QString text = win::readTextFile(reference).value_or(QString());
    // Without this heading the replace would change nothing, and the second comparison would run
    // on an unaltered reference.
    ASSERT_TRUE(text.contains("###TABLE#KA000HED#\r\n"));
    text.replace("###TABLE#KA000HED#\r\n", "###TABLE#KA000HED#\r\nADDED_COL NUMBER(5)\r\n");
    writeFile("ZARN_REF.SFG", win::encodeAnsi(text));
    ASSERT_EQ(runFile("CONNECT ZARN zarn DEMO\r\nCOMPARE zarn_ref.sfg zarn_now.sfg ./razlike.txt\r\n"), 0)
        << log.toStdString();
    // Whole lines are compared, so the blanks around the expected texts count.
    const QStringList lines = readFile(differences).split("\r\n");
    EXPECT_TRUE(lines.contains("TABLE KA000HED  ")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("      ADDED_COL  DOES NOT EXISTS")) << lines.join('\n').toStdString();
    EXPECT_TRUE(log.contains("COMPARE: 1 differences from")) << log.toStdString();

    // A reference that cannot be read fails the command.
    EXPECT_NE(runFile("CONNECT ZARN zarn DEMO\r\nCOMPARE nosuch.sfg zarn_now.sfg ./razlike.txt\r\n"), 0);
    EXPECT_TRUE(log.contains("cannot be read")) << log.toStdString();
}

TEST_F(UnattendedRun, SistemWritesTheReportAndTheBackupHistory)
{
    ASSERT_EQ(runFile("CONNECT ADMIN admin DEMO\r\nSISTEM ./sistem.txt\r\n"), 0) << log.toStdString();
    // The demo has disabled foreign keys and a failed backup.
    const QStringList report = readFile(home.filePath("SIDEMO01!.txt")).split("\r\n");
    // Here a whole line must match, while the backup history below is only searched for a part of
    // a word.
    EXPECT_TRUE(report.contains("IZKLOPLJENI KOSTRAINTI ")) << log.toStdString();
    EXPECT_TRUE(readFile(home.filePath("SHDEMO01!.txt")).contains("NEUSPE")) << log.toStdString();
    EXPECT_TRUE(log.contains("SISTEM: Disabled constraints: NOK")) << log.toStdString();
    EXPECT_TRUE(log.contains("SISTEM: report ")) << log.toStdString();
}

TEST_F(UnattendedRun, CheckTablesAndShowLogRunToTheirEnd)
{
    // The demo's log is of the month its database was made; the run reads this month's.
    QDirIterator logs(home.filePath("instances/DEMO"), {"LONG_*.LOG"}, QDir::Files,
                      QDirIterator::Subdirectories);
    // Stops the test when the demo has no such log, before the iterator is asked for a file.
    ASSERT_TRUE(logs.hasNext());
    const QFileInfo made = logs.nextFileInfo();
    // The copy goes beside the original; in March 2025 it would be LONG_202503.LOG. QFile::copy
    // does not overwrite, so when the demo's log already is this month's the call fails harmlessly
    // and that file is read.
    QFile::copy(made.filePath(),
                made.dir().filePath("LONG_" + QDate::currentDate().toString("yyyyMM") + ".LOG"));

    ASSERT_EQ(runFile("CONNECT ADMIN admin DEMO\r\nCHECK_TABLES ZARN NULL CASCADE\r\nSHOWLOG LONG\r\n"), 0)
        << log.toStdString();
    EXPECT_TRUE(log.contains("CHECK_TABLES ZARN: no invalid rows.")) << log.toStdString();
    EXPECT_TRUE(log.contains(QString("SHOWLOG LONG %1: ").arg(QDate::currentDate().toString("MM.yyyy"))))
        << log.toStdString();
}

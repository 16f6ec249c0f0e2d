// The server log window against the demo database's log of the month it was made.
#include "AdminWindowFixture.h"
#include "QtPrint.h"
#include "TestHome.h"
#include "zorvLog.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

// Reads the demo's server log through the log window and checks the list, the description beside
// it, the saved file and the messages. SetUp takes year and month from the name of the log file,
// because the window itself starts with the current month, for which the demo may have no log. The
// tests enter both before the refresh that fetches the entries, and what they check afterwards
// rests on that list.
class TfmZorvLogTest : public AdminWindowTest
{
protected:
    void SetUp() override
    {
        AdminWindowTest::SetUp();
        if (!main) return;
        // The demo's log is of the month its database was made.
        QDirIterator logs(homeFile("instances/DEMO"), {"LONG_*.LOG"}, QDir::Files,
                          QDirIterator::Subdirectories);
        ASSERT_TRUE(logs.hasNext());
        const QString name = logs.nextFileInfo().fileName();
        // The name is LONG_, four digits of year and two of month: LONG_202405.LOG gives 2024 from
        // position 5 and 05 from position 9.
        year = name.mid(5, 4);
        month = name.mid(9, 2);
    }

    QStringList row(const TfmZorvLog& window, int r)
    {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << (window.sgPrikaz->item(r, c) ? window.sgPrikaz->item(r, c)->text() : QString());
        return cells;
    }

    QString year;
    QString month;
};

} // namespace

TEST_F(TfmZorvLogTest, ListsTheMonthNewestFirstAndSavesIt)
{
    // The blank entry and the one after the last comma are dropped and SHORT loses its trailing
    // blank, which leaves two kinds. The list is set before the window is made, as the constructor
    // fills the box.
    main->currShowLogType = "LONG, ,SHORT ,";
    TfmZorvLog window;
    EXPECT_EQ(window.windowTitle(), "Show ZORVANT Log File     pot: D:\\ZORVANT\\LOG");
    ASSERT_EQ(window.cbKind->count(), 2);
    EXPECT_EQ(window.cbKind->itemText(1), "SHORT");
    EXPECT_EQ(window.cbKind->currentText(), "LONG");
    EXPECT_EQ(window.edYear->text(), QDate::currentDate().toString("yyyy"));
    EXPECT_EQ(window.edMonth->text(), QDate::currentDate().toString("MM"));

    window.edYear->setText(year);
    window.edMonth->setText(month);
    window.btRefresh->click();
    ASSERT_GT(window.sgPrikaz->rowCount(), 3);
    // Days run from the first of the month on: the newest entry is of the last day.
    const QStringList newest = row(window, 0);
    const QStringList oldest = row(window, window.sgPrikaz->rowCount() - 1);
    static const QRegularExpression date(" (\\d\\d)\\.(\\d\\d)\\.(\\d{4})  \\d\\d:\\d\\d:\\d\\d");
    const auto newestDate = date.match(newest[0]);
    ASSERT_TRUE(newestDate.hasMatch()) << newest[0].toStdString();
    EXPECT_EQ(newestDate.captured(2), month);
    EXPECT_EQ(newestDate.captured(3), year);
    EXPECT_TRUE(oldest[0].startsWith(" 01." + month)) << oldest[0].toStdString();
    // Text order is time order here: month and year are the same in both rows, so the leading day
    // decides, and after it the time.
    EXPECT_GT(newest[0], oldest[0]);
    EXPECT_TRUE(newest[1].startsWith("  ")) << newest[1].toStdString();

    window.sgPrikaz->setCurrentCell(1, 0);
    EXPECT_TRUE(window.meOpis->toPlainText().startsWith("  Postaja PC-"))
        << window.meOpis->toPlainText().toStdString();

    // A filter the server applies.
    const int all = window.sgPrikaz->rowCount();
    window.edFilter->setText("PRIJAVA");
    window.btRefresh->click();
    EXPECT_LT(window.sgPrikaz->rowCount(), all);
    for (int r = 0; r < window.sgPrikaz->rowCount(); ++r)
        EXPECT_EQ(row(window, r)[2], "  PRIJAVA");

    // The answer is queued first, because the save dialog opens and returns within the click.
    dialogs->queue(mrOk, homeFile("log.txt"));
    window.btSave->click();
    const QStringList saved = ansiLines(homeFile("log.txt"));
    ASSERT_GT(saved.size(), 2);
    EXPECT_EQ(saved[0], "Date\tUser\tAction");
    // The filter is still on, so the file begins with the first row of the filtered list. The
    // entry's description follows on a line of its own that starts with a tab.
    EXPECT_EQ(saved[1], row(window, 0).join('\t'));
    EXPECT_TRUE(saved[2].startsWith("\t  Postaja PC-")) << saved[2].toStdString();
}

TEST_F(TfmZorvLogTest, AMissingLogLeavesTheListAsItWas)
{
    TfmZorvLog window;
    window.edYear->setText(year);
    window.edMonth->setText(month);
    window.btRefresh->click();
    const int rows = window.sgPrikaz->rowCount();
    ASSERT_GT(rows, 1);

    // Typed rather than chosen, since the box does not offer this kind.
    window.cbKind->setEditText("NOSUCH");
    window.btRefresh->click();
    EXPECT_EQ(messages().last(),
              "Check existence of file ! (PR107PAR-LogDirPath  or in INITxxx.ORA : UTL_FILE_DIR=xxxxx ");
    EXPECT_EQ(window.sgPrikaz->rowCount(), rows);

    // A month without entries: one empty row.
    window.cbKind->setEditText("LONG");
    window.edFilter->setText("NO ENTRY HOLDS THIS");
    window.btRefresh->click();
    // An empty result replaces the old list, unlike a missing log, and the grid keeps a single
    // blank row.
    EXPECT_EQ(window.sgPrikaz->rowCount(), 1);
    EXPECT_EQ(row(window, 0), (QStringList{"", "", ""}));
    EXPECT_TRUE(window.meOpis->toPlainText().isEmpty());
}

TEST_F(TfmZorvLogTest, TheDurationIsAWholeNumber)
{
    TfmZorvLog window;
    window.edTraja->setText("abc");
    window.btRefresh->click();
    EXPECT_EQ(messages().last(), "'abc' is not a valid integer value");
    // Leaving the field turns text that is no number into 0, and does the same for an empty field
    // below. The refresh before it complains but does not correct the text.
    window.edTrajaExit();
    EXPECT_EQ(window.edTraja->text(), "0");
    window.edTraja->clear();
    window.edTrajaExit();
    EXPECT_EQ(window.edTraja->text(), "0");
}

TEST_F(TfmZorvLogTest, SlovenianCaptions)
{
    main->currLanguage = "SLO";
    // The exit caption is taken from the main window, so it too has to be set before the log
    // window is made.
    main->nizExit = "&Izhod";
    TfmZorvLog window;
    EXPECT_TRUE(window.windowTitle().startsWith("Prikaži ZORVLOG datoteko     pot: "));
    EXPECT_EQ(window.sgPrikaz->horizontalHeaderItem(2)->text(), "Akcija");
    EXPECT_EQ(window.btExit->text(), "&Izhod");
    EXPECT_EQ(window.btRefresh->text(), "Osveži");
    EXPECT_EQ(window.nizDecrease,
              "Preveri obstoj datoteke ! (PR107PAR-LogDirPath  ali v INITxxx.ORA : UTL_FILE_DIR=xxxxx ");
}

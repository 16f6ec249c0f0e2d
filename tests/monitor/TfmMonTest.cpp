// "Monitoring": sampling statistics into the paged chart, printing it and the parameter
// files, against the demo database.
#include "Mon.h"
#include "MonitorFixture.h"
#include "QtPrint.h"
#include "ShownTexts.h"
#include "TestHome.h"
#include "TextFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QChartView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace {

class TfmMonTest : public MonitorFixture
{
protected:
    // Logs on, then opens the window. The initial monitor settings are read as it opens, so a test
    // that needs some has to set them before this call.
    TfmMon* open(const QString& user = "ADMIN", const QString& password = "admin")
    {
        EXPECT_TRUE(logOn(user, password).isEmpty());
        return qobject_cast<TfmMon*>(monitor->openWindow(MonitorWindow::Monitoring));
    }

    // Compares the whole cell text, so "9" does not find "19". A text that is not there gives -1,
    // which mark() rejects.
    static int rowOf(QTableWidget* grid, int column, const QString& text)
    {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, column)->text() == text) return row;
        return -1;
    }

    // Clicking toggles, so a second call on the same row removes the mark. A failed assertion ends
    // this helper but not the test that called it.
    static void mark(QTableWidget* grid, int row)
    {
        ASSERT_GE(row, 0);
        emit grid->cellClicked(row, 0);
    }

    // Collects the numbers in row order, whatever the order of the clicks. The number column is a
    // parameter because sgParams keeps it in column 3 and sgShow in column 2.
    static QStringList marked(QTableWidget* grid, int numberColumn)
    {
        QStringList numbers;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0)->text() == "Yes") numbers << grid->item(row, numberColumn)->text();
        return numbers;
    }

    // Lets the sampling timer run until the window holds `count` samples.
    static bool waitForSamples(TfmMon* mon, int count)
    {
        QElapsedTimer clock;
        clock.start();
        // The sampling timer fires while events are processed, so a plain sleep would gather
        // nothing. The limit of 60 seconds keeps a stopped timer from hanging the test.
        while (mon->sampleCount() < count && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return mon->sampleCount() >= count;
    }
};

TEST_F(TfmMonTest, SamplesThreeStatisticsPagesAndPrintsTheChart)
{
    TfmMon* mon = open();
    ASSERT_NE(mon, nullptr);
    EXPECT_EQ(mon->windowTitle(), "Monitoring");
    EXPECT_EQ(mon->pcMon->currentWidget(), mon->TabMonServer);
    EXPECT_EQ(mon->laAction->text(), "Action");
    ASSERT_GT(mon->sgParams->rowCount(), 20);

    DialogRecorder recorder;
    // With nothing monitored yet, neither button can do its work: the first text answers the
    // settings menu and the second answers Start with no marks.
    mon->mnSettings->trigger();
    mon->btStart->click();
    EXPECT_EQ(recorder.texts(),
              QStringList({"Define watch parameters and start monitoring", "Choose at least one parameter!"}));
    // Twenty marks at most.
    for (int row = 0; row < 21; ++row)
        mark(mon->sgParams, row);
    // Twenty-one rows were clicked; the last one is refused and the twenty marks before it stay.
    EXPECT_EQ(marked(mon->sgParams, 3).size(), 20);
    EXPECT_EQ(recorder.texts().last(), "MAX   20  WATCHING POINTS ENABLED");
    for (int row = 0; row < 20; ++row)
        mark(mon->sgParams, row);
    EXPECT_TRUE(marked(mon->sgParams, 3).isEmpty());
    // Clicked as 20, 9, 12 on purpose, so that the order checked below cannot come from the order
    // of the clicks.
    for (const char* number : {"20", "9", "12"})
        mark(mon->sgParams, rowOf(mon->sgParams, 3, number));

    mon->btStart->click();
    EXPECT_EQ(mon->laAction->text(), "MONITORING");
    EXPECT_FALSE(mon->btStart->isEnabled());
    EXPECT_TRUE(mon->btStop->isEnabled());
    EXPECT_EQ(mon->pcMon->currentWidget(), mon->tabGraf);
    // Start takes a sample at once, before the first tick of the timer.
    EXPECT_EQ(mon->sampleCount(), 1);
    // Nothing to draw yet: the monitored list is shown; the menu hides and shows it.
    EXPECT_FALSE(mon->paGrafLeft->isHidden());
    EXPECT_EQ(mon->mnSettings->text(), "Settings OFF");
    mon->mnSettings->trigger();
    EXPECT_TRUE(mon->paGrafLeft->isHidden());
    EXPECT_EQ(mon->mnSettings->text(), "Settings ON");
    EXPECT_FALSE(mon->cbSettings->isChecked());
    mon->mnSettings->trigger();
    EXPECT_FALSE(mon->paGrafLeft->isHidden());
    // The monitored list in the grid's order, which is the order of the values.
    ASSERT_EQ(mon->sgShow->rowCount(), 3);
    EXPECT_EQ(mon->sgShow->item(0, 2)->text(), "9");
    EXPECT_EQ(mon->sgShow->item(2, 2)->text(), "20");
    const QStringList line = mon->sample(1).split("\r\n");
    // The line ends in CR LF, so splitting one line gives two parts, the second of them empty.
    ASSERT_EQ(line.size(), 2) << "one system-wide line";
    EXPECT_TRUE(line[0].startsWith("999999#"));
    // One "#" follows the leading number and one follows each of the three values, as in
    // "999999#5#6#7#", which makes four.
    EXPECT_EQ(line[0].count('#'), 4);

    // Ten milliseconds between ticks brings the five samples quickly; the interval from the
    // settings would make the test wait.
    mon->tiSessInfo->setInterval(10);
    ASSERT_TRUE(waitForSamples(mon, 5));
    mon->btStop->click();
    EXPECT_EQ(mon->laAction->text(), "STOP MONITORING");
    EXPECT_FALSE(mon->tiSessInfo->isActive());
    // At least five samples are there, but the exact count depends on timing, so the checks below
    // are worked out from this number.
    const int samples = mon->sampleCount();

    for (int row = 0; row < 3; ++row)
        mark(mon->sgShow, row);
    mon->edPix->setText("2");
    mon->btPaint->click();
    EXPECT_EQ(monitor->currMonPix, "2");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(mon->series[i]->isVisible());
        // The series holds the samples of all pages. Paging changes which part is shown, not what
        // is stored.
        EXPECT_EQ(mon->series[i]->count(), samples);
        EXPECT_EQ(mon->series[i]->name(), mon->sgShow->item(i, 1)->text());
    }
    EXPECT_FALSE(mon->series[3]->isVisible());
    // Value 1 of the newest sample belongs to statistic 9, the first monitored row, so the last
    // point of series 0 must have the same height.
    const qint64 reads = MonSamples::sampleValue(mon->sample(samples), 1, MonSamples::kEverySession);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(mon->series[0]->points().last().y(), double(reads));
    // The chart draws the three series and their legend.
    mon->resize(900, 600);
    // A fixed size gives the lines and the legend room to be drawn, whatever layout the window
    // would have chosen.
    mon->chartView->resize(600, 400);
    const QImage image = mon->chartView->grab().toImage();
    QSet<QRgb> colours;
    // The mask drops the alpha byte, so pixels and expected colours are compared by red, green and
    // blue alone.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours << (image.pixel(x, y) & 0xFFFFFF);
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue), QColor(0x00, 0xFF, 0x40)})
        EXPECT_TRUE(colours.contains(colour.rgb() & 0xFFFFFF)) << colour.name().toStdString();

    // Pages of two points, the newest shown.
    const int pages = (samples + 1) / 2;
    // Rounding up keeps a half-filled last page: 5 samples give (5 + 1) / 2 = 3 pages, and 6 give
    // 7 / 2 = 3 as well.
    EXPECT_EQ(mon->pageCount(), pages);
    EXPECT_EQ(mon->currentPage(), pages);
    mon->spFirst->click();
    EXPECT_EQ(mon->laCurrPage->text(), "1");
    EXPECT_EQ(mon->pagePoints(0).size(), 2);
    EXPECT_EQ(mon->axisLabels(), QStringList({"1", "2"}));
    // Already on the first page, so the step back must leave the page number at 1.
    mon->spPrev->click();
    EXPECT_EQ(mon->currentPage(), 1);
    mon->spNext->click();
    EXPECT_EQ(mon->currentPage(), 2);
    mon->spLast->click();
    EXPECT_EQ(mon->currentPage(), pages);
    // An even count fills the last page with two points; an odd count leaves one.
    EXPECT_EQ(mon->pagePoints(1).size(), samples % 2 == 0 ? 2 : 1);

    // Printing: the chart goes to a PDF file, and a second request within the lock-out is ignored.
    const QString pdf = QDir(testing_support::testHome()).filePath("chart.pdf");
    // The answers are used in the order they are queued: first the yes to the question, then the
    // handler for the print dialog.
    recorder.queue(mrYes);
    recorder.queue([pdf](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* dialog = qobject_cast<QPrintDialog*>(request.window.data());
        if (!dialog) return DialogAnswer{mrCancel, {}};
        // The handler sends the output to a file before it accepts, so no real printer is needed.
        // The file's first bytes are checked afterwards.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        return DialogAnswer{mrOk, {}};
    });
    // Shortens the lock-out, so the wait at the end of this step is brief.
    mon->tiPrinting->setInterval(1);
    mon->spPrint->click();
    EXPECT_EQ(mon->laPrinting->text(), "PRINTING");
    EXPECT_TRUE(mon->tiPrinting->isActive());
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");
    EXPECT_GT(printed.size(), 1000);
    // The number of requests so far is the base for the next check: during the lock-out a second
    // press may add the question and nothing more.
    const int requests = int(recorder.requests().size());
    recorder.queue(mrYes);
    mon->spPrint->click();
    EXPECT_EQ(recorder.requests().size(), requests + 1) << "only the question, no print dialog";
    QElapsedTimer clock;
    clock.start();
    while (!mon->laPrinting->text().isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(mon->laPrinting->text().isEmpty()) << "the lock-out ends";

    // Starting again draws from the first new sample after the next Paint.
    mon->btStart->click();
    // Stopped before any events are processed, so the one sample is the one Start took itself.
    mon->btStop->click();
    EXPECT_EQ(mon->series[0]->count(), 0);
    EXPECT_EQ(mon->sampleCount(), 1);
    mark(mon->sgShow, 0);
    mon->btPaint->click();
    EXPECT_EQ(mon->series[0]->count(), 1);
    // The sample numbers begin again at 1, so the point does not carry on from the earlier run.
    EXPECT_EQ(mon->series[0]->points().first().x(), 1);

    // Clear Graf restarts the numbering.
    mon->clearGraf();
    EXPECT_EQ(mon->sampleCount(), 0);
    EXPECT_EQ(mon->series[0]->count(), 0);
}

TEST_F(TfmMonTest, TheReadingsPeriodIsShownWhole)
{
    showLoggedOn();
    TfmMon* mon = qobject_cast<TfmMon*>(monitor->openWindow(MonitorWindow::Monitoring));
    ASSERT_NE(mon, nullptr);
    QCoreApplication::processEvents();
    for (QLineEdit* box : {mon->edStatOd, mon->edStatDO}) {
        // Ten characters for the date, a space and five for the time make 16.
        EXPECT_EQ(box->text().size(), 16) << "a day and a time";
        EXPECT_TRUE(testing_support::showsWhole(*box)) << box->text().toStdString();
    }
}

TEST_F(TfmMonTest, TheThousandthSampleStopsSampling)
{
    TfmMon* mon = open();
    ASSERT_NE(mon, nullptr);
    mark(mon->sgParams, rowOf(mon->sgParams, 3, "9"));
    mon->btStart->click();
    // With one millisecond between ticks, a thousand samples can be gathered within the minute
    // that waitForSamples allows.
    mon->tiSessInfo->setInterval(1);
    ASSERT_TRUE(waitForSamples(mon, 1000));
    EXPECT_EQ(mon->laAction->text(), "STOP MONITORING");
    EXPECT_FALSE(mon->tiSessInfo->isActive());
    EXPECT_TRUE(mon->btStart->isEnabled());
    // One more round of events gives a late tick the chance to add sample 1001, which the next
    // line would catch.
    QCoreApplication::processEvents();
    EXPECT_EQ(mon->sampleCount(), 1000);
}

TEST_F(TfmMonTest, ATypedSessionSamplesThatSession)
{
    TfmMon* mon = open();
    ASSERT_NE(mon, nullptr);
    // ADMIN may have several sessions open at once, so the lowest number is taken to get a single
    // one.
    const QString sid = scalar("ADMIN", "select to_char(min(sid)) from v$session where username = 'ADMIN'");
    mon->edSession->setText(sid);
    // A typed session number rules out sampling each session, so the box is cleared and locked
    // until the field is empty again.
    EXPECT_FALSE(mon->cbEachSession->isChecked());
    EXPECT_FALSE(mon->cbEachSession->isEnabled());
    mark(mon->sgParams, rowOf(mon->sgParams, 3, "9"));
    mon->btStart->click();
    mon->btStop->click();
    const QStringList lines = mon->sample(1).split("\r\n");
    ASSERT_EQ(lines.size(), 2);
    // The line begins with the session's own number in place of the 999999 of a system-wide
    // sample.
    EXPECT_TRUE(lines[0].startsWith(sid + "#")) << lines[0].toStdString();
    mark(mon->sgShow, 0);
    mon->btPaint->click();
    EXPECT_GT(mon->series[0]->points().first().y(), 0) << "that session's values, not zeros";
    mon->edSession->clear();
    EXPECT_TRUE(mon->cbEachSession->isEnabled());
}

TEST_F(TfmMonTest, ParameterFilesSaveLoadAndOpenAtCreation)
{
    const QString folder = testing_support::testHome() + '/';
    // The file has to be there before open(), because the window loads it while it is created. The
    // writer returns an error text, so an empty one means success.
    ASSERT_TRUE(win::writeAnsiLines(folder + "start.mon", {"INTERVAL:4", "SESSION:", "EACH:YES", "CHOICE:9,12,"}).isEmpty());
    monitor->currMonInitDir = folder;
    monitor->currMonInitFile = "start.mon";
    TfmMon* mon = open();
    ASSERT_NE(mon, nullptr);
    EXPECT_EQ(mon->edIntMin->text(), "4");
    // One unit is 500 milliseconds, so 4 gives 4 * 500 = 2000.
    EXPECT_EQ(mon->tiSessInfo->interval(), 2000) << "half-seconds";
    EXPECT_TRUE(mon->cbEachSession->isChecked());
    // The numbers have to be matched whole: a plain text search for "2," in "9,12," would also hit
    // the end of "12,".
    EXPECT_EQ(marked(mon->sgParams, 3), QStringList({"9", "12"})) << "statistic 2 stays unmarked";

    // 25 statistics in a file are all marked.
    QStringList many;
    // Twenty-five is above the limit of twenty that applies to clicked marks, and loading a file
    // is not held to it.
    for (int row = 0; row < 25; ++row)
        many << mon->sgParams->item(row, 3)->text();
    ASSERT_TRUE(win::writeAnsiLines(folder + "many.mon", {"CHOICE:" + many.join(',') + ","}).isEmpty());
    mon->loadParameters(folder + "many.mon");
    EXPECT_EQ(marked(mon->sgParams, 3).size(), 25);
    EXPECT_EQ(mon->edIntMin->text(), "4") << "keys the file lacks stay";

    DialogRecorder recorder;
    // The name is given without an extension, and the window is expected to add ".mon" itself.
    recorder.queue(mrOk, folder + "saved");
    mon->edIntMin->setText("0");
    EXPECT_EQ(mon->tiSessInfo->interval(), 0);
    mon->saveParameters();
    EXPECT_EQ(monitor->currMonInitFile, "saved.mon");
    QFile saved(folder + "saved.mon");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The bytes are compared to fix the format: each line ends in CR LF, an empty session keeps
    // its key, and the list of choices ends in a comma.
    EXPECT_EQ(saved.readAll(), ("INTERVAL:0\r\nSESSION:\r\nEACH:YES\r\nCHOICE:" + many.join(',') + ",\r\n").toLatin1());

    recorder.queue(mrOk, folder + "start.mon");
    mon->loadParametersClick();
    // Loading replaces the marks and does not add to them: of the 25 set before, the two in the
    // file remain.
    EXPECT_EQ(marked(mon->sgParams, 3), QStringList({"9", "12"}));
    // An interval of 0: Start samples once and the timer never fires.
    mon->edIntMin->setText("0");
    mon->btStart->click();
    EXPECT_EQ(mon->sampleCount(), 1);
    EXPECT_FALSE(mon->tiSessInfo->isActive());
}

} // namespace

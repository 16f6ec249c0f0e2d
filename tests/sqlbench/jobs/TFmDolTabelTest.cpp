// The table-length console on the demo's ten daily measurements and its counting job.
#include "JobConsoleFixture.h"
#include "fmDT.h"

#include "DBControls.h"
#include "JobHeader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class TFmDolTabelTest : public JobConsoleTest
{
protected:
    // The grid below its header row, a row's cells trimmed and joined by "|".
    static QStringList grid(const QTableWidget& table)
    {
        QStringList rows;
        for (int row = 1; row < table.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table.columnCount(); ++column)
                cells << (table.item(row, column) ? table.item(row, column)->text().trimmed() : QString());
            rows << cells.join('|');
        }
        return rows;
    }

    // The overview of the last five days: measurements 5 (the last before them) to 10.
    QStringList overview(TFmDolTabel& window, const QString& tables, const QString& threshold = {})
    {
        window.edDatumOD->setText(column("ADMIN", "select to_char(sysdate-5,'DD.MM.YYYY') from dual").first());
        window.edDatumDo->setText(column("ADMIN", "select to_char(sysdate,'DD.MM.YYYY') from dual").first());
        window.edTabela->setText(tables);
        window.edZapisov->setText(threshold);
        window.btOsvezi->click();
        return grid(*window.sgRez);
    }

    // The expected summary rows, worked out by the server from the measurements.
    QStringList summary(const QString& condition)
    {
        return column("ADMIN", "select e.tableofdt||'|'||trim(to_char(e.recofdt,'999,999,999'))||'|6|'||"
                               "(e.recofdt-b.recofdt)||'|'||trunc((e.recofdt-b.recofdt)/6) "
                               "from zorv_util.zorv_dt_col b, zorv_util.zorv_dt_col e "
                               "where b.idxofdt=5 and e.idxofdt=10 and b.tableofdt=e.tableofdt and " +
                                   condition + " order by e.tableofdt");
    }
};

TEST_F(TFmDolTabelTest, OverviewSumsUpGrowthForThePredefinedOrEveryTable)
{
    TFmDolTabel window;
    EXPECT_EQ(grid(*window.sgRez), QStringList{"||||"});
    window.btOsvezi->click();
    EXPECT_EQ(grid(*window.sgRez), QStringList{"||||"}) << "no measurement in the preset range";

    const QStringList predefined = summary("instr('ZARN.KA000HED,ZARN.KG000SS0,ZARN.ZSEC_LOG,VUZODI.VU101POS', "
                                           "e.tableofdt) > 0");
    ASSERT_EQ(predefined.size(), 4);
    EXPECT_EQ(overview(window, "X"), predefined);
    const QStringList every = summary("1=1");
    ASSERT_EQ(every.size(), 7);
    EXPECT_EQ(overview(window, "*"), every);
    EXPECT_EQ(overview(window, "X"), predefined) << "after every table, the predefined ones again";
    EXPECT_EQ(overview(window, "*", "4000"), summary("e.recofdt-b.recofdt >= 4000"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

    window.edZapisov->setText("many");
    window.btOsvezi->click();
    EXPECT_EQ(messages().size(), 1) << "a threshold that is no whole number";
}

TEST_F(TFmDolTabelTest, DetailShowsEachMeasurementsGrowth)
{
    TFmDolTabel window;
    EXPECT_EQ(overview(window, "ZARN.ZSEC_LOG"),
              QStringList({"ZARN.ZSEC_LOG|9,348|1|1093|", "|10,455|2|1107|", "|11,440|3|985|", "|12,558|4|1118|",
                           "|13,520|5|962|", "||||", "ZARN.ZSEC_LOG|13,520|6|5265|877"}));
}

TEST_F(TFmDolTabelTest, CountingJobIsStoppedByItsUserAndStartedAtTheHourOfItsParameters)
{
    logOn(QStringLiteral("ZORV_UTIL"));
    auto window = std::make_unique<TFmDolTabel>();
    EXPECT_FALSE(window->btStart->isEnabled());
    EXPECT_TRUE(window->btStop->isEnabled());
    EXPECT_EQ(window->dbeTimeFrom->text(), "2");
    dialogs->queue(mrYes);
    window->btStop->click();
    EXPECT_TRUE(jobs("ZORV_DT").isEmpty());
    EXPECT_TRUE(window->btStart->isEnabled());
    EXPECT_FALSE(window->btStop->isEnabled());
    window->btStart->click();
    EXPECT_EQ(messages().last(), "User ZORV_UTIL need EXECUTE ANY PROCEDURE privilegee");

    logOn(QStringLiteral("ADMIN"));
    window = std::make_unique<TFmDolTabel>();
    dialogs->queue(mrYes);
    window->btStart->click();
    EXPECT_EQ(messages().last(), "Starting Job?");
    EXPECT_EQ(jobs("ZORV_DT"), QStringList{"begin ZORV_DT_COUNT; end;|ADMIN|N"});
    EXPECT_EQ(column("ADMIN", "select to_char(next_date,'HH24:MI') || decode(trunc(next_date), trunc(sysdate), "
                              "' today ', ' ') || interval from dba_jobs where what like '%ZORV_DT%'"),
              QStringList{"02:00 today sysdate+1"});
    EXPECT_TRUE(window->btStop->isEnabled());
}

TEST_F(TFmDolTabelTest, AnotherUsersCountingJobIsShownAndNoSecondOneStarts)
{
    logOn(QStringLiteral("ADMIN"));
    auto window = std::make_unique<TFmDolTabel>();
    EXPECT_EQ(window->paJob->edit("LOG_USER")->text(), "ZORV_UTIL");
    EXPECT_FALSE(window->btStart->isEnabled());
    const QString job = window->paJob->edit("JOB")->text();
    ASSERT_FALSE(job.isEmpty());
    window->btStartClick();
    EXPECT_EQ(messages(), QStringList{"JOB " + job + " OF USER ZORV_UTIL ALREADY EXISTS !"}) << "nothing is asked";
    EXPECT_EQ(jobs("ZORV_DT"), QStringList{"begin ZORV_DT_COUNT; end;|ZORV_UTIL|N"});
}

} // namespace

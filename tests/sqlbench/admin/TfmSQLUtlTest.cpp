// The SQL utilities window: dropping the indexes that back no constraint.
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "sqlUtl.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Every test starts from a table with four indexes, two made by constraints and two created by
// hand. Only the last two may be offered for dropping.
class TfmSQLUtlTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        if (IsSkipped()) return;
        // Oracle creates an index named after the constraint for the primary key and for the
        // unique constraint. Together with the two created here that makes four.
        for (const char* statement :
             {"create table su_t (id number constraint su_t_pk primary key, a number, b number,"
              " constraint su_t_uk unique (a))",
              "create index su_t_b on su_t (b)", "create index su_t_ab on su_t (a, b)"})
            ASSERT_EQ(sql("ZARN", statement), "") << statement;
    }

    // Asks the dictionary and not the window, so the tests see what was really dropped.
    QStringList indexes()
    {
        return column("ADMIN", "select index_name from all_indexes where owner='ZARN' and table_name='SU_T' "
                               "order by index_name");
    }

    TfmSQLUtl& open(const QString& owner)
    {
        window = std::make_unique<TfmSQLUtl>();
        // The menu action comes first, as it brings up the page whose boxes are filled next.
        window->mmDropIndexes->trigger();
        window->edOwner->setText(owner);
        window->edTabFilter->setText("SU_");
        window->btRefresh->click();
        return *window;
    }

    std::unique_ptr<TfmSQLUtl> window;
};

TEST_F(TfmSQLUtlTest, DropsOnlyTheIndexesWithoutAConstraintOfTheirName)
{
    open("ZARN");
    EXPECT_EQ(window->pcUtil->currentWidget(), window->tabDropIndexes);
    EXPECT_EQ(values(*window->quDropIndexes, "INDEX_NAME"), QStringList({"SU_T_AB", "SU_T_B"}));

    dialogs->queue(mrNo);
    window->btDrop->click();
    EXPECT_EQ(indexes().size(), 4);

    // One answer covers the whole list: both indexes go after a single question.
    dialogs->queue(mrYes);
    window->btDrop->click();
    EXPECT_EQ(indexes(), QStringList({"SU_T_PK", "SU_T_UK"}));
    EXPECT_EQ(messages(), QStringList({"Are you sure", "Are you sure"}));
}

TEST_F(TfmSQLUtlTest, EmptyOwnerListsEveryOwnerAndStopsAtTheFirstDrop)
{
    open("");
    // The list is taken before the drop, since the message must name its first index. That all
    // four indexes of SU_T are still there shows that the rest of the list was not tried.
    const QStringList listed = values(*window->quDropIndexes, "INDEX_NAME");
    ASSERT_FALSE(listed.isEmpty());
    dialogs->queue(mrYes);
    window->btDrop->click();
    EXPECT_EQ(messages().last(), "ERROR ON DELETING INDEX :" + listed.first());
    EXPECT_EQ(indexes().size(), 4);
}

} // namespace

// The pipes window on the demo's pipes: those of the server jobs, and the private pipe
// whose owner was dropped.
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "pipes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// listed() reads the window's own list and pipes() asks the server, so a removed pipe can be
// checked in both places. Each test creates the window itself, because creation already reads the
// list.
class TfmPipesTest : public MaintenanceTest
{
protected:
    QStringList listed() { return values(*window->quPipes, "NAME"); }
    QStringList pipes() { return column("ADMIN", "select name from v$db_pipes order by name"); }

    std::unique_ptr<TfmPipes> window;
};

TEST_F(TfmPipesTest, ListsTheServerPipesFilteredAndOrdered)
{
    window = std::make_unique<TfmPipes>();
    EXPECT_EQ(listed(), QStringList({"ALARM1001", "ALARM1002", "AUDIT", "LOCK1001", "LOCK1002", "LOCK9999",
                                     "SEMAPHOR", "VUDO1"}))
        << "read at creation, by name, without the other families";

    struct Case
    {
        const char* user;
        const char* pipe;
        bool hanging;
        QStringList names;
    };
    // The first case narrows the list by pipe name alone. The second leaves both names empty and
    // finds the one pipe whose owner was dropped. The third expects an empty list.
    const Case cases[] = {
        {"", "LOCK", false, {"LOCK1001", "LOCK1002", "LOCK9999"}},
        {"", "", true, {"LOCK9999"}},
        // Only pipes of a user that exists have a user name to match.
        {"ZARN", "", false, {}},
    };
    // Every pass sets all three filters, so nothing is left over from the case before.
    for (const Case& c : cases) {
        window->edUser->setText(c.user);
        window->edPipe->setText(c.pipe);
        window->cbOnlyHanging->setChecked(c.hanging);
        window->btRefresh->click();
        EXPECT_EQ(listed(), c.names) << c.user << '/' << c.pipe << '/' << c.hanging;
    }

    // The last case left ZARN as the user, which gives an empty list. The filters are cleared so
    // that all eight pipes come back.
    window->edUser->clear();
    window->edPipe->clear();
    window->cbOnlyHanging->setChecked(false);
    window->rbSize->setChecked(true);
    window->btRefresh->click();
    EXPECT_EQ(listed().size(), 8);
    // The order is checked by the last line of the query and not by the rows.
    EXPECT_EQ(window->quPipes->SQL().last(), "order by pi.pipe_size desc");
}

TEST_F(TfmPipesTest, RemovesThePipeAskedFor)
{
    window = std::make_unique<TfmPipes>();
    ASSERT_TRUE(moveTo(*window->quPipes, "NAME", "LOCK1002"));
    // Refusing the question must leave the pipe alone, and the same click with the other answer
    // then removes it.
    dialogs->queue(mrNo);
    window->btDelete->click();
    EXPECT_TRUE(pipes().contains("LOCK1002"));

    dialogs->queue(mrYes);
    window->btDelete->click();
    EXPECT_FALSE(pipes().contains("LOCK1002"));
    EXPECT_FALSE(listed().contains("LOCK1002")) << "the list is read again";
    EXPECT_EQ(messages(), QStringList({"Delete pipe ?", "Delete pipe ?"}));

    // The private pipe of another user is beyond ADMIN's rights.
    ASSERT_TRUE(moveTo(*window->quPipes, "NAME", "LOCK9999"));
    // The question is answered with yes, so it is the server that refuses. The window gives its
    // own message for that, and the pipe stays in the list.
    dialogs->queue(mrYes);
    window->btDelete->click();
    EXPECT_EQ(messages().last(), "Rights problem! Connect as SYS user!");
    EXPECT_TRUE(listed().contains("LOCK9999"));
}

} // namespace

// The triggers window on the demo's audit and business triggers of ZARN.
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "napTrigg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Triggers of ZARN are listed by status, shown with their bodies and switched singly or together.
// The tests set the window's choices, click its buttons and compare its list, read by listed(),
// with the dictionary, read by zarnTriggers(). The list is a snapshot: choosing a status or
// switching one trigger leaves it as it was, while refreshing or switching all reads it again.
class TfmDisTriggTest : public MaintenanceTest
{
protected:
    // Sorted by name, because the result is compared with the window's list element by element.
    QStringList zarnTriggers(const QString& status)
    {
        return column("ADMIN", "select trigger_name from all_triggers where owner='ZARN' and status='" +
                                   status + "' order by trigger_name");
    }

    QStringList listed() { return values(*window->quTrigg, "TRIGGER_NAME"); }

    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be asked for here before
        // a window is built.
        if (!IsSkipped()) window = std::make_unique<TfmDisTrigg>();
    }

    std::unique_ptr<TfmDisTrigg> window;
};

TEST_F(TfmDisTriggTest, ListsByStatusOnActivationAndShowsTheBody)
{
    EXPECT_EQ(window->edOwner->text(), "ZARN");
    window->show();
    // Activation arrives as an event, so the list is filled only once the events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(listed(), zarnTriggers("DISABLED")) << "shown is activated, which reads the list";
    ASSERT_FALSE(listed().isEmpty());
    EXPECT_TRUE(window->DBMemo->isHidden());

    window->rbEnabled->setChecked(true);
    EXPECT_EQ(listed(), zarnTriggers("DISABLED")) << "the choice alone reads nothing";
    window->btRefresh->click();
    EXPECT_EQ(listed(), zarnTriggers("ENABLED"));

    window->cbShowMemo->click();
    // isVisibleTo asks whether the memo would show along with its window, whatever the state of
    // the window itself.
    EXPECT_TRUE(window->DBMemo->isVisibleTo(window.get()));
    ASSERT_TRUE(moveTo(*window->quTrigg, "TRIGGER_NAME", "AUDIT_KA000HED"));
    EXPECT_TRUE(window->DBMemo->toPlainText().contains("ZAPISI('KA000HED'"))
        << window->DBMemo->toPlainText().toStdString();
    window->cbShowMemo->click();
    EXPECT_TRUE(window->DBMemo->isHidden());
}

TEST_F(TfmDisTriggTest, AllTriggersOfTheOwnerAreDisabledAndEnabledAgain)
{
    // Taken before anything is switched, as the count that both directions must reach. Some
    // triggers start out disabled, so the enabled ones alone would be too few.
    const QStringList all = column("ADMIN", "select trigger_name from all_triggers where owner='ZARN'");
    window->rbEnabled->setChecked(true);
    window->btRefresh->click();
    // With this set the buttons act on the whole list instead of the current row.
    window->cbAll->setChecked(true);
    window->btDisable->click();
    EXPECT_TRUE(zarnTriggers("ENABLED").isEmpty());
    EXPECT_TRUE(listed().isEmpty()) << "the list is read again after all were switched";

    window->rbDisabled->setChecked(true);
    window->btRefresh->click();
    EXPECT_EQ(listed().size(), all.size());
    window->btEnable->click();
    EXPECT_TRUE(zarnTriggers("DISABLED").isEmpty());
    EXPECT_EQ(zarnTriggers("ENABLED").size(), all.size());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TfmDisTriggTest, OneTriggerIsSwitchedWithoutReadingTheListAgain)
{
    // The status choice is left as the window starts, so this reads the disabled triggers.
    window->btRefresh->click();
    ASSERT_TRUE(moveTo(*window->quTrigg, "TRIGGER_NAME", "AUDIT_KA900REP"));
    const QStringList before = listed();
    window->btEnable->click();
    EXPECT_FALSE(zarnTriggers("DISABLED").contains("AUDIT_KA900REP"));
    // The trigger just enabled still stands among the disabled ones, because the list was not read
    // again.
    EXPECT_EQ(listed(), before);

    // A trigger that went away meanwhile: the server's message, and nothing else changes.
    ASSERT_TRUE(moveTo(*window->quTrigg, "TRIGGER_NAME", "AUDIT_KA055HC0"));
    // Dropped behind the window's back: the list still holds the row, so the enable reaches the
    // server and comes back with ORA-04080.
    ASSERT_EQ(sql("ZARN", "drop trigger audit_ka055hc0"), "");
    window->btEnable->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith("ORA-04080")) << messages().first().toStdString();
}

} // namespace

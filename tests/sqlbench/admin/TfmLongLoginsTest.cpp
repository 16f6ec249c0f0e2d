// The old logins window on the sessions of the demo database.
#include "CThemedDBGrid.h"
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "longLog.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The window is made in SetUp(), and the tests fill its date and time boxes and refresh through
// listed().
class TfmLongLoginsTest : public MaintenanceTest
{
protected:
    // Only the date is set here. The hour and minute boxes keep what the test put there, and they
    // count in the refresh as well.
    QStringList listed(const QString& date)
    {
        window->edDatum->setText(date);
        window->btRefresh->click();
        return values(*window->quLongLogins, "USERNAME");
    }

    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // A skip in the base SetUp() does not end this function, so it has to be asked for before
        // a window is made.
        if (!IsSkipped()) window = std::make_unique<TfmLongLogins>();
    }

    std::unique_ptr<TfmLongLogins> window;
};

TEST_F(TfmLongLoginsTest, ListsSessionsLoggedOnBeforeTheDateAndTime)
{
    // The grid stays hidden until a first list has been read.
    EXPECT_TRUE(window->dbLogini->isHidden());
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    EXPECT_TRUE(listed(QDate::currentDate().addDays(1).toString("dd.MM.yyyy")).contains("ADMIN"));
    EXPECT_FALSE(window->dbLogini->isHidden());
    EXPECT_TRUE(listed(QDate::currentDate().addDays(-1).toString("dd.MM.yyyy")).isEmpty());

    window->edUra->setText("00");
    window->edMin->setText("00");
    EXPECT_TRUE(listed(today).isEmpty()) << "midnight of today is before the logon";
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(TfmLongLoginsTest, BadDateOrTimeGivesItsOwnMessage)
{
    // The first date has the right form but names no real day, the second lacks its year, and the
    // third is no date at all.
    for (const char* date : {"31.02.2024", "1.2.", "x"}) {
        listed(date);
        EXPECT_EQ(messages().last(), "Incorrect date (DD.MM.YYYY  HH:MI)!") << date;
    }
    window->edUra->setText("25");
    listed("01.02.2024");
    // Three bad dates and then a good date with hour 25 make four messages, one for each refresh.
    EXPECT_EQ(messages().size(), 4);
}

} // namespace

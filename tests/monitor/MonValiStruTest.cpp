// The monitor's structure validation, opened from "Analize" > "Kontrola struktur" against
// the demo database; a table is damaged through the instance's test hook (it lasts as long
// as the test's process).
#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "MonitorFixture.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "driver/EmbeddedDriver.h"
#include "monValiStru.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kDamaged = QStringLiteral("KA000ARH");

class TfmValiStruMonitorTest : public MonitorFixture
{
protected:
    // Logs on as ADMIN with the given base user and opens the window from the menu.
    mon::TfmValiStru* openFromMenu(const QString& baseUser)
    {
        if (!monitor->osOracle->Connected()) {
            EXPECT_TRUE(logOn("ADMIN", "admin").isEmpty());
        }
        monitor->currBaseUser = baseUser;
        EXPECT_TRUE(monitor->mmAnalize->menuAction()->isEnabled());
        EXPECT_TRUE(monitor->mmKontrolaStruktur->isEnabled());
        monitor->mmKontrolaStruktur->trigger();
        QMdiSubWindow* sub = monitor->mdiArea->activeSubWindow();
        return sub ? qobject_cast<mon::TfmValiStru*>(sub->widget()) : nullptr;
    }

    // Makes a table other than the damaged one the current row.
    static void selectSoundTable(const mon::TfmValiStru& window)
    {
        TOracleDataSet& list = *window.quTables;
        for (list.First(); list.FieldByName("TABLE_NAME").AsString() == kDamaged;)
            list.Next();
    }

    static QStringList listed(const mon::TfmValiStru& window)
    {
        return DemoDatabases::sortedField(*window.quTables, "TABLE_NAME");
    }

    // The statements the debug switch showed, and the other messages.
    static QStringList statements(const DialogRecorder& recorder) { return texts(recorder, true); }
    static QStringList messages(const DialogRecorder& recorder) { return texts(recorder, false); }

private:
    static QStringList texts(const DialogRecorder& recorder, bool sql)
    {
        QStringList found;
        for (const DialogRequest& request : recorder.requests())
            if ((request.caption == "SQL") == sql) found << request.text;
        return found;
    }
};

TEST_F(TfmValiStruMonitorTest, OpensAsAChildWithTheBaseUserListsDbaTablesAndFreesItself)
{
    // Without a base user the owner box stays empty and Refresh lists nothing.
    DialogRecorder recorder;
    mon::TfmValiStru* empty = openFromMenu("");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->edUser->text().isEmpty());
    empty->btRefresh->click();
    EXPECT_EQ(messages(recorder), QStringList{"Owner is empty!"});
    EXPECT_TRUE(empty->paValid->isHidden());
    EXPECT_FALSE(empty->quTables->Active());

    mon::TfmValiStru* window = openFromMenu("zarn");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(monitor->mdiArea->subWindowList().size(), 2);
    EXPECT_EQ(window->windowTitle(), "Validacija Struktur");
    EXPECT_EQ(window->edUser->text(), "ZARN");
    EXPECT_TRUE(window->laAnalTable->text().isEmpty());
    const std::pair<QString, QString> captions[] = {
        {window->laOwner->text(), "Lastnik:"},
        {window->Label2->text(), "Filter:"},
        {window->btExit->text(), "&Izhod"},
        {window->laEnaTabela->text(), "ANALIZIRANJE TABELE:"},
        {window->btAnalAll->text(), "Analiza vseh tabel"},
        {window->btCancel->text(), "Prekini"},
        {window->btAnal->text(), "Analiza izbrane tabele"},
        {window->cbCascade->text(), "Kaskadno"},
    };
    for (const auto& [shown, expected] : captions)
        EXPECT_EQ(shown, expected);

    // The list reads the dictionary of every schema, by the filter as a prefix.
    window->btRefresh->click();
    EXPECT_FALSE(window->paValid->isHidden());
    EXPECT_EQ(listed(*window), values("ADMIN", "select table_name from dba_tables where owner = 'ZARN' order by 1"));
    window->edTabFilter->setText("KA0");
    window->btRefresh->click();
    EXPECT_EQ(listed(*window), values("ADMIN", "select table_name from dba_tables where owner = 'ZARN' "
                                               "and table_name like 'KA0%' order by 1"));

    QPointer<mon::TfmValiStru> closing(window);
    window->btExit->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(monitor->mdiArea->subWindowList().size(), 1);
}

TEST_F(TfmValiStruMonitorTest, ChecksOneTableOrAllAndGoesOnPastADamagedOne)
{
    DialogRecorder recorder;
    mon::TfmValiStru* window = openFromMenu("ZARN");
    ASSERT_NE(window, nullptr);
    inst::markTableDamaged(monitor->osOracle->Connection(), "ZARN", kDamaged, 0);
    window->edTabFilter->setText("KA0");
    window->btRefresh->click();
    const QStringList tables = listed(*window);
    ASSERT_GT(tables.size(), 2);
    ASSERT_TRUE(tables.contains(kDamaged));

    selectSoundTable(*window);
    window->btAnal->click();
    EXPECT_EQ(messages(recorder), QStringList{"END OF ANALYZING TABLE"});
    EXPECT_TRUE(window->meNapake->toPlainText().isEmpty());
    EXPECT_TRUE(window->laAnalTable->text().isEmpty());
    // The debug switch was off when the window became active.
    EXPECT_TRUE(statements(recorder).isEmpty());

    // Switched on, it reaches the window at its next activation.
    monitor->mmDebug->trigger();
    ASSERT_TRUE(monitor->debugFlag);
    QMdiSubWindow* own = monitor->mdiArea->activeSubWindow();
    monitor->mmAbout->trigger();
    monitor->mdiArea->setActiveSubWindow(own);

    window->cbCascade->setChecked(true);
    window->btAnalAll->click();
    EXPECT_EQ(messages(recorder).last(), "END OF ANALYZING TABLES");
    // The damaged table's message and the rule, and every listed table was checked.
    const QString rule = QString(53, '-');
    const QString errors = window->meNapake->toPlainText();
    EXPECT_TRUE(errors.startsWith("ORA-01578")) << errors.toStdString();
    EXPECT_TRUE(errors.endsWith("\n" + rule)) << errors.toStdString();
    EXPECT_EQ(errors.count(rule), 1);
    QStringList checked;
    for (const QString& statement : statements(recorder)) {
        EXPECT_TRUE(statement.endsWith(" VALIDATE STRUCTURE  CASCADE")) << statement.toStdString();
        checked << statement.section('"', 3, 3);
    }
    checked.sort();
    EXPECT_EQ(checked, tables);

    // Another run starts with an empty memo.
    selectSoundTable(*window);
    window->btAnal->click();
    EXPECT_TRUE(window->meNapake->toPlainText().isEmpty());
}

} // namespace

// "TABLESPACE - zasedenost" and "RBS-transakcije" against the demo database.
#include "FreeSpace.h"

#include "ChildSession.h"
#include "DialogRecorder.h"
#include "MonitorFixture.h"
#include "RBSTran.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

using testing_support::ChildSession;

namespace {

// Each test starts logged on as ADMIN. The helpers work on two levels: `run` changes the database
// through the monitor's own session, while `moveTo` and `freeOf` read what a window's data set
// shows and move its current record on the way.
class TfmFreeSpaceTest : public MonitorFixture
{
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // here; without this line the logon would still be tried.
        if (IsSkipped()) return;
        ASSERT_TRUE(logOn("ADMIN", "admin").isEmpty());
    }

    void run(const QString& sql)
    {
        TOracleQuery query;
        query.SetSession(monitor->osOracle);
        query.SetSQLText(sql);
        query.Execute();
    }

    // Compares the trimmed display text row by row and stops at the first match. DisplayTextAt
    // counts records from 0 and SetRecNo from 1, so a match at index 2 becomes record 3. Without a
    // match SetRecNo is not called.
    static bool moveTo(TOracleDataSet* dataSet, const QString& field, const QString& value)
    {
        const int index = dataSet->FieldByName(field).Index();
        for (int record = 0; record < dataSet->RecordCount(); ++record)
            if (dataSet->DisplayTextAt(record, index).trimmed() == value) {
                dataSet->SetRecNo(record + 1);
                return true;
            }
        return false;
    }

    // Leaves the found tablespace as the current record of quFree, which callers rely on. A
    // missing tablespace fails the test but does not stop it, and the text returned is then that
    // of whatever record is current.
    static QString freeOf(TfmFreeSpace* window, const QString& tablespace)
    {
        EXPECT_TRUE(moveTo(window->quFree, "TABLESPACE", tablespace)) << tablespace.toStdString();
        return window->quFree->FieldByName("FREESPACE").AsString().trimmed();
    }
};

TEST_F(TfmFreeSpaceTest, FreeSpaceSegmentsAndTheirTables)
{
    run("create table fs_grow (id number, txt varchar2(2000)) tablespace users");
    run("create index fs_grow_ix on fs_grow (txt, id) tablespace users");
    run("create table fs_lob (id number, doc clob) tablespace users");
    auto* window = qobject_cast<TfmFreeSpace*>(monitor->openWindow(MonitorWindow::FreeSpace));
    ASSERT_NE(window, nullptr);
    window->FormActivate();
    EXPECT_EQ(window->windowTitle(), "TABLESPACE - zasedenost");
    EXPECT_EQ(freeOf(window, "ZARN_ARH"), ""); // full: listed without free space
    // Must be the last lookup before the segment list is opened: it makes USERS the current
    // tablespace, where the three objects above were created. After the ZARN_ARH lookup alone, the
    // list would belong to that tablespace.
    const QString before = freeOf(window, "USERS");
    ASSERT_FALSE(before.isEmpty());

    // Segments of the current tablespace, by owner and type.
    window->edLastnik->setText("ADMIN");
    window->btOsvezi->click();
    ASSERT_TRUE(window->quSegm->Active());
    EXPECT_TRUE(moveTo(window->quSegm, "SEGMENT_NAME", "FS_GROW"));
    // A new type lists the segments again without a click on btOsvezi.
    window->cbTip->setCurrentText("INDEX");
    ASSERT_TRUE(moveTo(window->quSegm, "SEGMENT_NAME", "FS_GROW_IX"));
    // Column names come in the order of the index, TXT before ID, not in that of the table.
    EXPECT_EQ(window->segmentInfo(), "Tabela: FS_GROW    (TXT ID )");
    window->cbTip->setCurrentText("LOBSEGMENT");
    // The create statement gives the LOB segment no name, so the test counts rows instead of
    // searching; being the only row, it is also the one segmentInfo describes.
    ASSERT_EQ(window->quSegm->RecordCount(), 1);
    EXPECT_EQ(window->segmentInfo(), "Tabela: FS_LOB   (DOC)");
    window->cbTip->setCurrentText("TABLE");
    EXPECT_EQ(window->segmentInfo(), "");
    window->cbSegmenti->setChecked(false);
    window->btOsvezi->click();
    EXPECT_FALSE(window->quSegm->Active());

    // The table grows: the tablespace has less free space.
    // The instance sizes a table's segment by its statistics, so they are gathered.
    run("begin for i in 1 .. 3000 loop insert into fs_grow values (i, rpad('x', 1500, 'y')); end loop; "
        "commit; end;");
    run("analyze table fs_grow estimate statistics");
    // Closed first, so that the activation has to open the data set again and `after` cannot come
    // from the rows read for `before`.
    window->quFree->Close();
    window->FormActivate();
    const QString after = freeOf(window, "USERS");
    // The figures carry thousands separators, which toLongLong rejects by returning 0. Without the
    // commas "1,024" becomes 1024 and the two compare as numbers.
    EXPECT_LT(QString(after).remove(',').toLongLong(), QString(before).remove(',').toLongLong())
        << before.toStdString() << " " << after.toStdString();
}

TEST_F(TfmFreeSpaceTest, RollbackSegmentsShowTheProcessOfAnOpenTransaction)
{
    ChildSession zarn("DEMO", "ZARN", "zarn");
    ASSERT_TRUE(zarn.ready()) << zarn.firstLine().toStdString();
    ASSERT_TRUE(zarn.run("create table rbs_t (n number)").startsWith("ok"));
    // Left uncommitted on purpose: the open transaction is what the window has to show, and it
    // lasts until the rollback at the end.
    ASSERT_TRUE(zarn.run("insert into rbs_t values (1)").startsWith("ok"));
    auto* window = qobject_cast<TfmRBSTran*>(monitor->openWindow(MonitorWindow::RbsTransactions));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "RBS-transakcije");
    // Other processes publish their state a moment later.
    QElapsedTimer clock;
    clock.start();
    QString holder;
    QStringList transactions;
    // Refreshes for up to ten seconds, with 50 ms between rounds, and stops as soon as the
    // session's row is found.
    while (clock.elapsed() < 10000) {
        window->btRefresh->click();
        // Keeps only the rows of the latest refresh, so the checks below do not mix rounds.
        transactions.clear();
        const int sid = window->quRBSTran->FieldByName("ORACLE_PID").Index();
        const int tran = window->quRBSTran->FieldByName("TRANSACTION").Index();
        const int spid = window->quRBSTran->FieldByName("SYSTEM_PID").Index();
        for (int record = 0; record < window->quRBSTran->RecordCount(); ++record) {
            transactions << window->quRBSTran->DisplayTextAt(record, tran);
            // ORACLE_PID holds the session's sid, and SYSTEM_PID of the same row is the process id
            // compared with v$process.spid below.
            if (window->quRBSTran->DisplayTextAt(record, sid) == QString::number(zarn.sid()))
                holder = window->quRBSTran->DisplayTextAt(record, spid);
        }
        if (!holder.isEmpty()) break;
        QThread::msleep(50);
    }
    EXPECT_FALSE(holder.isEmpty()) << transactions.join(',').toStdString();
    EXPECT_TRUE(transactions.contains("NO_TRANSACTION"));
    EXPECT_EQ(holder,
              scalar("ADMIN", QString("select p.spid from v$session s, v$process p where s.paddr = p.addr "
                                      "and s.sid = %1")
                                  .arg(zarn.sid())));
    zarn.run("rollback");
}

} // namespace

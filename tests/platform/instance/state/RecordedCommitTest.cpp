// A statement and the DML that records its success, committed together
// (Connection::executeAndCommit): a statement that commits by itself shares the
// record's commit, a failure of either leaves nothing of the other, and a record that
// waits for a lock leaves its statement undone while it waits.
#include "StateFixture.h"

#include <future>

using namespace testing_support;

namespace {

class RecordedCommit : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        script(sys(), "create table app.log (n number)\n/\ngrant create view to app");
    }

    // The statement with the record "insert into app.log values (<n>)"; its ORA code, 0 when it ran.
    int recorded(ora::Connection& c, const QString& statement, int n = 1,
                 const QString& record = QStringLiteral("insert into app.log values (:n)"))
    {
        try {
            auto run = c.prepare(statement);
            auto log = c.prepare(record);
            ora::BindSet binds;
            ora::BindSet recordBinds;
            if (record.contains(QStringLiteral(":n")))
                recordBinds[QStringLiteral("N")] = {QStringLiteral("N"), ora::DataType::Number,
                                                    ora::BindDirection::In, ora::Value(std::int64_t(n))};
            c.executeAndCommit(*run, binds, *log, recordBinds);
            return 0;
        } catch (const EOracleError& e) {
            return e.ErrorCode();
        }
    }

    QString logged() { return scalar("select count(*) from app.log"); }
};

struct Made
{
    const char* statement;
    const char* count; // what the statement made, counted by another session
};

TEST_F(RecordedCommit, StatementsAndTheirRecordsCommitTogether)
{
    const Made cases[] = {
        {"create table app.made (a number)", "select count(*) from all_tables where table_name = 'MADE'"},
        {"create view app.seen as select * from app.t",
         "select count(*) from all_views where view_name = 'SEEN'"},
        {"create or replace procedure app.p is begin null; end;",
         "select count(*) from all_objects where object_name = 'P' and owner = 'APP'"},
        {"insert into app.t values (4, 'four')", "select count(*) from app.t where id = 4"},
        {"begin insert into app.t values (5, 'five'); end;", "select count(*) from app.t where id = 5"},
    };
    auto s = app();
    int n = 0;
    for (const Made& c : cases) {
        ASSERT_EQ(recorded(*s, c.statement, ++n), 0) << c.statement;
        EXPECT_FALSE(s->inTransaction()) << c.statement;
        EXPECT_EQ(scalar(c.count), "1") << c.statement;
        EXPECT_EQ(scalar(QString("select count(*) from app.log where n = %1").arg(n)), "1") << c.statement;
    }
}

TEST_F(RecordedCommit, AFailedStatementLeavesNoRecord)
{
    const std::pair<const char*, int> cases[] = {
        {"create table app.t (a number)", 955},
        {"insert into app.t values (1, 'again')", 1},
        {"begin insert into app.t values (1, 'again'); end;", 1},
    };
    auto s = app();
    for (const auto& [statement, code] : cases) {
        EXPECT_EQ(recorded(*s, statement), code) << statement;
        s->rollback();
        EXPECT_EQ(logged(), "0") << statement;
    }
}

TEST_F(RecordedCommit, ARecordThatFailsUndoesItsStatement)
{
    const Made cases[] = {
        {"create table app.undone (a number)", "select count(*) from all_tables where table_name = 'UNDONE'"},
        {"insert into app.t values (7, 'seven')", "select count(*) from app.t where id = 7"},
    };
    auto s = app();
    for (const Made& c : cases) {
        EXPECT_EQ(recorded(*s, c.statement, 0, "insert into app.t values (1, 'again')"), 1) << c.statement;
        EXPECT_FALSE(s->inTransaction()) << c.statement;
        EXPECT_EQ(scalar(c.count), "0") << c.statement;
        EXPECT_EQ(value(*s, c.count), "0") << c.statement;
    }
    // The session and the other sessions of the process know the table was never made.
    auto other = app();
    EXPECT_EQ(errorOf(*other, "select * from app.undone"), 942);
    EXPECT_EQ(errorOf(*s, "create table app.undone (a number)"), 0);
    EXPECT_EQ(errorOf(*other, "select * from app.undone"), 0);
}

TEST_F(RecordedCommit, WhileTheRecordWaitsForALockNothingOfItsStatementIsDone)
{
    auto holder = app();
    ASSERT_EQ(errorOf(*holder, "update app.t set v = 'held' where id = 1"), 0);
    auto s = app();
    std::future<int> made = std::async(std::launch::async, [&] {
        return recorded(*s, "create table app.later (a number)", 0,
                        "update app.t set v = 'recorded' where id = 1");
    });
    ASSERT_TRUE(waitsForLock(s->info().sid));
    EXPECT_EQ(scalar("select count(*) from all_tables where table_name = 'LATER'"), "0");
    holder->rollback();
    ASSERT_EQ(made.get(), 0);
    EXPECT_EQ(scalar("select count(*) from all_tables where table_name = 'LATER'"), "1");
    EXPECT_EQ(scalar("select v from app.t where id = 1"), "recorded");
}

} // namespace

// What other sessions see: committed data only, as of the start of each query.
#include "StateFixture.h"

#include <chrono>
#include <future>

using namespace testing_support;

namespace {

class Isolation : public StateFixture
{
protected:
    QString ids(ora::Connection& c, const QString& sql)
    {
        QStringList out;
        for (const ora::Row& r : run(c, sql))
            out << texts(r).front();
        return out.join(",");
    }
};

} // namespace

TEST_F(Isolation, OtherSessionsReadOnlyCommittedData)
{
    auto writer = app();
    auto reader = app();
    // Rows the writer locked read as they are, or as before the writer changed them.
    run(*writer, "select v from app.t where id in (1, 3) for update");
    run(*writer, "update app.t set v = 'new' where id = 1");
    run(*writer, "delete from app.t where id = 2");
    run(*writer, "insert into app.t values (4, 'four')");

    struct Case
    {
        const char* sql;
        const char* writerSees;
        const char* readerSees;
    };
    const Case cases[] = {
        {"select id from app.t order by id", "1,3,4", "1,2,3"},
        {"select v from app.t where id = 1", "new", "one"},
        {"select count(*) from app.t where id = 2", "0", "1"},
        {"select count(*) from app.t where id = 4", "1", "0"},
        {"select max(v) from app.t", "three", "two"},
        {"select a.v from app.t a, app.t b where a.id = b.id and b.id = 1", "new", "one"},
        {"select v from (select id, v from app.t) where id = 1", "new", "one"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids(*writer, c.sql), c.writerSees) << c.sql;
        EXPECT_EQ(ids(*reader, c.sql), c.readerSees) << c.sql;
    }
    writer->commit();
    EXPECT_EQ(ids(*reader, "select id from app.t order by id"), "1,3,4");
    EXPECT_EQ(ids(*reader, "select v from app.t where id = 1"), "new");
}

// The queries of PL/SQL are translated from their syntax tree, not compiled from a text:
// they too read the before-images of rows other sessions changed.
TEST_F(Isolation, PlsqlQueriesReadOnlyCommittedData)
{
    auto writer = app();
    auto reader = app();
    run(*writer, "update app.t set v = 'new' where id = 1");
    run(*writer, "insert into app.t values (4, 'four')");
    run(*reader, "create table app.seen (what varchar2(100))");
    run(*reader, "declare\n"
                 "  cursor c(p number) is select v from app.t where id = p;\n"
                 "  v varchar2(10);\n"
                 "  n number := 0;\n"
                 "begin\n"
                 "  open c(1); fetch c into v; close c;\n"
                 "  for r in (select id from app.t) loop n := n + 1; end loop;\n"
                 "  insert into app.seen values (v || ' ' || n);\n"
                 "end;");
    EXPECT_EQ(value(*reader, "select what from app.seen"), "one 3");
}

// DML reads the tables it does not write as queries do: another session's
// uncommitted rows are neither copied nor matched. So does DML through a row
// trigger, which the PL/SQL layer runs row by row.
TEST_F(Isolation, DmlReadsOnlyCommittedDataOfTheTablesItReads)
{
    auto writer = app();
    auto reader = app();
    const char* const ways[] = {
        "",
        "create trigger app.copy_row before insert or update or delete on app.copy for each row "
        "begin null; end;",
    };
    for (const char* way : ways) {
        run(*reader, "create table app.copy (id number, v varchar2(10))");
        if (*way) run(*reader, way);
        run(*writer, "update app.t set v = 'new' where id = 1");
        run(*writer, "insert into app.t values (4, 'four')");

        run(*reader, "insert into app.copy select id, v from app.t");
        EXPECT_EQ(ids(*reader, "select id || v from app.copy order by id"), "1one,2two,3three") << way;
        run(*reader, "update app.copy set v = (select v from app.t where id = 1) where id = 2");
        EXPECT_EQ(value(*reader, "select v from app.copy where id = 2"), "one") << way;
        run(*reader, "update app.copy set v = 'changed' where id in (select id from app.t where v = 'new')");
        EXPECT_EQ(value(*reader, "select count(*) from app.copy where v = 'changed'"), "0") << way;
        run(*reader, "delete from app.copy where id in (select id from app.t where v in ('new', 'four'))");
        EXPECT_EQ(value(*reader, "select count(*) from app.copy"), "3") << way;
        reader->rollback();
        run(*reader, "begin insert into app.copy select id, v from app.t; end;");
        EXPECT_EQ(ids(*reader, "select id || v from app.copy order by id"), "1one,2two,3three") << way;
        reader->rollback();

        writer->commit();
        run(*reader, "insert into app.copy select id, v from app.t");
        EXPECT_EQ(ids(*reader, "select id || v from app.copy order by id"), "1new,2two,3three,4four") << way;
        // The next way starts from the same rows.
        run(*writer, "update app.t set v = 'one' where id = 1");
        run(*writer, "delete from app.t where id = 4");
        writer->commit();
        run(*reader, "drop table app.copy");
    }
}

// UPDATE and DELETE choose their rows as a query would read them: a row another
// transaction changed away from the condition, or deleted, is waited for, and changed
// when that transaction rolls back; a row it changed to match, or inserted, is not chosen.
// So do they through a row trigger, which the PL/SQL layer runs row by row.
TEST_F(Isolation, UpdateAndDeleteChooseTheRowsAQueryWouldRead)
{
    auto writer = app();
    auto s = app();
    const char* const ways[] = {
        "",
        "create trigger app.t_row before update or delete on app.t for each row begin null; end;",
    };
    for (const char* way : ways) {
        if (*way) run(*s, way);
        // Rows the writer holds and the statement chooses: it waits, then writes them.
        const struct
        {
            const char* change;
            const char* statement;
            const char* after;
        } waited[] = {
            {"update app.t set v = 'moved' where id = 1", "update app.t set v = 'seen' where v = 'one'",
             "1seen,2two,3three"},
            {"delete from app.t where id = 3", "update app.t set v = 'kept' where v = 'three'",
             "1one,2two,3kept"},
        };
        for (const auto& w : waited) {
            run(*writer, w.change);
            std::future<int> statement = inThread(*s, w.statement);
            ASSERT_TRUE(waitsForLock(s->info().sid)) << w.statement << " " << way;
            writer->rollback();
            EXPECT_EQ(statement.get(), 0) << w.statement << " " << way;
            EXPECT_EQ(ids(*s, "select id || v from app.t order by id"), w.after) << w.statement << " " << way;
            s->rollback();
        }

        run(*writer, "update app.t set v = 'one' where id = 2");
        run(*writer, "insert into app.t values (4, 'one')");
        std::future<int> remove = inThread(*s, "delete from app.t where v = 'one'");
        if (remove.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            writer->rollback();
            FAIL() << "the delete waited for rows it does not see" << way;
        }
        EXPECT_EQ(remove.get(), 0) << way;
        EXPECT_EQ(ids(*s, "select id || v from app.t order by id"), "2two,3three") << way;
        writer->rollback();
        s->rollback();
    }
}

TEST_F(Isolation, RolledBackChangesWereNeverSeen)
{
    auto writer = app();
    auto reader = app();
    run(*writer, "update app.t set v = 'dirty'");
    EXPECT_EQ(value(*reader, "select count(*) from app.t where v = 'dirty'"), "0");
    writer->rollback();
    EXPECT_EQ(value(*reader, "select count(*) from app.t where v = 'dirty'"), "0");
    EXPECT_EQ(value(*writer, "select count(*) from app.t where v = 'dirty'"), "0");
}

TEST_F(Isolation, AQuerySeesTheDataOfItsStartWhileItIsFetched)
{
    auto reader = app();
    auto writer = app();
    std::unique_ptr<ora::Statement> st = reader->prepare("select id from app.t order by id");
    ora::BindSet none;
    st->execute(none);
    std::vector<ora::Row> rows;
    ASSERT_EQ(st->fetch(1, rows), 1);
    run(*writer, "delete from app.t where id = 3");
    writer->commit();
    while (st->fetch(10, rows) > 0) {
    }
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(ids(*reader, "select id from app.t order by id"), "1,2");
}

TEST_F(Isolation, ForUpdateReadsTheRowsItLocks)
{
    auto s = app();
    auto other = app();
    run(*other, "update app.t set v = 'other' where id = 3");
    // Rows another transaction holds are not taken: NOWAIT fails at once.
    EXPECT_EQ(errorOf(*s, "select v from app.t where id = 3 for update nowait"), 54);
    EXPECT_EQ(value(*s, "select v from app.t where id = 1 for update"), "one");
    EXPECT_TRUE(s->inTransaction());
    EXPECT_EQ(errorOf(*other, "select v from app.t where id = 1 for update nowait"), 54);
    other->rollback();
    s->rollback();
    EXPECT_EQ(errorOf(*other, "select v from app.t where id = 1 for update nowait"), 0);
}

TEST_F(Isolation, ASessionWithAHalfReadCursorSeesTheEndOfTheTransactionItWaitsFor)
{
    auto reader = app();
    auto other = app();
    run(*other, "update app.t set v = 'other' where id = 1");
    std::unique_ptr<ora::Statement> cursor = reader->prepare("select id from app.t order by id");
    ora::BindSet none;
    cursor->execute(none);
    std::vector<ora::Row> rows;
    ASSERT_EQ(cursor->fetch(1, rows), 1);
    std::future<int> update = inThread(*reader, "update app.t set v = 'mine' where id = 1");
    ASSERT_TRUE(waitsForLock(reader->info().sid));
    other->commit();
    ASSERT_EQ(update.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(update.get(), 0);
    while (cursor->fetch(10, rows) > 0) {
    }
    EXPECT_EQ(rows.size(), 3u);
}

TEST_F(Isolation, AHalfReadCursorKeepsItsRowsWhenItsSessionWritesAfterAnotherCommitted)
{
    // Any other connection's commit (another session, or the instance's own
    // background writers) leaves the half-read cursor on an older snapshot.
    const char* const writes[] = {
        "update app.t set v = 'mine' where id = 3",
        "create table app.n (x number)",
        "lock table app.t in exclusive mode",
        "select v from app.t where id = 3 for update",
    };
    int next = 5;
    for (const char* write : writes) {
        SCOPED_TRACE(write);
        auto reader = app();
        auto other = app();
        std::unique_ptr<ora::Statement> cursor = reader->prepare("select id from app.t where id < 4 order by id");
        ora::BindSet none;
        cursor->execute(none);
        std::vector<ora::Row> rows;
        ASSERT_EQ(cursor->fetch(1, rows), 1);

        run(*other, QString("insert into app.t values (%1, 'new')").arg(next++));
        other->commit();
        EXPECT_EQ(errorOf(*reader, write), 0);

        while (cursor->fetch(1, rows) > 0) {
        }
        QStringList ids;
        for (const ora::Row& r : rows)
            ids << texts(r).front();
        EXPECT_EQ(ids.join(","), "1,2,3");
        reader->rollback();
    }
}

// One session's transaction: undo of every kind of change, savepoints, the
// atomicity of a failing statement and the commit a DDL makes.
#include "StateFixture.h"
#include "state/SessionState.h"
#include "state/StateSchema.h"
#include "state/Undo.h"
#include "state/UndoImage.h"
#include "storage/Sqlite.h"

#include <QTemporaryDir>
#include <sqlite3.h>

using namespace testing_support;

namespace {

class Transactions : public StateFixture
{
protected:
    QString rows(ora::Connection& c)
    {
        QStringList out;
        for (const ora::Row& r : run(c, "select id, v from app.t order by id"))
            out << text(r[0]) + "=" + text(r[1]);
        return out.join(",");
    }
};

// The first column of a query's rows on a raw connection, joined by commas.
std::string joined(sqlite3* db, const std::string& sql)
{
    std::string out;
    inst::SqliteStmt st(db, sql);
    while (st.step())
        out += (out.empty() ? "" : ",") + st.text(0);
    return out;
}

// An undo record's image of a row with one text value, as SQL text.
std::string textImage(const std::string& value)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    std::string image;
    {
        inst::SqliteStmt st(db, "SELECT ?1");
        st.bind(1, value);
        st.step();
        sqlite3_value* v = sqlite3_column_value(st.handle(), 0);
        inst::state::appendValues(image, &v, 1);
    }
    sqlite3_close(db);
    static const char* digits = "0123456789ABCDEF";
    std::string hex = "X'";
    for (unsigned char c : image)
        hex += std::string{digits[c >> 4], digits[c & 15]};
    return hex + "'";
}

} // namespace

TEST_F(Transactions, RollbackPutsBackInsertsUpdatesAndDeletes)
{
    auto s = app();
    const QString before = rows(*s);
    run(*s, "insert into app.t values (4, 'four')");
    run(*s, "update app.t set v = 'TWO' where id = 2");
    run(*s, "update app.t set v = 'TWICE' where id = 2");
    run(*s, "delete from app.t where id = 3");
    EXPECT_EQ(rows(*s), "1=one,2=TWICE,4=four");
    EXPECT_TRUE(s->inTransaction());
    s->rollback();
    EXPECT_EQ(rows(*s), before);
    // The rows came back under their old keys.
    EXPECT_EQ(value(*s, "select count(*) from app.t where rowid = (select rowid from app.t where id = 3)"),
              "1");
    EXPECT_EQ(scalar("select count(*) from v$transaction"), "0");
}

TEST_F(Transactions, CommitKeepsChangesAndEndsTheTransaction)
{
    auto s = app();
    run(*s, "update app.t set v = 'uno' where id = 1");
    EXPECT_EQ(scalar("select count(*) from v$transaction"), "1");
    run(*s, "commit");
    EXPECT_FALSE(s->inTransaction());
    run(*s, "rollback");
    EXPECT_EQ(value(*s, "select v from app.t where id = 1"), "uno");
    EXPECT_EQ(scalar("select count(*) from v$transaction"), "0");
}

TEST_F(Transactions, SavepointsUndoOnlyWhatCameAfterThem)
{
    auto s = app();
    run(*s, "update app.t set v = 'a' where id = 1");
    run(*s, "savepoint first");
    run(*s, "update app.t set v = 'b' where id = 2");
    run(*s, "savepoint second");
    run(*s, "delete from app.t where id = 3");
    run(*s, "rollback to savepoint second");
    EXPECT_EQ(rows(*s), "1=a,2=b,3=three");
    run(*s, "rollback to first");
    EXPECT_EQ(rows(*s), "1=a,2=two,3=three");
    EXPECT_EQ(errorOf(*s, "rollback to second"), 1086);
    run(*s, "rollback");
    EXPECT_EQ(rows(*s), "1=one,2=two,3=three");
}

TEST_F(Transactions, FailingStatementLeavesTheTransactionAsItWas)
{
    auto s = app();
    run(*s, "update app.t set v = 'kept' where id = 1");
    // The second row breaks the column's length: no row of the statement stays changed.
    EXPECT_EQ(errorOf(*s, "update app.t set v = case id when 3 then rpad('x', 30, 'x') else 'changed' end"),
              12899);
    EXPECT_EQ(rows(*s), "1=kept,2=two,3=three");
    EXPECT_EQ(errorOf(*s, "insert into app.t values (1, 'again')"), 1);
    s->rollback();
    EXPECT_EQ(rows(*s), "1=one,2=two,3=three");
}

TEST_F(Transactions, DdlCommitsTheOpenTransaction)
{
    auto s = app();
    run(*s, "insert into app.t values (4, 'four')");
    run(*s, "create table app.other (x number)");
    EXPECT_FALSE(s->inTransaction());
    s->rollback();
    EXPECT_EQ(value(*s, "select v from app.t where id = 4"), "four");
    // Changing a table another transaction holds fails at once.
    auto other = app();
    run(*other, "update app.t set v = 'held' where id = 1");
    EXPECT_EQ(errorOf(*s, "alter table app.t add (w number)"), 54);
    EXPECT_EQ(errorOf(*s, "truncate table app.t"), 54);
    other->commit();
    EXPECT_EQ(errorOf(*s, "alter table app.t add (w number)"), 0);
}

// A DDL fails for rows of another transaction it would lose, not for rows that
// transaction inserted and deleted itself.
TEST_F(Transactions, DdlGoesOnPastRowsAnotherTransactionInsertedAndDeleted)
{
    auto s = app();
    auto other = app();
    run(*other, "insert into app.t select 5, 'five' from dual");
    run(*other, "delete from app.t where id = 5");
    EXPECT_EQ(errorOf(*s, "create table app.z (a number)"), 0);
    run(*other, "insert into app.t select 6, 'six' from dual");
    EXPECT_EQ(errorOf(*s, "truncate table app.t"), 54);
    other->rollback();
    EXPECT_EQ(value(*s, "select count(*) from app.t"), "3");
    // Nor for a table it emptied.
    run(*other, "delete from app.t");
    EXPECT_EQ(errorOf(*s, "create table app.y (a number)"), 0);
    other->rollback();
    EXPECT_EQ(value(*s, "select count(*) from app.t"), "3");
}

// Whatever another transaction did to a table, TRUNCATE fails while it is
// open: its rows and its undo stay as they are.
TEST_F(Transactions, TruncateOfATableAnotherTransactionHoldsFails)
{
    auto s = app();
    const char* const holds[] = {
        "insert into app.h select level + 10, 'n' from dual connect by level <= 3;"
        "delete from app.h where id = 12",
        "select * from app.h where id = 1 for update",
        "delete from app.h where id = 1",
        "lock table app.h in exclusive mode",
        "update app.h set v = 'none' where id = 99",
    };
    for (const char* hold : holds) {
        run(*s, "create table app.h as select * from app.t");
        auto other = app();
        for (const QString& statement : QString(hold).split(';'))
            run(*other, statement);
        EXPECT_EQ(errorOf(*s, "truncate table app.h"), 54) << hold;
        other->rollback();
        EXPECT_EQ(value(*s, "select count(*) from app.h"), "3") << hold;
        run(*s, "drop table app.h");
    }
}

// Any DDL that changes or drops a table fails while another transaction holds
// the table, even when it keeps the table's columns, indexes and rows; it
// leaves the table as it was and goes on once that transaction ended.
TEST_F(Transactions, DdlOnATableAnotherTransactionHoldsFails)
{
    auto s = app();
    const char* const holds[] = {
        "delete from app.h",
        "lock table app.h in row share mode",
        "select * from app.h where id = 1 for update",
    };
    const char* const ddls[] = {
        "truncate table app.h",
        "drop table app.h",
        "alter table app.h add (w number)",
        "alter table app.h modify (v varchar2(200))",
        "alter table app.h drop column v",
        "alter table app.h add constraint h_ck check (id > 0)",
        "alter table app.h drop constraint h_pk",
        "alter table app.h disable constraint h_pk",
        "alter table app.h disable all triggers",
        "alter table app.h rename to h2",
        "rename h to h2",
        "create index app.h_iv on app.h (v, id)",
        "drop index app.h_i",
        "begin execute immediate 'truncate table app.h'; end;",
    };
    for (const char* hold : holds) {
        for (const char* ddl : ddls) {
            run(*s, "create table app.h (id number constraint h_pk primary key, v varchar2(20))");
            run(*s, "insert into app.h select * from app.t");
            run(*s, "create index app.h_i on app.h (v)");
            auto other = app();
            run(*other, hold);
            EXPECT_EQ(errorOf(*s, ddl), 54) << hold << " / " << ddl;
            other->rollback();
            EXPECT_EQ(value(*s, "select count(*) from app.h"), "3") << hold << " / " << ddl;
            EXPECT_EQ(errorOf(*s, ddl), 0) << hold << " / " << ddl;
            for (const char* table : {"app.h", "app.h2"})
                errorOf(*s, QString("drop table ") + table);
        }
    }
}

// DDL that changes no table another transaction holds goes on beside it.
TEST_F(Transactions, DdlBesideATableAnotherTransactionHoldsGoesOn)
{
    auto s = app();
    auto other = app();
    run(*other, "lock table app.t in exclusive mode");
    for (const char* ddl : {"create table app.n (a number)", "alter table app.n add (b number)",
                            "create index app.n_a on app.n (a)", "truncate table app.n", "drop table app.n"})
        EXPECT_EQ(errorOf(*s, ddl), 0) << ddl;
    EXPECT_TRUE(other->inTransaction());
    EXPECT_EQ(errorOf(*s, "truncate table app.t"), 54);
}

TEST_F(Transactions, CascadedDeletesComeBackWithTheirParent)
{
    auto s = app();
    script(*s, "create table app.parent (id number primary key)\n/\n"
               "create table app.child (id number, pid number references app.parent on delete cascade)\n/\n"
               "insert into app.parent values (1)\n/\n"
               "insert into app.child values (10, 1)\n/\n"
               "insert into app.child values (11, 1)\n/\n"
               "commit");
    run(*s, "delete from app.parent where id = 1");
    EXPECT_EQ(value(*s, "select count(*) from app.child"), "0");
    s->rollback();
    EXPECT_EQ(value(*s, "select count(*) from app.child where pid = 1"), "2");
    EXPECT_EQ(value(*s, "select count(*) from app.parent"), "1");
}

TEST_F(Transactions, LobWrittenThroughALocatorIsUndone)
{
    auto s = app();
    script(*s, "create table app.doc (id number, body clob)\n/\n"
               "insert into app.doc values (1, 'first')\n/\n"
               "commit");
    ora::BindSet b = binds({{"B", ora::Value()}});
    s->prepare("update app.doc set body = empty_clob() where id = 1 returning body into :b")->execute(b);
    ASSERT_TRUE(b["B"].value.isLob());
    b["B"].value.asLob()->writeText("second");
    EXPECT_EQ(value(*s, "select body from app.doc"), "second");
    s->rollback();
    EXPECT_EQ(value(*s, "select body from app.doc"), "first");
}

TEST_F(Transactions, ATableDroppedAndMadeAgainByAnotherSessionIsWrittenAndUndoneAsTheNewOne)
{
    auto s = app();
    run(*s, "update app.t set v = 'ONE' where id = 1");
    s->commit();
    script(sys(), "drop table app.t\n/\ncreate table app.t (code varchar2(10) primary key, amount number)");
    run(*s, "insert into app.t values ('a', 1)");
    run(*s, "update app.t set amount = 2 where code = 'a'");
    s->rollback();
    EXPECT_EQ(value(*s, "select count(*) from app.t"), "0");
    run(*s, "insert into app.t values ('b', 3)");
    s->commit();
    EXPECT_EQ(scalar("select code || amount from app.t"), "b3");
}

TEST_F(Transactions, AWideRowOfEveryKindOfValueIsReadAndPutBackAsItWas)
{
    // More columns than one SQL function call takes arguments, of every stored kind.
    QStringList columns{"id number primary key"};
    QStringList values{"1"};
    for (int i = 2; i <= 150; ++i) {
        switch (i % 5) {
        case 0:
            columns << QString("c%1 number").arg(i);
            values << QString("%1").arg(i * 1000003);
            break;
        case 1:
            columns << QString("c%1 number").arg(i);
            values << QString("%1.25").arg(i);
            break;
        case 2:
            columns << QString("c%1 varchar2(20)").arg(i);
            values << QString("'text %1'").arg(i);
            break;
        case 3:
            columns << QString("c%1 date").arg(i);
            values << QString("date '2024-01-01' + %1").arg(i);
            break;
        default:
            columns << QString("c%1 raw(8)").arg(i);
            values << (i == 149 ? QString("null") : QString("hextoraw('0A%1')").arg(i, 2, 10, QChar('0')));
        }
    }
    auto s = app();
    script(*s, "create table app.wide (" + columns.join(", ") + ")\n/\ninsert into app.wide values (" +
                   values.join(", ") + ")\n/\ncommit");
    const std::vector<QString> before = texts(run(*s, "select * from app.wide").front());
    ASSERT_EQ(before.size(), 150u);

    auto other = app();
    run(*s, "update app.wide set c2 = 'changed', c146 = -1, c149 = hextoraw('FF'), c150 = null");
    EXPECT_EQ(texts(run(*other, "select * from app.wide").front()), before);
    s->rollback();
    EXPECT_EQ(texts(run(*s, "select * from app.wide").front()), before);

    run(*s, "delete from app.wide");
    EXPECT_EQ(texts(run(*other, "select * from app.wide").front()), before);
    s->rollback();
    EXPECT_EQ(texts(run(*s, "select * from app.wide").front()), before);
}

TEST(UndoLayout, RecordsOfTheWideLayoutMoveIntoPackedImages)
{
    QTemporaryDir folder;
    inst::SqliteDb db(QDir(folder.path()).filePath("data.db").toStdString(), true);
    std::string wide =
        "CREATE TABLE \"x$undo\"(seq INTEGER PRIMARY KEY, xid INTEGER NOT NULL, tick INTEGER NOT "
        "NULL, obj INTEGER NOT NULL, rid INTEGER NOT NULL, op TEXT NOT NULL";
    for (int i = 1; i <= 1000; ++i)
        wide += ", c" + std::to_string(i);
    db.exec(wide + ")");
    db.exec("INSERT INTO \"x$undo\"(xid, tick, obj, rid, op, c1, c2, c3, c4) VALUES "
            "(7, 1, 100, 1, 'U', 42, 'text', NULL, 2.5), (7, 2, 100, 2, 'I', NULL, NULL, NULL, NULL)");

    inst::state::createTransactionTables(db.handle());
    inst::state::registerUndoImage(db.handle());
    inst::SqliteStmt records(db.handle(),
                             "SELECT op, typeof(eng_undo_value(img, 0)) || ':' || "
                             "eng_undo_value(img, 0), eng_undo_value(img, 1), "
                             "eng_undo_value(img, 2) IS NULL, eng_undo_value(img, 3), img IS NULL "
                             "FROM \"x$undo\" ORDER BY tick");
    ASSERT_TRUE(records.step());
    EXPECT_EQ(records.text(0), "U");
    EXPECT_EQ(records.text(1), "integer:42");
    EXPECT_EQ(records.text(2), "text");
    EXPECT_EQ(records.i64(3), 1);
    EXPECT_EQ(records.text(4), "2.5");
    EXPECT_EQ(records.i64(5), 0);
    ASSERT_TRUE(records.step());
    EXPECT_EQ(records.text(0), "I");
    EXPECT_EQ(records.i64(5), 1);
    EXPECT_FALSE(records.step());
}

// Undo numbered apart with row locks in a table of their own: the records keep
// their order and ticks (a savepoint still undoes exactly what came after it),
// and a row that was only locked keeps its lock.
TEST(UndoLayout, SeparateRowLocksBecomeRecordsOfTheirTransaction)
{
    QTemporaryDir folder;
    inst::SqliteDb db(QDir(folder.path()).filePath("data.db").toStdString(), true);
    inst::state::registerUndoImage(db.handle());
    db.exec("CREATE TABLE \"x$undo\"(seq INTEGER PRIMARY KEY, xid INTEGER NOT NULL, tick INTEGER NOT NULL, "
            "obj INTEGER NOT NULL, rid INTEGER NOT NULL, op TEXT NOT NULL, img BLOB);"
            "CREATE INDEX \"x$undo_xid\" ON \"x$undo\"(xid, tick);"
            "CREATE TABLE \"x$rowlock\"(obj INTEGER, rid INTEGER, xid INTEGER NOT NULL, tick INTEGER, "
            "PRIMARY KEY(obj, rid)) WITHOUT ROWID;"
            "CREATE TABLE \"APP.T\"(\"_rid\" INTEGER PRIMARY KEY, V TEXT)");
    // Transaction 7 changed row 1 twice, inserted row 2 and locked row 3.
    db.exec("INSERT INTO \"APP.T\" VALUES (1, 'twice'), (2, 'new'), (3, 'three');"
            "INSERT INTO \"x$undo\"(xid, tick, obj, rid, op, img) VALUES "
            "(7, 2, 100, 1, 'U', " + textImage("one") + "), (7, 4, 100, 2, 'I', NULL), "
            "(7, 6, 100, 1, 'U', " + textImage("once") + ");"
            "INSERT INTO \"x$rowlock\" VALUES (100, 1, 7, 1), (100, 2, 7, 3), (100, 3, 7, 5)");

    inst::state::createTransactionTables(db.handle());
    db.exec("INSERT INTO \"x$tablock\"(obj, xid, mode, tab) VALUES (100, 7, 3, 'APP.T')");
    auto values = [&](const std::string& sql) { return joined(db.handle(), sql); };
    EXPECT_EQ(values("SELECT name FROM sqlite_schema WHERE name='x$rowlock'"), "");
    EXPECT_EQ(values("SELECT op || ':' || rid FROM \"x$undo\" WHERE xid=7 ORDER BY tick"), "U:1,I:2,L:3,U:1");

    inst::state::undoChanges(db.handle(), 7, 2);
    EXPECT_EQ(values("SELECT \"_rid\" || '=' || V FROM \"APP.T\" ORDER BY 1"), "1=once,3=three");
    EXPECT_EQ(values("SELECT op || ':' || rid FROM \"x$undo\" WHERE xid=7"), "U:1");
    inst::state::undoChanges(db.handle(), 7, -1);
    EXPECT_EQ(values("SELECT \"_rid\" || '=' || V FROM \"APP.T\" ORDER BY 1"), "1=one,3=three");
}

// Undo kept by transaction with an index by row: the records move to the one
// B-tree by row, keep their ticks, and are undone newest first when found by
// the rows their session noted (a range of rows under the negated object).
TEST(UndoLayout, RecordsKeptByTransactionMoveToTheOrderOfRows)
{
    QTemporaryDir folder;
    inst::SqliteDb db(QDir(folder.path()).filePath("data.db").toStdString(), true);
    inst::state::registerUndoImage(db.handle());
    db.exec("CREATE TABLE \"x$undo\"(xid INTEGER NOT NULL, tick INTEGER NOT NULL, obj INTEGER NOT NULL, "
            "rid INTEGER NOT NULL, op TEXT NOT NULL, img BLOB, PRIMARY KEY(xid, tick)) WITHOUT ROWID;"
            "CREATE INDEX \"x$undo_row\" ON \"x$undo\"(obj, rid, xid, op);"
            "CREATE TABLE \"APP.T\"(\"_rid\" INTEGER PRIMARY KEY, V TEXT)");
    // Transaction 7 changed row 1 twice, inserted rows 4 to 6 as a range and
    // locked row 3; transaction 8 changed row 2.
    db.exec("INSERT INTO \"APP.T\" VALUES (1, 'twice'), (2, 'other'), (3, 'three'), (4, 'a'), (5, 'b'), (6, 'c');"
            "INSERT INTO \"x$undo\"(xid, tick, obj, rid, op, img) VALUES "
            "(7, 2, 100, 1, 'U', " + textImage("one") + "), (7, 4, -100, 4, 'R', 6), (7, 5, 100, 3, 'L', NULL), "
            "(7, 6, 100, 1, 'U', " + textImage("once") + "), (8, 3, 100, 2, 'U', " + textImage("two") + ")");

    inst::state::createTransactionTables(db.handle());
    db.exec("INSERT INTO \"x$tablock\"(obj, xid, mode, tab) VALUES (100, 7, 3, 'APP.T'), (100, 8, 3, 'APP.T')");
    auto values = [&](const std::string& sql) { return joined(db.handle(), sql); };
    EXPECT_EQ(values("SELECT name FROM sqlite_schema WHERE name='x$undo_row'"), "");
    EXPECT_EQ(values("SELECT i.name FROM pragma_index_list('x$undo') AS l, pragma_index_info(l.name) AS i "
                     "WHERE l.origin='pk' ORDER BY i.seqno"),
              "obj,rid,xid,tick");
    EXPECT_EQ(values("SELECT op || ':' || rid FROM \"x$undo\" WHERE xid=7 ORDER BY tick"), "U:1,R:4,L:3,U:1");

    inst::state::UndoSpans spans;
    for (const auto& [obj, rid] : {std::pair{100, 1}, {-100, 4}, {100, 3}})
        spans.note(obj, rid);
    inst::state::undoChanges(db.handle(), 7, 4, &spans);
    EXPECT_EQ(values("SELECT \"_rid\" || '=' || V FROM \"APP.T\" ORDER BY 1"), "1=once,2=other,3=three,4=a,5=b,6=c");
    inst::state::undoChanges(db.handle(), 7, -1, &spans);
    EXPECT_EQ(values("SELECT \"_rid\" || '=' || V FROM \"APP.T\" ORDER BY 1"), "1=one,2=other,3=three");
    EXPECT_EQ(values("SELECT xid || ':' || op FROM \"x$undo\" ORDER BY xid"), "8:U");
}

// An INSERT ... SELECT keeps one undo record for all its rows: undone exactly
// (also under a savepoint, and rows of it changed or deleted later), counted
// row by row, unseen by others, and its rows and keys are held against them.
TEST_F(Transactions, RowsOfAnInsertSelectAreUndoneAndHeldAsOne)
{
    auto s = app();
    auto other = app();
    run(*s, "insert into app.t select level + 10, 'n' || level from dual connect by level <= 5");
    EXPECT_EQ(scalar("select used_urec from v$transaction"), "5");
    run(*s, "update app.t set v = 'changed' where id = 11");
    run(*s, "delete from app.t where id = 12");
    run(*s, "savepoint later");
    run(*s, "insert into app.t select id + 10, v from app.t where id > 12");
    EXPECT_EQ(rows(*s), "1=one,2=two,3=three,11=changed,13=n3,14=n4,15=n5,23=n3,24=n4,25=n5");
    EXPECT_EQ(rows(*other), "1=one,2=two,3=three");
    // Others do not see its rows: their UPDATE of one changes nothing and does not wait.
    run(*other, "update app.t set v = 'mine' where id = 14");
    EXPECT_EQ(rows(*other), "1=one,2=two,3=three");
    other->rollback();
    run(*s, "rollback to later");
    EXPECT_EQ(rows(*s), "1=one,2=two,3=three,11=changed,13=n3,14=n4,15=n5");
    run(*s, "commit");
    run(*other, "update app.t set v = 'mine' where id = 14");
    EXPECT_EQ(rows(*other), "1=one,2=two,3=three,11=changed,13=n3,14=mine,15=n5");
    other->rollback();

    run(*s, "insert into app.t select level + 30, 'm' from dual connect by level <= 3");
    std::future<int> insert = inThread(*other, "insert into app.t values (32, 'again')");
    ASSERT_TRUE(waitsForLock(other->info().sid));
    s->rollback();
    EXPECT_EQ(insert.get(), 0);
    other->rollback();
    EXPECT_EQ(rows(*s), "1=one,2=two,3=three,11=changed,13=n3,14=n4,15=n5");
    EXPECT_EQ(scalar("select count(*) from v$transaction"), "0");
}

// Another transaction deleted the table's highest row: an INSERT ... SELECT
// that would take its row key waits for that transaction.
TEST_F(Transactions, AnInsertSelectWaitsForARowKeyAnotherTransactionFreed)
{
    auto s = app();
    auto other = app();
    run(*other, "delete from app.t where id = 3");
    std::future<int> insert = inThread(*s, "insert into app.t select 4, 'four' from dual");
    ASSERT_TRUE(waitsForLock(s->info().sid));
    other->rollback();
    EXPECT_EQ(insert.get(), 0);
    s->rollback();
    EXPECT_EQ(rows(*s), "1=one,2=two,3=three");
}

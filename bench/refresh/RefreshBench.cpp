// A generated table-refresh block over 20 000 source rows (a quarter new, a third of the
// others changed in a compared column) run on the embedded instance, next to the same
// update-or-insert done row by row with prepared statements on raw SQLite (a file in WAL
// mode, synced at COMMIT as the instance's commits are), in one run. Both sides commit
// inside the timing; the destination is put back after each pass, outside it, so that
// every pass does the same work. The summary prints the ratio with its goal.
#include "BenchInstance.h"
#include "PairedReport.h"
#include "RawSqlite.h"
#include "RefreshBlock.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

namespace {

using bench_support::rawExec;
using bench_support::rawPrepare;

constexpr int kSourceRows = 20'000;

// What a pass changed in the destination, undone: the new rows go, the changed
// descriptions differ again. The same text on both sides (%1: the owner's prefix).
const char* const kPutBack[] = {"delete from %1dst where mod(qty, 4) = 0",
                                "update %1dst set descr = descr || '*' where mod(qty, 3) = 0"};

// BENCH.SRC and BENCH.DST: the destination lacks every fourth row and differs in every
// third description of the others.
TOracleSession& session()
{
    const QString table = QStringLiteral(
        "create table bench.%1 (code varchar2(10) primary key, qty number(10), descr varchar2(60), "
        "stat char(1), datumzpl date, user_zpl varchar2(30))");
    return bench_support::benchUserSession(
        {table.arg("src"), table.arg("dst"),
         QStringLiteral("insert into bench.src select 'C'||level, level, 'Item '||level, '1', sysdate, 'BENCH' "
                        "from dual connect by level <= %1")
             .arg(kSourceRows),
         QStringLiteral("insert into bench.dst select code, qty, case when mod(qty, 3) = 0 then descr||'*' else "
                        "descr end, stat, datumzpl, user_zpl from bench.src where mod(qty, 4) <> 0")});
}

QStringList refreshBlock()
{
    RefreshBlock::Inputs in;
    in.sourceOwner = in.destinationOwner = QStringLiteral("BENCH");
    in.sourceTable = QStringLiteral("SRC");
    in.destinationTable = QStringLiteral("DST");
    in.uniqueKey = {QStringLiteral("CODE VARCHAR2")};
    for (const char* name : {"CODE", "QTY", "DESCR", "STAT", "DATUMZPL", "USER_ZPL"})
        in.columns << RefreshBlock::Column{QString::fromLatin1(name), qstrcmp(name, "DESCR") == 0};
    in.pipe = false;
    in.saveErrors = false;
    return RefreshBlock::generate(in).lines;
}

void BM_GeneratedRefreshBlock(benchmark::State& state)
{
    TOracleSession& bench = session();
    TOracleQuery block;
    block.SetSession(&bench);
    block.SetSQL(refreshBlock());
    TOracleQuery putBack;
    putBack.SetSession(&bench);
    for (auto _ : state) {
        block.Execute();
        bench.Commit();
        state.PauseTiming();
        for (const char* sql : kPutBack) {
            putBack.SetSQLText(QString::fromLatin1(sql).arg("bench."));
            putBack.Execute();
        }
        bench.Commit();
        state.ResumeTiming();
    }
    state.counters["source_rows_per_s"] =
        benchmark::Counter(double(kSourceRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GeneratedRefreshBlock)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same tables in a database file of raw SQLite.
sqlite3* rawDatabase()
{
    static QTemporaryDir folder;
    static sqlite3* db = [] {
        sqlite3* raw = nullptr;
        sqlite3_open(QDir(folder.path()).filePath("raw.db").toUtf8().constData(), &raw);
        rawExec(raw, "pragma journal_mode = wal");
        rawExec(raw, "pragma synchronous = full");
        for (const char* table : {"src", "dst"})
            rawExec(raw, ("create table " + std::string(table) +
                       " (code text primary key, qty integer, descr text, stat text, datumzpl real, user_zpl text)")
                          .c_str());
        rawExec(raw, ("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                   std::to_string(kSourceRows) +
                   ") insert into src select 'C'||i, i, 'Item '||i, '1', julianday('now'), 'BENCH' from n")
                      .c_str());
        rawExec(raw, "insert into dst select code, qty, case when qty % 3 = 0 then descr||'*' else descr end, stat, "
                  "datumzpl, user_zpl from src where qty % 4 <> 0");
        return raw;
    }();
    return db;
}

void BM_RawSqliteUpsertReference(benchmark::State& state)
{
    sqlite3* db = rawDatabase();
    sqlite3_stmt* source = rawPrepare(db, "select code, qty, descr, stat, datumzpl, user_zpl from src");
    sqlite3_stmt* find = rawPrepare(db, "select descr from dst where code = ?1");
    sqlite3_stmt* update = rawPrepare(db, "update dst set descr = ?2 where code = ?1");
    sqlite3_stmt* insert = rawPrepare(db, "insert into dst values (?1, ?2, ?3, ?4, ?5, ?6)");
    for (auto _ : state) {
        rawExec(db, "begin");
        while (sqlite3_step(source) == SQLITE_ROW) {
            sqlite3_bind_value(find, 1, sqlite3_column_value(source, 0));
            if (sqlite3_step(find) == SQLITE_ROW) {
                const bool differs = sqlite3_column_type(find, 0) == SQLITE_NULL ||
                                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(find, 0))) !=
                                         reinterpret_cast<const char*>(sqlite3_column_text(source, 2));
                if (differs) {
                    sqlite3_bind_value(update, 1, sqlite3_column_value(source, 0));
                    sqlite3_bind_value(update, 2, sqlite3_column_value(source, 2));
                    sqlite3_step(update);
                    sqlite3_reset(update);
                }
            } else {
                for (int i = 0; i < 6; ++i)
                    sqlite3_bind_value(insert, i + 1, sqlite3_column_value(source, i));
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_reset(find);
        }
        sqlite3_reset(source);
        rawExec(db, "commit");
        state.PauseTiming();
        rawExec(db, "begin");
        for (const char* sql : kPutBack)
            rawExec(db, QString::fromLatin1(sql).arg("").toUtf8().constData());
        rawExec(db, "commit");
        state.ResumeTiming();
    }
    for (sqlite3_stmt* statement : {source, find, update, insert})
        sqlite3_finalize(statement);
    state.counters["source_rows_per_s"] =
        benchmark::Counter(double(kSourceRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawSqliteUpsertReference)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench_support::runPaired(&argc, argv,
                             {{"20k rows", "BM_GeneratedRefreshBlock", "BM_RawSqliteUpsertReference",
                               "at most 5 (raw: a prepared upsert, row by row, with its COMMIT)"}},
                             "block", "raw SQLite");
    return 0;
}

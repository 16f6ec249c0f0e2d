// One refresh of the SQL monitor's sessions, transaction and lock tabs (SHOWLOCK
// included), as their timers run them on the window thread, with 50 other sessions on
// the instance, 10 of them waiting for rows that 10 others hold; next to raw SQLite
// reading the same rows from plain tables (the reference).
#include "BenchInstance.h"
#include "InstallScript.h"
#include "Sistem.h"
#include "SistemLocks.h"
#include "SistemSessions.h"
#include "SistemTransactions.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "fmMonitor.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <future>
#include <sqlite3.h>
#include <thread>

namespace {

constexpr int kOtherSessions = 50;
constexpr int kWaiting = 10;

void execute(TOracleSession& session, const QString& sql)
{
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQLText(sql);
    query.Execute();
}

// The monitor's server objects, installed as the install window installs them.
void installMonitorObjects()
{
    TOracleSession util;
    util.SetLogonUsername("zorv_util");
    util.SetLogonPassword("zorv_util");
    util.SetLogonDatabase("BENCH");
    util.LogOn();
    const QString script = win::readTextFile(QStringLiteral(ZORV_INSTALL_SCRIPT)).value_or(QString());
    for (const QString& statement : InstallScript::statements(script.split(u'\n')))
        if (const QString text = InstallScript::clean(statement); !text.isEmpty()) execute(util, text);
}

// The instance with its other sessions: holders of a row each, a waiter for each of
// those rows and idle sessions.
struct Instance
{
    Instance()
    {
        bench_support::benchUserSession(
            {"create user zorv_util identified by zorv_util", "grant dba to zorv_util", "create role wmx",
             "create table bench.rows_t (id number primary key, v varchar2(20))",
             "insert into bench.rows_t select level, 'row' from dual connect by level <= 10"});
        installMonitorObjects();
        for (int i = 0; i < kOtherSessions; ++i) {
            auto session = std::make_unique<TOracleSession>();
            session->SetLogonUsername("bench");
            session->SetLogonPassword("bench");
            session->SetLogonDatabase("BENCH");
            session->LogOn();
            others.push_back(std::move(session));
        }
        for (int i = 0; i < kWaiting; ++i)
            execute(*others[i],
                    QStringLiteral("update bench.rows_t set v = 'held' where id = %1").arg(i + 1));
        for (int i = 0; i < kWaiting; ++i) {
            TOracleSession* waiter = others[kWaiting + i].get();
            waits.push_back(std::async(std::launch::async, [waiter, i] {
                execute(*waiter,
                        QStringLiteral("update bench.rows_t set v = 'waited' where id = %1").arg(i + 1));
            }));
        }
        // The waiters are waiting once V$LOCK shows their requests.
        TOracleSession sys;
        sys.SetLogonUsername("sys");
        sys.SetLogonPassword("sys");
        sys.SetLogonDatabase("BENCH");
        sys.SetConnectAs(cmSysDBA);
        sys.LogOn();
        TOracleQuery waiting;
        waiting.SetSession(&sys);
        waiting.SetSQLText("select count(*) from v$lock where request > 0");
        for (;;) {
            waiting.Execute();
            if (waiting.FieldAsInteger(0) >= kWaiting) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    ~Instance()
    {
        for (int i = 0; i < kWaiting; ++i)
            others[i]->Rollback();
        for (auto& wait : waits)
            wait.get();
    }

    std::vector<std::unique_ptr<TOracleSession>> others;
    std::vector<std::future<void>> waits;
};

Instance& instance()
{
    static Instance live;
    return live;
}

void BM_MonitorRefresh(benchmark::State& state)
{
    instance();
    TfmMonitor monitor({});
    monitor.osOracle->SetLogonUsername("sys");
    monitor.osOracle->SetLogonPassword("sys");
    monitor.osOracle->SetLogonDatabase("BENCH");
    monitor.osOracle->SetConnectAs(cmSysDBA);
    monitor.osOracle->LogOn();
    TfmSistem sistem(monitor);
    for (auto _ : state) {
        sistem.TabSession->refresh();
        sistem.tabTransakcijeSeje->refresh();
        sistem.tabAktTran->refresh();
        sistem.TabLock->showLocks();
    }
    state.counters["sessions"] = sistem.TabSession->quSession->RecordCount();
    state.counters["transactions"] = sistem.tabTransakcijeSeje->quTransactions->RecordCount();
    state.counters["locked_objects"] = sistem.tabAktTran->quTransactions->RecordCount();
    state.counters["lock_rows"] = sistem.TabLock->sgLock->rowCount();
}
BENCHMARK(BM_MonitorRefresh)->Unit(benchmark::kMillisecond);

// The same rows in plain SQLite tables: the sessions with the list's columns, the
// transactions with their sessions and locked objects, and the waits.
struct Reference
{
    Reference()
    {
        sqlite3_open(QDir(folder.path()).filePath("raw.db").toUtf8().constData(), &db);
        QString columns;
        for (int c = 0; c < 37; ++c)
            columns += QStringLiteral(", c%1 TEXT").arg(c);
        run("CREATE TABLE sessions (sid INTEGER PRIMARY KEY, username TEXT, status TEXT, saddr TEXT, paddr "
            "TEXT, "
            "hash INTEGER" +
            columns + ")");
        run("CREATE TABLE transactions (addr TEXT PRIMARY KEY, ses_addr TEXT, start_time TEXT, cr_change "
            "INTEGER, "
            "cr_get INTEGER, used_urec INTEGER, xidusn INTEGER)");
        run("CREATE TABLE locked_objects (xidusn INTEGER, object_id INTEGER, session_id INTEGER, "
            "oracle_username TEXT)");
        run("CREATE TABLE objects (object_id INTEGER PRIMARY KEY, owner TEXT, object_name TEXT)");
        run("CREATE TABLE locks (sid INTEGER, request INTEGER, ctime INTEGER, row_wait_obj INTEGER)");
        run("BEGIN");
        for (int s = 1; s <= kOtherSessions + 3; ++s) {
            QString values;
            for (int c = 0; c < 37; ++c)
                values += QStringLiteral(", 'value %1'").arg(c);
            run(QStringLiteral("INSERT INTO sessions VALUES (%1, 'BENCH', 'INACTIVE', 's%1', 'p%1', %1%2)")
                    .arg(s)
                    .arg(values));
        }
        for (int t = 1; t <= kWaiting; ++t) {
            run(QStringLiteral(
                    "INSERT INTO transactions VALUES ('t%1', 's%1', '01/01/24 10:00:00', 1, 2, 1, %1)")
                    .arg(t));
            run(QStringLiteral("INSERT INTO locked_objects VALUES (%1, 1, %1, 'BENCH')").arg(t));
            run(QStringLiteral("INSERT INTO locks VALUES (%1, 6, 5, 1)").arg(kWaiting + t));
        }
        run("INSERT INTO objects VALUES (1, 'BENCH', 'ROWS_T')");
        run("COMMIT");
    }
    ~Reference() { sqlite3_close(db); }

    void run(const QString& sql) { sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }

    // Reads every row and column of a query; the number of rows.
    int read(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

    QTemporaryDir folder;
    sqlite3* db = nullptr;
};

void BM_RawSqliteReadsTheSameRows(benchmark::State& state)
{
    Reference reference;
    int rows = 0;
    for (auto _ : state) {
        rows = reference.read("SELECT * FROM sessions WHERE username IS NOT NULL ORDER BY sid");
        rows += reference.read(
            "SELECT s.username, s.sid, t.* FROM transactions t JOIN sessions s ON s.saddr = t.ses_addr");
        rows += reference.read(
            "SELECT o.owner || '.' || o.object_name, s.username, t.* FROM transactions t "
            "JOIN locked_objects l ON l.xidusn = t.xidusn JOIN sessions s ON s.saddr = t.ses_addr "
            "JOIN objects o ON o.object_id = l.object_id");
        rows += reference.read(
            "SELECT s.username, s.sid, l.ctime, o.owner, o.object_name FROM locks l "
            "JOIN sessions s ON s.sid = l.sid LEFT JOIN objects o ON o.object_id = l.row_wait_obj "
            "WHERE l.request > 0 ORDER BY l.ctime DESC, s.sid");
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawSqliteReadsTheSameRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

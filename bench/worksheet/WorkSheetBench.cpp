// 100 000 rows through the worksheet's query path (the editor's text run by its query
// worker on the instance, every row then fetched into the result grid's model, the way
// the grid scrolls) next to the same rows read from a raw SQLite table, in one run; the
// summary prints their ratio with its goal.
#include "BenchInstance.h"
#include "CThemedDBGrid.h"
#include "DatasetModel.h"
#include "Dialogs.h"
#include "Main.h"
#include "PairedReport.h"
#include "CodeEditor.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "fmWorkSheet.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100'000;
const QString kQuery = QStringLiteral("select id, name, amount, created from rows100k order by id");

TOracleSession& benchSession()
{
    QStringList setup{"create table bench.digits (n number(1))"};
    for (int digit = 0; digit < 10; ++digit)
        setup << QStringLiteral("insert into bench.digits values (%1)").arg(digit);
    const QString id = QStringLiteral("(a.n + 10 * b.n + 100 * c.n + 1000 * d.n + 10000 * e.n + 1)");
    setup << "create table bench.rows100k (id number(10) primary key, name varchar2(30), amount number(12,2), "
             "created date)"
          << QStringLiteral("insert into bench.rows100k select %1, 'NAME ' || %1, %1 / 4, "
                            "to_date('01.01.2024', 'DD.MM.YYYY') + mod(%1, 3650) from bench.digits a, "
                            "bench.digits b, bench.digits c, bench.digits d, bench.digits e")
                 .arg(id);
    return bench_support::benchUserSession(setup);
}

// The workbench logged on as BENCH, with one worksheet; messages answered unseen.
struct Workbench
{
    QTemporaryDir home;
    std::unique_ptr<TfmMain> main;
    TfmWorkSheet* sheet = nullptr;

    Workbench()
    {
        qputenv("ZORV_HOME", home.path().toUtf8());
        TOracleSession& bench = benchSession();
        Dialogs::setResponder([](const DialogRequest&) { return DialogAnswer{mrOk, {}}; });
        main = std::make_unique<TfmMain>();
        main->osOracle->SetLogonUsername(bench.LogonUsername());
        main->osOracle->SetLogonPassword(QStringLiteral("bench"));
        main->osOracle->SetLogonDatabase(bench.LogonDatabase());
        main->osOracle->LogOn();
        main->connUser = QStringLiteral("BENCH");
        main->connServer = bench.LogonDatabase();
        sheet = new TfmWorkSheet;
    }
    ~Workbench() { delete sheet; }
};

// Made on first use; it goes before the application does (its windows need it).
std::unique_ptr<Workbench>& theWorkbench()
{
    static std::unique_ptr<Workbench> w;
    return w;
}

Workbench& workbench()
{
    if (!theWorkbench()) theWorkbench() = std::make_unique<Workbench>();
    return *theWorkbench();
}

void BM_WorkSheetQueryIntoGrid(benchmark::State& state)
{
    Workbench& w = workbench();
    int rows = 0;
    for (auto _ : state) {
        w.sheet->meWork->setPlainText(kQuery);
        w.sheet->spExe->click();
        while (w.sheet->Running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        DatasetModel* model = w.sheet->dbgSelect->Model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        benchmark::DoNotOptimize(model->data(model->index(model->rowCount() - 1, 1)));
        rows = model->rowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WorkSheetQueryIntoGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the same rows from a plain SQLite table, every value read.
struct RawTable
{
    QTemporaryDir dir;
    sqlite3* db = nullptr;

    RawTable()
    {
        sqlite3_open(QDir(dir.path()).filePath("raw.db").toUtf8().constData(), &db);
        exec("create table rows100k (id integer primary key, name text, amount real, created real)");
        exec("begin");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into rows100k values (?1, 'NAME ' || ?1, ?1 / 4.0, 2460311.5 + ?1 % 3650)",
                           -1, &insert, nullptr);
        for (int i = 1; i <= kRows; ++i) {
            sqlite3_bind_int(insert, 1, i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("commit");
    }
    ~RawTable() { sqlite3_close(db); }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

void BM_RawSqliteReference(benchmark::State& state)
{
    static RawTable raw;
    int rows = 0;
    for (auto _ : state) {
        struct Row
        {
            qint64 id;
            std::string name;
            double amount;
            double created;
        };
        std::vector<Row> result;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(raw.db, "select id, name, amount, created from rows100k order by id", -1, &select,
                           nullptr);
        while (sqlite3_step(select) == SQLITE_ROW)
            result.push_back({sqlite3_column_int64(select, 0),
                              reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                              sqlite3_column_double(select, 2), sqlite3_column_double(select, 3)});
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(result.back());
        rows = int(result.size());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawSqliteReference)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench_support::runPaired(&argc, argv,
                             {{"100k rows", "BM_WorkSheetQueryIntoGrid", "BM_RawSqliteReference",
                               "at most 4 (raw: a prepared SQLite query reading every value)"}},
                             "worksheet", "raw SQLite");
    theWorkbench().reset();
    return 0;
}

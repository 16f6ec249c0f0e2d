// Time to the first rows of a dataset over 1 000 000 rows, and the memory it holds,
// next to the same dataset fetching every row (the reference: what a grid would cost
// without lazy fetching). The driver makes rows on demand, so only the client layer
// is measured.
#include "DatasetModel.h"
#include "Driver.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr std::int64_t totalRows = 1'000'000;

class GeneratedRows : public ora::Statement
{
public:
    GeneratedRows()
    {
        for (const auto& [name, type] : {std::pair{"ID", ora::DataType::Number},
                                         {"NAME", ora::DataType::Varchar2},
                                         {"CREATED", ora::DataType::Date}}) {
            ora::ColumnInfo column;
            column.name = name;
            column.type = type;
            columns_.push_back(column);
        }
    }
    ora::StatementKind kind() const override { return ora::StatementKind::Query; }
    QStringList bindNames() const override { return {}; }
    void execute(ora::BindSet&) override { next_ = 0; }
    const std::vector<ora::ColumnInfo>& columns() const override { return columns_; }
    int fetch(int maxRows, std::vector<ora::Row>& out) override
    {
        static const QDateTime day(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
        int count = 0;
        for (; count < maxRows && next_ < totalRows; ++count, ++next_)
            out.push_back({ora::Value(next_ + 1), ora::Value(QStringLiteral("NAME %1").arg(next_ + 1)),
                           ora::Value(day.addDays(next_ % 3650))});
        return count;
    }
    std::int64_t rowsProcessed() const override { return next_; }
    bool compiledWithErrors() const override { return false; }
    void close() override {}

private:
    std::vector<ora::ColumnInfo> columns_;
    std::int64_t next_ = 0;
};

class GeneratedConnection : public ora::Connection
{
public:
    std::unique_ptr<ora::Statement> prepare(const QString&) override
    {
        return std::make_unique<GeneratedRows>();
    }
    void commit() override {}
    void rollback() override {}
    void savepoint(const QString&) override {}
    void rollbackToSavepoint(const QString&) override {}
    bool inTransaction() const override { return false; }
    void breakExecution() override {}
    ora::SessionInfo info() const override { return {"BENCH", "BENCH", "BENCH", 1, 1}; }
    void logoff() override {}
};

class GeneratedDriver : public ora::Driver
{
public:
    QStringList aliases() const override { return {"BENCH"}; }
    std::unique_ptr<ora::Connection> logon(const ora::LogonParams&) override
    {
        return std::make_unique<GeneratedConnection>();
    }
};

// Resident memory of the process in kB (Linux), 0 elsewhere.
double residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble();
    return 0;
}

TOracleSession& session()
{
    static TOracleSession* bench = [] {
        ora::registerDriver(std::make_shared<GeneratedDriver>());
        auto* s = new TOracleSession;
        s->SetLogonDatabase("BENCH");
        s->LogOn();
        return s;
    }();
    return *bench;
}

void openAndShow(benchmark::State& state, bool allRecords)
{
    double memory = 0;
    for (auto _ : state) {
        const double before = residentKb();
        TOracleDataSet dataSet;
        dataSet.SetSession(&session());
        dataSet.SetSQLText("select ID, NAME, CREATED from big");
        dataSet.SetReadBuffer(100);
        dataSet.SetQueryAllRecords(allRecords);
        dataSet.Open();
        DatasetModel model(&dataSet);
        benchmark::DoNotOptimize(model.data(model.index(0, 1)));
        memory = residentKb() - before;
        state.PauseTiming();
        dataSet.Close();
        state.ResumeTiming();
    }
    state.counters["rows_held"] = allRecords ? double(totalRows) : 100;
    state.counters["rss_kB"] = memory;
}

void BM_FirstRowsLazy(benchmark::State& state)
{
    openAndShow(state, false);
}
BENCHMARK(BM_FirstRowsLazy)->Unit(benchmark::kMillisecond);

void BM_FirstRowsFetchAllReference(benchmark::State& state)
{
    openAndShow(state, true);
}
BENCHMARK(BM_FirstRowsFetchAllReference)->Unit(benchmark::kMillisecond)->Iterations(2);

// Scrolling a screen at a time: the model fetches the next buffer as the view asks.
void BM_ScrollTenThousandRows(benchmark::State& state)
{
    for (auto _ : state) {
        TOracleDataSet dataSet;
        dataSet.SetSession(&session());
        dataSet.SetSQLText("select ID, NAME, CREATED from big");
        dataSet.SetReadBuffer(100);
        dataSet.Open();
        DatasetModel model(&dataSet);
        while (model.rowCount() < 10'000 && model.canFetchMore({}))
            model.fetchMore({});
        benchmark::DoNotOptimize(model.data(model.index(9'999, 2)));
    }
}
BENCHMARK(BM_ScrollTenThousandRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

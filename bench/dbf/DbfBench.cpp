// Writing and reading a ten-field table of 1 000 000 records (ZORV_DBF_BENCH_RECORDS to
// change the count) with TXBase, side by side with the independent writer (python3-dbf)
// and reader (python3-dbfread) on the same table. Both readers read the file TXBase wrote.
#include "PythonRunner.h"
#include "XBase1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QStringList kFields = {"NAZIV=C30", "KODA=C10", "ZNESEK=N12,2", "KOLICINA=N8", "DATUM=D",
                             "DA=L",      "OPIS=C50", "CENA=N10,3",   "STEVEC=N10",  "OZNAKA=C1"};

qint64 recordCount()
{
    bool ok = false;
    const qint64 count = qEnvironmentVariable("ZORV_DBF_BENCH_RECORDS").toLongLong(&ok);
    return ok && count > 0 ? count : 1000000;
}

QString workFile(const QString& name)
{
    static QTemporaryDir dir;
    return QDir(dir.path()).filePath(name);
}

QString ourTable()
{
    return workFile("OURS.DBF");
}

void writeWithTXBase(const QString& path, qint64 count)
{
    TXBase table;
    table.DBFCreate(path, kFields);
    table.SetFilename(path);
    table.Open();
    for (qint64 i = 0; i < count; ++i) {
        table.Insert();
        table.PutFieldByName("NAZIV", QStringLiteral("Naziv %1").arg(i));
        table.PutFieldByName("KODA", QStringLiteral("K%1").arg(i % 1000));
        table.UpdFieldNum("ZNESEK", double(i) * 0.25);
        table.UpdFieldInt("KOLICINA", int(i % 10000));
        table.PutFieldByName("DATUM", "20240305");
        table.PutFieldByName("DA", i % 2 == 0 ? "T" : "F");
        table.PutFieldByName("OPIS", "Opis zapisa");
        table.UpdFieldNum("CENA", double(i) / 8);
        table.UpdFieldInt("STEVEC", int(i));
        table.PutFieldByName("OZNAKA", "A");
        table.Post();
    }
    table.Close();
}

void ensureOurTable()
{
    if (!QFileInfo::exists(ourTable())) writeWithTXBase(ourTable(), recordCount());
}

// Runs the independent program and takes its own timing as the iteration time.
void runIndependent(benchmark::State& state, const char* module, const QStringList& args)
{
    const QString python = dbftest::pythonWith(module);
    if (python.isEmpty()) {
        state.SkipWithError("python3 with the independent DBF module is not installed");
        return;
    }
    for (auto _ : state) {
        const dbftest::ScriptResult result = dbftest::runPython(python, QStringList{DBF_BENCH_SCRIPT} + args);
        if (!result.ok) {
            state.SkipWithError(result.err.constData());
            return;
        }
        state.SetIterationTime(result.out.trimmed().toDouble());
    }
    state.SetItemsProcessed(state.iterations() * recordCount());
}

void BM_Write_TXBase(benchmark::State& state)
{
    for (auto _ : state)
        writeWithTXBase(ourTable(), recordCount());
    state.SetItemsProcessed(state.iterations() * recordCount());
}

void BM_Write_Independent(benchmark::State& state)
{
    runIndependent(state, "dbf", {"write", workFile("THEIRS.DBF"), QString::number(recordCount())});
}

void BM_Read_TXBase(benchmark::State& state)
{
    ensureOurTable();
    for (auto _ : state) {
        TXBase table;
        table.SetFilename(ourTable());
        table.Open();
        double sum = 0;
        qint64 length = 0;
        for (table.GotoBOF(); !table.Eof(); table.GotoNext()) {
            length += table.FieldByName("NAZIV").size() + table.FieldByName("KODA").size();
            sum += table.GetFieldNum("ZNESEK") + table.GetFieldNum("KOLICINA");
            length += table.FieldByName("DATUM").size() + table.FieldByName("DA").size();
            length += table.FieldByName("OPIS").size();
            sum += table.GetFieldNum("CENA") + table.GetFieldNum("STEVEC");
            length += table.FieldByName("OZNAKA").size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(length);
        table.Close();
    }
    state.SetItemsProcessed(state.iterations() * recordCount());
}

void BM_Read_Independent(benchmark::State& state)
{
    ensureOurTable();
    runIndependent(state, "dbfread", {"read", ourTable()});
}

} // namespace

BENCHMARK(BM_Write_TXBase)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Independent)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_TXBase)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Independent)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // for the processes of the independent programs
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Writing and reading a ten-field table of 1 000 000 records (ZORV_DBF_BENCH_RECORDS to
// change the count) with TXBase, side by side with a C library's writer and reader
// (shapelib's DBF functions) on the same table. Both readers read the file TXBase wrote;
// the summary prints TXBase's time against the library's.
#include "PairedReport.h"
#include "XBase1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <shapefil.h>
#include <string>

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

// The same table and records through the library.
bool writeWithLibrary(const QString& path, qint64 count)
{
    DBFHandle table = DBFCreate(QFile::encodeName(path).constData());
    if (!table) return false;
    DBFAddField(table, "NAZIV", FTString, 30, 0);
    DBFAddField(table, "KODA", FTString, 10, 0);
    DBFAddField(table, "ZNESEK", FTDouble, 12, 2);
    DBFAddField(table, "KOLICINA", FTInteger, 8, 0);
    DBFAddNativeFieldType(table, "DATUM", 'D', 8, 0);
    DBFAddField(table, "DA", FTLogical, 1, 0);
    DBFAddField(table, "OPIS", FTString, 50, 0);
    DBFAddField(table, "CENA", FTDouble, 10, 3);
    DBFAddField(table, "STEVEC", FTInteger, 10, 0);
    DBFAddField(table, "OZNAKA", FTString, 1, 0);
    char naziv[32];
    char koda[16];
    for (qint64 i = 0; i < count; ++i) {
        const int record = int(i);
        std::snprintf(naziv, sizeof naziv, "Naziv %lld", static_cast<long long>(i));
        std::snprintf(koda, sizeof koda, "K%lld", static_cast<long long>(i % 1000));
        DBFWriteStringAttribute(table, record, 0, naziv);
        DBFWriteStringAttribute(table, record, 1, koda);
        DBFWriteDoubleAttribute(table, record, 2, double(i) * 0.25);
        DBFWriteIntegerAttribute(table, record, 3, int(i % 10000));
        DBFWriteStringAttribute(table, record, 4, "20240305");
        DBFWriteLogicalAttribute(table, record, 5, i % 2 == 0 ? 'T' : 'F');
        DBFWriteStringAttribute(table, record, 6, "Opis zapisa");
        DBFWriteDoubleAttribute(table, record, 7, double(i) / 8);
        DBFWriteIntegerAttribute(table, record, 8, int(i));
        DBFWriteStringAttribute(table, record, 9, "A");
    }
    DBFClose(table);
    return true;
}

void ensureOurTable()
{
    if (!QFileInfo::exists(ourTable())) writeWithTXBase(ourTable(), recordCount());
}

void BM_Write_TXBase(benchmark::State& state)
{
    for (auto _ : state)
        writeWithTXBase(ourTable(), recordCount());
    state.SetItemsProcessed(state.iterations() * recordCount());
}

void BM_Write_Library(benchmark::State& state)
{
    for (auto _ : state) {
        if (!writeWithLibrary(workFile("THEIRS.DBF"), recordCount())) {
            state.SkipWithError("the library could not create its table");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * recordCount());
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

// The library reads the file TXBase wrote, every field as the TXBase reader reads it.
void BM_Read_Library(benchmark::State& state)
{
    ensureOurTable();
    for (auto _ : state) {
        DBFHandle table = DBFOpen(QFile::encodeName(ourTable()).constData(), "rb");
        if (!table) {
            state.SkipWithError("the library could not open the table");
            return;
        }
        const auto field = [table](const char* name) { return DBFGetFieldIndex(table, name); };
        const int naziv = field("NAZIV"), koda = field("KODA"), znesek = field("ZNESEK"),
                  kolicina = field("KOLICINA"), datum = field("DATUM"), da = field("DA"),
                  opis = field("OPIS"), cena = field("CENA"), stevec = field("STEVEC"),
                  oznaka = field("OZNAKA");
        const auto text = [table](int record, int index) {
            return qint64(std::strlen(DBFReadStringAttribute(table, record, index)));
        };
        double sum = 0;
        qint64 length = 0;
        const int records = DBFGetRecordCount(table);
        for (int record = 0; record < records; ++record) {
            length += text(record, naziv) + text(record, koda);
            sum += DBFReadDoubleAttribute(table, record, znesek) +
                   DBFReadDoubleAttribute(table, record, kolicina);
            length += text(record, datum) + text(record, da);
            length += text(record, opis);
            sum +=
                DBFReadDoubleAttribute(table, record, cena) + DBFReadDoubleAttribute(table, record, stevec);
            length += text(record, oznaka);
        }
        DBFClose(table);
        if (records != recordCount()) {
            state.SkipWithError("the library read another number of records");
            return;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * recordCount());
}

} // namespace

BENCHMARK(BM_Write_TXBase)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Library)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_TXBase)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Library)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench_support::runPaired(
        &argc, argv,
        {{"Write", "BM_Write_TXBase", "BM_Write_Library", "none set (reference: shapelib's writer)"},
         {"Read", "BM_Read_TXBase", "BM_Read_Library", "none set (reference: shapelib's reader)"}},
        "TXBase", "shapelib");
    return 0;
}

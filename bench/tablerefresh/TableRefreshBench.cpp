// Export and import of a general table of 100 000 rows (ZORV_RFS_BENCH_ROWS to change the
// count) by zorv_rfs running unattended PREPARE and REFRESH of its structure file on the
// embedded instance, next to what the work costs without the program in one run: raw
// SQLite reading the same rows with the DBF class writing them, and the DBF class reading
// the file with raw SQLite looking each row up and inserting it, each insert its own synced
// commit as the import's are.
#include "BenchInstance.h"
#include "RawSqlite.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "XBase1.h"
#include "fmRFS.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <string>

namespace {

using bench_support::rawExec;
using bench_support::rawPrepare;

int rowCount()
{
    bool ok = false;
    const int count = qEnvironmentVariable("ZORV_RFS_BENCH_ROWS").toInt(&ok);
    return ok && count > 0 ? count : 100'000;
}

// The table's columns as its structure file lists them: name, type, length, decimals.
struct Column
{
    const char* name;
    const char* type;
    int length;
    int decimals;
};
const Column kColumns[] = {{"CODE_R", "VARCHAR2", 12, 0}, {"QTY", "NUMBER", 10, 0},  {"DESCR", "VARCHAR2", 60, 0},
                           {"PRICE", "NUMBER", 12, 2},    {"DATUM", "DATE", 7, 0},   {"STAT", "CHAR", 1, 0}};

QList<tipDBFStruktura> dbfFields()
{
    QList<tipDBFStruktura> fields{{QStringLiteral("POPRAVI"), QStringLiteral("C"), 1, 0}};
    for (const Column& column : kColumns)
        fields << TfmRFS::prirediTip(column.name, column.type, column.length, column.decimals);
    return fields;
}

QStringList dbfFieldLines()
{
    QStringList lines;
    for (const tipDBFStruktura& field : dbfFields())
        lines << QStringLiteral("%1=%2%3,%4").arg(field.polje, field.tip).arg(field.dolzina).arg(field.decimalk);
    return lines;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) std::abort();
}

// The program folder of zorv_rfs: settings, the structure file and its DBF under rfs/.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        writeFile(path("MONITOR.INI"), "[RFS]\r\nCURR_SAVE_DIR=rfs\\\r\nCURR_DIR_LOG=rfs\\log\\\r\n");
        QByteArray structure = "TABELA=BENCH.RFS_ROWS\r\nKLJUC=CODE_R VARCHAR2\r\nSTRUKTURA\r\n";
        for (const Column& column : kColumns)
            structure += QStringLiteral("%1,%2,%3,%4,%5,,,\r\n")
                             .arg(column.name, column.name == std::string("CODE_R") ? "" : "U", column.type)
                             .arg(column.length)
                             .arg(column.decimals)
                             .toLatin1();
        writeFile(path("rfs/RFS_ROWS.str"), structure);
        QDir().mkpath(path("rfs/log"));
        TXBase dbf;
        if (!dbf.DBFCreate(path("rfs/RFS_ROWS"), dbfFieldLines())) std::abort();
    }

    QString path(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // Runs one command of zorv_rfs's script language; stops the benchmark when it fails.
    void run(const QByteArray& command) const
    {
        writeFile(path("bench.txt"), "CONNECT BENCH bench BENCH\r\n" + command + "\r\n");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZORV_HOME", folder_.path());
        environment.insert("HOME", folder_.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder_.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(ZORV_RFS_PROGRAM), {QStringLiteral("@bench.txt")});
        if (!program.waitForFinished(-1) || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
            std::fprintf(stderr, "zorv_rfs %s failed:\n%s\n", command.constData(), program.readAll().constData());
            std::abort();
        }
    }

private:
    QTemporaryDir folder_;
};

ProgramFolder& programFolder()
{
    static ProgramFolder* folder = [] {
        // The structure check reads the dictionary's DBA views.
        bench_support::benchUserSession(
            {QStringLiteral("grant select any dictionary to bench"),
             QStringLiteral("create table bench.rfs_rows (code_r varchar2(12) primary key, qty number(10), "
                            "descr varchar2(60), price number(12,2), datum date, stat char(1))"),
             QStringLiteral("insert into bench.rfs_rows select 'R'||level, level, 'Vrstica '||level, level/4, "
                            "date '2026-01-01' + mod(level, 365), '1' from dual connect by level <= %1")
                 .arg(rowCount())});
        return new ProgramFolder;
    }();
    return *folder;
}

QString text(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// The same rows in a raw SQLite file in WAL mode, commits synced.
struct RawTable
{
    QTemporaryDir folder;
    sqlite3* db = nullptr;

    RawTable()
    {
        sqlite3_open(QDir(folder.path()).filePath("raw.db").toUtf8().constData(), &db);
        rawExec(db, "pragma journal_mode=wal");
        rawExec(db, "pragma synchronous=full");
        rawExec(db, "create table rfs_rows (code_r text primary key, qty integer, descr text, price real, "
                 "datum real, stat text)");
        rawExec(db, ("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                  std::to_string(rowCount()) +
                  ") insert into rfs_rows select 'R'||i, i, 'Vrstica '||i, i/4.0, julianday('2026-01-01') + i % 365, "
                  "'1' from n")
                     .c_str());
    }
    ~RawTable() { sqlite3_close(db); }
};

RawTable& rawTable()
{
    static RawTable table;
    return table;
}

void setRowsCounter(benchmark::State& state)
{
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rowCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ExportByTheProgram(benchmark::State& state)
{
    const ProgramFolder& folder = programFolder();
    for (auto _ : state) folder.run("PREPARE RFS_ROWS");
    TXBase dbf;
    dbf.SetFilename(folder.path("rfs/RFS_ROWS"));
    dbf.SetActive(true);
    if (int(dbf.RecordCount()) != rowCount()) state.SkipWithError("the export did not write every row");
    setRowsCounter(state);
}
BENCHMARK(BM_ExportByTheProgram)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ExportReferenceRawSqliteAndDbf(benchmark::State& state)
{
    RawTable& raw = rawTable();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("RAW_ROWS");
    sqlite3_stmt* rows = rawPrepare(raw.db, "select code_r, qty, descr, price, strftime('%d.%m.%Y', datum), stat "
                                         "from rfs_rows");
    for (auto _ : state) {
        TXBase dbf;
        if (!dbf.DBFCreate(path, dbfFieldLines())) std::abort();
        dbf.SetFilename(path);
        dbf.Open();
        while (sqlite3_step(rows) == SQLITE_ROW) {
            dbf.Insert();
            dbf.PutFieldByName("POPRAVI", QStringLiteral("*"));
            for (int i = 0; i < 6; ++i) dbf.PutFieldByName(kColumns[i].name, text(rows, i));
            dbf.Post();
        }
        sqlite3_reset(rows);
        dbf.Close();
    }
    sqlite3_finalize(rows);
    setRowsCounter(state);
}
BENCHMARK(BM_ExportReferenceRawSqliteAndDbf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Every row of the exported file is new to the table: the import looks each up and inserts it.
void BM_ImportByTheProgram(benchmark::State& state)
{
    const ProgramFolder& folder = programFolder();
    TOracleSession& bench = bench_support::benchUserSession({});
    TOracleQuery empty;
    empty.SetSession(&bench);
    empty.SetSQLText(QStringLiteral("delete from bench.rfs_rows"));
    for (auto _ : state) {
        state.PauseTiming();
        empty.Execute();
        bench.Commit();
        state.ResumeTiming();
        folder.run("REFRESH RFS_ROWS");
    }
    TOracleQuery count;
    count.SetSession(&bench);
    count.SetSQLText(QStringLiteral("select count(*) from bench.rfs_rows"));
    count.Execute();
    if (count.FieldAsInteger(0) != rowCount()) state.SkipWithError("the import did not insert every row");
    setRowsCounter(state);
}
BENCHMARK(BM_ImportByTheProgram)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportReferenceDbfAndRawSqlite(benchmark::State& state)
{
    RawTable& raw = rawTable();
    const QString path = programFolder().path("rfs/RFS_ROWS");
    sqlite3_stmt* find = rawPrepare(raw.db, "select 1 from rfs_rows where code_r = ?1");
    sqlite3_stmt* insert = rawPrepare(raw.db, "insert into rfs_rows values (?1, ?2, ?3, ?4, "
                                           "julianday(substr(?5,7,4)||'-'||substr(?5,4,2)||'-'||substr(?5,1,2)), ?6)");
    for (auto _ : state) {
        state.PauseTiming();
        rawExec(raw.db, "delete from rfs_rows");
        state.ResumeTiming();
        TXBase dbf;
        dbf.SetFilename(path);
        dbf.SetActive(true);
        for (dbf.GotoBOF(); !dbf.Eof(); dbf.GotoNext()) {
            const QByteArray code = dbf.GetFieldStr("CODE_R").trimmed().toUtf8();
            sqlite3_bind_text(find, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            const bool found = sqlite3_step(find) == SQLITE_ROW;
            sqlite3_reset(find);
            if (found) continue;
            for (int i = 0; i < 6; ++i) {
                const QByteArray value = dbf.GetFieldStr(kColumns[i].name).trimmed().toUtf8();
                sqlite3_bind_text(insert, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(find);
    sqlite3_finalize(insert);
    setRowsCounter(state);
}
BENCHMARK(BM_ImportReferenceDbfAndRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

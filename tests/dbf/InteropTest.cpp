// Files exchanged with an independent reader and writer of the format (python3-dbfread
// and python3-dbf, run as separate processes).
#include "DbfTestSupport.h"
#include "PythonRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace dbftest;

namespace {

// Runs a script of this folder; fails the test when it does not succeed.
QByteArray runScript(const QString& python, const QString& script, const QStringList& args,
                     const QByteArray& input = {})
{
    const ScriptResult result =
        runPython(python, QStringList{QStringLiteral(DBF_TEST_SCRIPTS_DIR "/") + script} + args, input);
    EXPECT_TRUE(result.ok) << result.err.toStdString();
    return result.out;
}

QJsonValue jsonOf(const char* json)
{
    return QJsonDocument::fromJson(json).object().value("v");
}

#define REQUIRE_PYTHON(var, module)                                                                          \
    const QString var = pythonWith(module);                                                                  \
    if (var.isEmpty()) GTEST_SKIP() << "python3 with the module " module " is not installed"

} // namespace

TEST(DbfInterop, OurFilesReadTheSameInTheIndependentReader)
{
    REQUIRE_PYTHON(python, "dbfread");
    const QString path =
        createTable("ours.dbf", {"NAZIV=C10", "ZNESEK=N10,2", "KOLICINA=N5", "DATUM=D", "DA=L"});
    TXBase table;
    table.SetFilename(path);
    table.Open();
    table.SetDateFormat(dbf::DateFormat::fromShortFormat("dd.MM.yyyy", u'.'));
    const QList<std::tuple<QString, double, int, QString, QString>> rows = {
        {QString::fromUtf8("Čebela"), 12.5, 42, "5.3.2024", "T"},
        {"abc", -3.25, -7, "", "F"},
        {"brisan", 1, 1, "1.1.2000", "T"},
    };
    for (const auto& [name, amount, count, date, flag] : rows) {
        table.Insert();
        table.PutFieldByName("NAZIV", name);
        table.UpdFieldNum("ZNESEK", amount);
        table.UpdFieldInt("KOLICINA", count);
        if (!date.isEmpty()) table.UpdFieldDat("DATUM", date);
        table.PutFieldByName("DA", flag);
        table.Post();
    }
    table.SetDeleted(true);
    table.Close();

    const QJsonObject seen =
        QJsonDocument::fromJson(runScript(python, "dbfread_dump.py", {path, "cp1250"})).object();
    EXPECT_EQ(seen.value("fields"),
              jsonOf(R"({"v": [["NAZIV","C",10,0],["ZNESEK","N",10,2],["KOLICINA","N",5,0],
                                                    ["DATUM","D",8,0],["DA","L",1,0]]})"));
    EXPECT_EQ(seen.value("records"), jsonOf(R"({"v": [["Čebela","12.5","42","2024-03-05","True"],
                                                     ["abc","-3.25","-7",null,"False"]]})"));
    EXPECT_EQ(seen.value("deleted"), jsonOf(R"({"v": [["brisan","1.0","1","2000-01-01","True"]]})"));
}

TEST(DbfInterop, FilesOfTheIndependentWriterReadHereAndTakeOurChanges)
{
    REQUIRE_PYTHON(writer, "dbf");
    REQUIRE_PYTHON(reader, "dbfread");
    const QString path = homeFile("theirs.dbf");
    const QString longMemo = QString::fromUtf8("Žaba skače čez potok. ").repeated(40);
    QJsonObject job{
        {"path", path},
        {"encoding", "cp1250"},
        {"spec", "NAZIV C(10); ZNESEK N(10,2); DATUM D; DA L; OPIS M"},
        {"records", QJsonArray{QJsonArray{QString::fromUtf8("Čas"), 12.5, "2024-03-05", true, longMemo},
                               QJsonArray{"drugi", -1, QJsonValue(), false, "kratek"},
                               QJsonArray{"tretji", 0, "1999-12-31", true, ""}}},
        {"deleted", QJsonArray{1}},
    };
    runScript(writer, "dbf_write.py", {}, QJsonDocument(job).toJson());

    TXBase table;
    table.SetFilename(path);
    table.Open();
    QStringList lines;
    table.DBFExtractStruct(&lines, false);
    EXPECT_EQ(lines, (QStringList{"NAZIV=C10,0", "ZNESEK=N10,2", "DATUM=D8,0", "DA=L1,0", "OPIS=M10,0"}));
    ASSERT_EQ(table.RecordCount(), 3u);
    EXPECT_EQ(table.FieldByName("NAZIV"), QString::fromUtf8("Čas"));
    EXPECT_DOUBLE_EQ(table.GetFieldNum("ZNESEK"), 12.5);
    EXPECT_EQ(table.FieldByName("DATUM"), "20240305");
    EXPECT_EQ(table.FieldByName("DA"), "T");
    EXPECT_EQ(table.GetMemoData(table.GetFieldInt("OPIS")), longMemo);
    table.GotoNext();
    EXPECT_TRUE(table.Deleted());
    EXPECT_EQ(table.GetMemoData(table.GetFieldInt("OPIS")), "kratek");
    table.GotoNext();
    EXPECT_EQ(table.FieldByName("DATUM"), "19991231");
    table.GotoNext();
    EXPECT_TRUE(table.Eof());

    // Our changes: a new memo for record 1 and a new record with a memo.
    table.GotoBOF();
    table.UpdateMemoData(5, QString::fromUtf8("nov opis čez več vrstic\r\ndruga vrstica"));
    table.Insert();
    table.PutFieldByName("NAZIV", "novi");
    table.UpdFieldNum("ZNESEK", 99.99);
    table.PutFieldByName("DATUM", "20250101");
    table.PutFieldByName("DA", "F");
    table.UpdateMemoData(5, QString(600, u'x'));
    table.Post();
    table.Close();

    const QJsonObject seen =
        QJsonDocument::fromJson(runScript(reader, "dbfread_dump.py", {path, "cp1250"})).object();
    const QJsonArray records = seen.value("records").toArray();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].toArray()[4].toString(),
              QString::fromUtf8("nov opis čez več vrstic\r\ndruga vrstica"));
    EXPECT_EQ(records[1].toArray()[0].toString(), "tretji");
    EXPECT_EQ(records[2].toArray(), QJsonArray({"novi", "99.99", "2025-01-01", "False", QString(600, u'x')}));
}

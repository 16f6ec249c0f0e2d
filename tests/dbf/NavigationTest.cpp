// Opening, closing, moving, appending, deleting and searching.
#include "DbfTestSupport.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>

using namespace dbftest;

namespace {

// A table of three records (KODA 1..3, NAZIV A..C) opened on record 1.
class ThreeRecords : public testing::Test
{
protected:
    void SetUp() override
    {
        path = createTable("three.dbf", {"KODA=N3", "NAZIV=C5"});
        table.SetFilename(path);
        table.Open();
        appendRecords(table, {{"1", "A"}, {"2", "B"}, {"3", "C"}});
        table.GotoBOF();
    }

    QString path;
    TXBase table;
};

} // namespace

TEST(DbfOpen, ErrorsOfTheLifecycle)
{
    TXBase table;
    table.SetFilename(homeFile("nowhere"));
    try {
        table.Open();
        FAIL() << "a missing file opened";
    } catch (const EXBaseException& e) {
        EXPECT_EQ(e.Code(), 60);
        EXPECT_EQ(e.Message(), "ERROR:60 *\rDBF FILE NOT EXISTING ; OPEN impossible \r on File " +
                                   homeFile("nowhere.DBF"));
    }
    EXPECT_FALSE(table.Active());
    EXPECT_THROW(table.GotoNext(), EXBaseException) << "moving a closed table";
    EXPECT_NO_THROW(table.Close()) << "error 20 is silent";

    const QString path = createTable("t.dbf", {"A=C1"});
    table.SetFilename(path);
    table.SetActive(true);
    ASSERT_TRUE(table.Active());
    EXPECT_NO_THROW(table.Open()) << "error 0 is silent";
    table.SetFilename(homeFile("other.dbf"));
    EXPECT_EQ(table.Filename(), path) << "no new name while open";
    table.SetActive(false);
    EXPECT_FALSE(table.Active());

    ErrorRecorder errors;
    table.SetDebugErr(true);
    table.Close();
    table.SetFilename(homeFile("nowhere"));
    table.Open();
    EXPECT_EQ(errors.codes(), (QList<int>{20, 60})) << "with DebugErr every error is shown, none raised";
}

TEST(DbfOpen, StandardNames)
{
    const QList<std::pair<QString, QString>> cases = {
        {"  kg000ss0  ", "kg000ss0.DBF"},
        {"", "WORK.DBF"},
        {"   ", "WORK.DBF"},
        {"a.txt", "a.txt"},
        {"/home/ana.novak/rfs/KG000SS0", "/home/ana.novak/rfs/KG000SS0.DBF"},
        {"d:\\zorvant\\X", "d:\\zorvant\\X.DBF"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(TXBase::StandardDBFName(given), expected) << given.toStdString();
}

TEST(DbfOpen, BuiltNameFindsTheFileWhateverItsCase)
{
    QDir(testing_support::testHome()).mkdir("Rfs");
    createTable("Rfs/kg000ss0.dbf", {"A=C1"});
    TXBase table;
    table.SetFilename(homeFile("RFS/KG000SS0"));
    table.Open();
    EXPECT_TRUE(table.Active());
    table.Close();
    ASSERT_TRUE(table.DBFCreate(homeFile("RFS/KG000SS0"), {"B=C2"}));
    EXPECT_EQ(QDir(homeFile("Rfs")).entryList(QDir::Files), QStringList{"kg000ss0.dbf"})
        << "replaced, not doubled";
}

TEST(DbfOpen, AnOpenTableKeepsOtherWritersOut)
{
    const QString path = createTable("locked.dbf", {"A=C3"});
    TXBase first;
    first.SetFilename(path);
    first.Open();
    appendRecords(first, {{"abc"}});

    TXBase second;
    second.SetFilename(path);
    EXPECT_THROW(second.Open(), EFileError);
    EXPECT_FALSE(second.Active());
    EXPECT_FALSE(second.DBFCreate(path, {"B=C1"})) << "an open table is not replaced";

    first.Close();
    second.Open();
    EXPECT_EQ(second.GetFieldByName("A"), "abc");
}

TEST(DbfNavigation, EmptyTableStandsAtItsEnd)
{
    TXBase table;
    table.SetFilename(createTable("empty.dbf", {"A=C3"}));
    table.Open();
    EXPECT_EQ(table.Recno(), 1u);
    EXPECT_TRUE(table.Bof());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.GetFieldByName("A"), "");
    EXPECT_NO_THROW(table.GotoNext());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.Recno(), 1u);
}

TEST_F(ThreeRecords, MovesByRecordNumber)
{
    EXPECT_EQ(table.GetFieldInt("KODA"), 1);
    table.GotoNext();
    EXPECT_EQ(table.GetFieldByName("NAZIV"), "B");
    table.GotoEOF();
    EXPECT_EQ(table.Recno(), 3u);
    EXPECT_TRUE(table.LastRec());
    EXPECT_FALSE(table.Eof());
    table.GotoNext();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.GetFieldByName("NAZIV"), "");

    table.GotoBOF();
    table.GotoPrev();
    EXPECT_EQ(table.Recno(), 0u) << "record 0 is before the first";
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.GetFieldByName("NAZIV"), "");

    ErrorRecorder errors;
    table.SetDebugErr(true);
    table.GotoPrev(); // record numbers are unsigned: below 0 is out of range
    EXPECT_EQ(table.Recno(), 4u);
    table.GotoRecord(10);
    EXPECT_EQ(table.Recno(), 4u);
    ASSERT_EQ(errors.texts().size(), 2);
    EXPECT_EQ(errors.texts()[1], "ERROR:3 *\rReadARecord     : OUT OF RANGE   Rec # 10\r on File " + path);
}

TEST_F(ThreeRecords, AutoUpdateDecidesWhetherAMoveWritesTheChange)
{
    table.PutFieldByName("NAZIV", "X");
    EXPECT_TRUE(table.Modified());
    table.GotoNext();
    table.SetAutoUpDate(false);
    table.PutFieldByName("NAZIV", "Y");
    table.GotoNext();
    table.SetAutoUpDate(true);
    table.PutFieldByName("NAZIV", "Z");
    table.Close(); // writes the pending change

    table.Open();
    QStringList names;
    for (table.GotoBOF(); !table.Eof(); table.GotoNext())
        names << table.FieldByName("NAZIV");
    EXPECT_EQ(names, (QStringList{"X", "B", "Z"}));
}

TEST_F(ThreeRecords, RefreshDiscardsAndPostWrites)
{
    table.PutFieldByName("NAZIV", "X");
    table.RefreshRecord();
    EXPECT_EQ(table.FieldByName("NAZIV"), "A");
    EXPECT_FALSE(table.Modified());
    table.PutFieldByName("NAZIV", "Q");
    table.Post();
    EXPECT_FALSE(table.Modified());
    table.RefreshRecord();
    EXPECT_EQ(table.FieldByName("NAZIV"), "Q");
}

TEST_F(ThreeRecords, OnChangingCanRefuseAMove)
{
    int asked = 0;
    table.SetOnChanging([&](QObject* sender, bool& allowed) {
        EXPECT_EQ(sender, &table);
        ++asked;
        allowed = false;
    });
    table.GotoNext();
    EXPECT_EQ(table.Recno(), 1u);
    table.SetSearchField("NAZIV");
    EXPECT_EQ(table.Seek("C", false), -1) << "a refused move ends the search";
    EXPECT_EQ(asked, 2);
}

TEST_F(ThreeRecords, DeletionFlagAskedAndWritten)
{
    bool allow = false;
    table.SetOnDeleting([&](QObject*, bool& allowed) { allowed = allow; });
    table.SetDeleted(true);
    EXPECT_FALSE(table.Deleted());
    EXPECT_FALSE(table.Modified());
    allow = true;
    table.SetDeleted(true);
    EXPECT_TRUE(table.Deleted());
    EXPECT_TRUE(table.Modified());
    table.GotoNext();
    table.GotoBOF();
    EXPECT_TRUE(table.Deleted());
    table.SetDeleted(false);
    table.Close();
    EXPECT_FALSE(table.Deleted()) << "a closed table has no deleted record";
    table.Open();
    EXPECT_FALSE(table.Deleted());
}

TEST_F(ThreeRecords, AppendWritesTheCountAtOnce)
{
    QList<quint32> appended;
    table.SetOnAppended([&](QObject*) { appended << table.Recno(); });
    table.PutFieldByName("NAZIV", "E"); // pending change of record 1
    table.Insert();
    EXPECT_EQ(table.Recno(), 4u);
    EXPECT_EQ(appended, QList<quint32>{4});
    EXPECT_EQ(u32At(readBytes(path), 4), 4u) << "header rewritten before the table closes";
    table.PutFieldByName("NAZIV", "D");
    table.Post();

    TXBase reader; // the file is locked: read it after closing
    table.Close();
    reader.SetFilename(path);
    reader.Open();
    EXPECT_EQ(reader.FieldByName("NAZIV"), "E") << "the change of the record left is not lost";
    reader.GotoEOF();
    EXPECT_EQ(reader.FieldByName("NAZIV"), "D");
}

TEST_F(ThreeRecords, SeekScansTheSearchField)
{
    table.SetSearchField("NAZIV");
    EXPECT_EQ(table.Seek("B", true), 2);
    EXPECT_EQ(table.Recno(), 2u);
    EXPECT_EQ(table.Seek("A", false), -1) << "from the current record on";
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.Seek("A", true), 1);
    EXPECT_EQ(table.Seek("A ", true), -1) << "exact comparison";

    table.SetSearchField("MANJKA");
    EXPECT_EQ(table.Seek("", true), 1) << "a missing field compares empty";
    EXPECT_EQ(table.Seek("A", true), -1);
    EXPECT_TRUE(table.Eof());
}

TEST(DbfLifecycle, DestroyingAnOpenTableKeepsItsChanges)
{
    const QString path = createTable("t.dbf", {"A=C3"});
    {
        TXBase table;
        table.SetFilename(path);
        table.Open();
        table.Insert();
        table.PutFieldByName("A", "xyz");
    }
    TXBase table;
    table.SetFilename(path);
    table.Open();
    EXPECT_EQ(table.FieldByName("A"), "xyz");
}

// Field values: storing, reading, numbers, dates, names and the code page.
#include "DbfTestSupport.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <limits>

using namespace dbftest;

namespace {

// One record of a table with a field of each kind, open on that record.
class OneRecord : public testing::Test
{
protected:
    void SetUp() override
    {
        path = createTable("values.dbf", {"NAZIV=C5", "STEVILO=N5", "ZNESEK=N10,2", "DATUM=D", "DA=L",
                                          "OPIS=M", "CENA=N8", "OPOMBA=C10"});
        table.SetFilename(path);
        table.Open();
        table.Insert();
        table.SetDateFormat(dbf::DateFormat::fromShortFormat("dd.MM.yyyy", u'.'));
    }

    // The stored bytes of field n of the record buffer.
    QByteArray stored(int n)
    {
        QByteArray record(table.RecordLength(), '\0');
        record.resize(table.DBFReadRecordToBuffer(record.data(), int(record.size())));
        int position = 1;
        for (int i = 1; i < n; ++i)
            position += table.GetFieldSize(i);
        return record.mid(position, table.GetFieldSize(n));
    }

    QString path;
    TXBase table;
};

struct PutCase
{
    const char* field;
    const char* text;
    const char* bytes;
};

} // namespace

TEST_F(OneRecord, TextIsCutOrPaddedByFieldType)
{
    const QList<PutCase> cases = {
        {"NAZIV", "ABC", "ABC  "},
        {"NAZIV", "123456", "12345"},
        {"STEVILO", "ABC", "  ABC"},
        {"STEVILO", "   12345", "12345"},
        {"ZNESEK", "12.50", "     12.50"},
        {"DATUM", "20240305", "20240305"},
        {"DA", "T", "T"},
        {"OPIS", "MARKER_ABCDEFGH", "R_ABCDEFGH"},
        {"OPOMBA", "", "          "},
    };
    for (const PutCase& c : cases) {
        table.PutFieldByName(c.field, QString::fromUtf8(c.text));
        const int n = table.GetFieldNumberFromName(c.field);
        EXPECT_EQ(stored(n), QByteArray(c.bytes)) << c.field << " <- " << c.text;
        EXPECT_EQ(table.GetFieldByNumber(n), QString::fromUtf8(c.bytes).remove(QRegularExpression(" +$")));
    }
    EXPECT_TRUE(table.Modified());
}

TEST_F(OneRecord, NumberThatDoesNotFitIsRefused)
{
    table.PutFieldByName("STEVILO", "42");
    try {
        table.PutFieldByName("STEVILO", "123456");
        FAIL() << "123456 stored in a field of 5";
    } catch (const EXBaseException& e) {
        EXPECT_EQ(e.Code(), 58);
        EXPECT_TRUE(e.Message().contains("NUMBER TOO LONG   field # 2"));
    }
    EXPECT_THROW(table.PutFieldByName("STEVILO", "-12345"), EXBaseException) << "the sign counts";
    EXPECT_THROW(table.UpdFieldInt("STEVILO", 100000), EXBaseException);
    EXPECT_THROW(table.UpdFieldNum("ZNESEK", 12345678.9), EXBaseException) << "12345678.90 needs 11";
    EXPECT_EQ(stored(2), QByteArray("   42")) << "the old value stays";
    EXPECT_EQ(stored(3), QByteArray(10, ' '));
}

TEST_F(OneRecord, DecimalPointOutOfPlaceIsReportedAndStored)
{
    ErrorRecorder errors;
    table.SetDebugErr(true);
    table.PutFieldByName("ZNESEK", "12.5");
    EXPECT_EQ(stored(3), QByteArray("      12.5"));
    table.PutFieldByName("ZNESEK", "");
    ASSERT_EQ(errors.texts().size(), 2);
    EXPECT_EQ(errors.texts()[0],
              "ERROR:21 *\rDECIMAL POINT OUT OF GOOD POSITION  field # 3\r on File " + path);

    table.SetDebugErr(false);
    EXPECT_NO_THROW(table.PutFieldByName("ZNESEK", "7")) << "error 21 is silent";
}

TEST_F(OneRecord, NumbersAreWrittenInFixedNotation)
{
    table.UpdFieldNum("ZNESEK", 12.5);
    EXPECT_EQ(stored(3), QByteArray("     12.50")) << "the field's own decimals";
    table.UpdFieldNum("CENA", 12.6);
    EXPECT_EQ(stored(7), QByteArray("      13"));
    table.UpdFieldNum("CENA", -0.001);
    EXPECT_EQ(stored(7), QByteArray("       0"));
    table.UpdFieldNum2D("OPOMBA", 3.14159);
    EXPECT_EQ(stored(8), QByteArray("3.14      "));
    table.UpdFieldNum5D("OPOMBA", 1.0 / 3);
    EXPECT_EQ(stored(8), QByteArray("0.33333   "));
    table.UpdFieldNum5D("OPOMBA", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(stored(8), QByteArray("0.00000   "));
    table.UpdFieldNum2D("OPOMBA", std::numeric_limits<double>::infinity());
    EXPECT_EQ(stored(8), QByteArray("0.00      "));
    table.UpdFieldInt("STEVILO", -42);
    EXPECT_EQ(stored(2), QByteArray("  -42"));
    table.PutFieldByName("CENA", 1234);
    EXPECT_EQ(stored(7), QByteArray("    1234"));
}

TEST_F(OneRecord, NumbersAreReadWithAPoint)
{
    table.PutFieldByName("ZNESEK", "-12.50");
    EXPECT_DOUBLE_EQ(table.GetFieldNum("ZNESEK"), -12.5);
    EXPECT_EQ(table.GetFieldInt("ZNESEK"), 0) << "not an integer";
    table.PutFieldByName("STEVILO", "17");
    EXPECT_EQ(table.GetFieldInt("STEVILO"), 17);
    EXPECT_DOUBLE_EQ(table.GetFieldNum("STEVILO"), 17);
    for (const char* text : {"", "abc", "1,5", "inf"}) {
        table.PutFieldByName("NAZIV", text);
        EXPECT_EQ(table.GetFieldNum("NAZIV"), 0) << text;
        EXPECT_EQ(table.GetFieldInt("NAZIV"), 0) << text;
    }
}

TEST_F(OneRecord, DatesInFollowTheDateOrder)
{
    struct DateCase
    {
        const char* format;
        const char* text;
        const char* bytes;
    };
    const QList<DateCase> cases = {
        {"dd.MM.yyyy", "5.3.2024", "20240305"},   {"dd.MM.yyyy", "31.13.99", "00991231"},
        {"dd.MM.yyyy", "", "00000101"},           {"dd.MM.yyyy", "5..2024", "20240105"},
        {"dd.MM.yyyy", "x5.3.2024", "20240305"},  {"dd.MM.yyyy", "1.1.99999", "00000101"},
        {"dd.MM.yyyy", "0.0.12000", "99990101"},  {"M/d/yyyy", "3/5/2024", "20240305"},
        {"yyyy-MM-dd", "2024-03-05", "20240305"}, {"xx", "5.3.2024", "20240305"},
    };
    for (const DateCase& c : cases) {
        table.SetDateFormat(dbf::DateFormat::fromShortFormat(c.format, u'.'));
        table.UpdFieldDat("DATUM", c.text);
        EXPECT_EQ(stored(4), QByteArray(c.bytes)) << c.format << " " << c.text;
    }
}

TEST_F(OneRecord, DatesOutFollowTheDateOrderAndSeparator)
{
    struct DateCase
    {
        const char* format;
        char16_t separator;
        const char* expected;
    };
    table.PutFieldByName("DATUM", "20240305");
    const QList<DateCase> cases = {
        {"dd.MM.yyyy", u'.', "05.03.2024"}, {"M/d/yy", u'/', "03/05/2024"},
        {"yyyy-MM-dd", u'-', "2024-03-05"}, {"dd MM yyyy", u' ', "05/03/2024"},
        {"xx", u'.', "05.03.2024"},
    };
    for (const DateCase& c : cases) {
        table.SetDateFormat(dbf::DateFormat::fromShortFormat(c.format, c.separator));
        EXPECT_EQ(table.GetFieldDat("DATUM"), c.expected) << c.format;
    }
    table.SetDateFormat(dbf::DateFormat::fromShortFormat("dd.MM.yyyy", u'.'));
    table.PutFieldByName("DATUM", "");
    EXPECT_EQ(table.GetFieldDat("DATUM"), "..");
}

TEST_F(OneRecord, NamesAreFoundAsTheLookupRuleSays)
{
    EXPECT_EQ(table.GetFieldNumberFromName("NAZIV"), 1);
    EXPECT_EQ(table.GetFieldNumberFromName("naziv"), 1) << "a lower-case first letter upper-cases the name";
    EXPECT_EQ(table.GetFieldNumberFromName("Naziv"), 0);
    EXPECT_EQ(table.GetFieldNumberFromName("ZNESEK EUR"), 3) << "cut before the blank";
    EXPECT_EQ(table.GetFieldNumberFromName(""), 0);

    table.PutFieldByName("NAZIV", "abc");
    EXPECT_NO_THROW(table.PutFieldByName("Naziv", "xyz"));
    EXPECT_EQ(table.GetFieldByName("NAZIV"), "abc") << "nothing stored for a name that is no field";
    EXPECT_EQ(table.GetFieldByName("MANJKA"), "");

    ErrorRecorder errors;
    table.SetDebugErr(true);
    table.PutFieldByName("MANJKA", "x");
    table.GetFieldDat("MANJKA");
    EXPECT_EQ(errors.codes(), (QList<int>{10, 17, 10, 13}));
}

TEST_F(OneRecord, BadFieldNumbersFallBack)
{
    ErrorRecorder errors;
    table.SetDebugErr(true);
    EXPECT_EQ(table.GetFieldName(0), "");
    EXPECT_EQ(table.GetFieldType(9), xbfUnknown);
    EXPECT_EQ(table.GetFieldTypeChar(-1), QChar(u' '));
    EXPECT_EQ(table.GetFieldSize(9), 0);
    EXPECT_EQ(table.GetFieldDecimals(9), 0);
    EXPECT_EQ(table.GetFieldByNumber(0), "");
    table.PutFieldByNumber(0, "x");
    table.UpdFieldNum("MANJKA", 1.0);
    EXPECT_EQ(errors.codes(), (QList<int>{6, 7, 7, 8, 9, 12, 14, 10, 14}));
    EXPECT_EQ(errors.texts()[1], "ERROR:7 *\rGetFieldType    : Bad FIELD number   # 9\r on File " + path);

    const QList<TFieldType> types = {xbfChar, xbfNumber, xbfNumber, xbfDate, xbfLogic, xbfMemo};
    for (int n = 1; n <= types.size(); ++n)
        EXPECT_EQ(table.GetFieldType(n), types[n - 1]) << n;
}

TEST(DbfValues, UnknownTypeLetterIsText)
{
    const QString path = homeFile("float.dbf");
    writeBytes(path, rawTable({{"F", 'F', 6, 2}}, {"   1.25"}));
    TXBase table;
    table.SetFilename(path);
    table.Open();
    EXPECT_EQ(table.GetFieldType(1), xbfUnknown);
    EXPECT_EQ(table.GetFieldTypeChar(1), QChar(u'F'));
    table.PutFieldByNumber(1, "7");
    EXPECT_EQ(table.GetFieldByNumber(1), "7") << "left-aligned like C";
}

TEST(DbfValues, TrailingBlanksAndControlCharactersAreDropped)
{
    const QString path = homeFile("ctrl.dbf");
    writeBytes(path, rawTable({{"A", 'C', 6}}, {QByteArray("  AB\0\x01 ", 7)}));
    TXBase table;
    table.SetFilename(path);
    table.Open();
    EXPECT_EQ(table.GetFieldByName("A"), " AB");
}

TEST(DbfValues, TextIsConvertedWithTheCodePage)
{
    const QString path = createTable("cp.dbf", {"A=C6", "NAZIV=C3"});
    const QString slovene = QString::fromUtf8("ČŠŽčšž");
    {
        TXBase table;
        table.SetFilename(path);
        table.Open();
        appendRecords(table, {{slovene, QString::fromUtf8("a漢")}});
    }
    const QByteArray record = readBytes(path).right(10);
    EXPECT_EQ(record.mid(1, 6).toHex(), "c88a8ee89a9e") << "windows-1250 by default";
    EXPECT_EQ(record.mid(7), QByteArray("a? ")) << "a character outside the code page";

    EXPECT_FALSE(dbf::setCodePage("UTF-8"));
    EXPECT_FALSE(dbf::setCodePage("Shift_JIS"));
    EXPECT_FALSE(dbf::setCodePage("no-such-code-page"));
    ASSERT_EQ(dbf::codePage()->name(), "windows-1250");

    TXBase table;
    table.SetFilename(path);
    table.Open();
    EXPECT_EQ(table.GetFieldByName("A"), slovene);
    table.Close();

    ASSERT_TRUE(dbf::setCodePage("ISO-8859-2"));
    table.Open();
    EXPECT_NE(table.GetFieldByName("A"), slovene) << "read with the other code page";
    table.PutFieldByName("A", slovene);
    table.Close();
    EXPECT_EQ(readBytes(path).right(10).mid(1, 6).toHex(), "c8a9aee8b9be");
    dbf::setCodePage("windows-1250");
}

TEST(DbfValues, PaddingHelpers)
{
    EXPECT_EQ(TXBase::PadLeft("ab", 4), "  ab");
    EXPECT_EQ(TXBase::PadLeft("abcdef", 4), "cdef");
    EXPECT_EQ(TXBase::PadRight("ab", 4), "ab  ");
    EXPECT_EQ(TXBase::PadRight("abcdef", 4), "abcd");
    EXPECT_EQ(TXBase::PadLeft("ab", 0), "");
    EXPECT_EQ(TXBase::PadRight("ab", -1), "");
}

TEST(DbfValues, RecordBufferCopyAndDateStamp)
{
    const QString path = createTable("buf.dbf", {"A=C3"});
    TXBase table;
    table.SetFilename(path);
    table.Open();
    appendRecords(table, {{"xyz"}});
    char buffer[16] = {};
    EXPECT_EQ(table.DBFReadRecordToBuffer(buffer, 16), 4);
    EXPECT_EQ(QByteArray(buffer, 4), " xyz");
    EXPECT_EQ(table.DBFReadRecordToBuffer(buffer, 2), 2);
    EXPECT_EQ(table.DBFReadRecordToBuffer(buffer, -5), 0);

    std::array<quint8, 3> stamp{};
    TXBase::DBFSetDateAMJ(stamp);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(stamp, (std::array<quint8, 3>{quint8(today.year() % 100), quint8(today.month()),
                                            quint8(today.day())}));
}

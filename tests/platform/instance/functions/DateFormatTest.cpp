#include "FunctionTestSupport.h"

namespace {

// 5 March 2024 was a Tuesday.
const std::string kDate = "ora_to_date('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS')";

std::string toChar(const std::string& model)
{
    return "ora_to_char_date(" + kDate + ", '" + model + "')";
}

// TO_DATE printed back with a full model.
std::string parsed(const std::string& text, const std::string& model)
{
    return "ora_to_char_date(ora_to_date('" + text + "', '" + model + "'), 'DD.MM.YYYY HH24:MI:SS')";
}

std::string toDate(const std::string& text, const std::string& model)
{
    return "ora_to_date('" + text + "', '" + model + "')";
}

} // namespace

TEST_F(FunctionsTest, ToCharPrintsEveryDateElement)
{
    expectTexts({
        {toChar("DD.MM.YYYY HH24:MI:SS"), "05.03.2024 14:07:09"},
        {toChar("DD.MM.YYYY HH24:MI"), "05.03.2024 14:07"},
        {toChar("DD.MM.YYYY HH:MI"), "05.03.2024 02:07"},
        {toChar("YYYY-MM-DD:HH24:MI:SS"), "2024-03-05:14:07:09"},
        {toChar("YYYY-MM-DD/HH24:MI:SS"), "2024-03-05/14:07:09"},
        {toChar("MM/DD/YY HH24:MI:SS"), "03/05/24 14:07:09"},
        {toChar("DD:MM:YYYY"), "05:03:2024"},
        {toChar("HH24"), "14"},
        {toChar("MI"), "07"},
        {toChar("YY YYY Y RR RRRR Y,YYY SYYYY"), "24 024 4 24 2024 2,024  2024"},
        {toChar("YEAR"), "TWENTY TWENTY-FOUR"},
        {toChar("Year"), "Twenty Twenty-Four"},
        {toChar("MON Mon mon"), "MAR Mar mar"},
        {toChar("MONTH|"), "MARCH    |"},
        {toChar("FMMonth|"), "March|"},
        {toChar("DDD D DY Dy"), "065 2 TUE Tue"},
        {toChar("Day|"), "Tuesday  |"},
        {toChar("Q WW W IW IYYY IY"), "1 10 1 10 2024 24"},
        {toChar("J"), "2460375"},
        {toChar("HH12 AM hh pm A.M."), "02 PM 02 pm P.M."},
        {toChar("SSSSS"), "50829"},
        {toChar("CC SCC"), "21  21"},
        {toChar("RM|rm|FMRM"), "III |iii |III"},
        {toChar("AD"), "AD"},
        {toChar("\"Today is\" FMDay"), "Today is Tuesday"},
        {toChar("FMDD.MM.YYYY"), "5.3.2024"},
        // FM switches fill mode on and off.
        {toChar("FMDD \"of\" FMMonth|"), "5 of March    |"},
        {toChar("DD-MON-RR"), "05-MAR-24"},
        {"ora_to_char_date(ora_to_date('00:15', 'HH24:MI'), 'HH:MI AM')", "12:15 AM"},
        {"ora_to_char_date(ora_to_date('2021-01-03', 'YYYY-MM-DD'), 'IYYY-IW D')", "2020-53 7"},
    });
}

TEST_F(FunctionsTest, ToCharUsesTheSessionLanguageAndTerritory)
{
    session.settings.language = "SLOVENIAN";
    expectTexts({
        {toChar("DD. Month YYYY"), "05. Marec     2024"},
        {toChar("Day|"), "Torek     |"},
        {"ora_to_char_date(ora_to_date('07.03.2024', 'DD.MM.YYYY'), 'DY')", "\xC4\x8C"
                                                                            "ET"},
    });
    session.settings.language = "AMERICAN";
    session.settings.firstDayOfWeek = 1; // Sunday
    expectTexts({{toChar("D"), "3"}});
    // The nlsparam argument overrides the session for one call.
    expectTexts({{"ora_to_char_date(" + kDate + ", 'Month', 'NLS_DATE_LANGUAGE = SLOVENIAN')", "Marec    "}});
    expectErrors({{"ora_to_char_date(" + kDate + ", 'Month', 'NLS_BOGUS = X')",
                   "ORA-12702: invalid NLS parameter string used in SQL function"}});
}

TEST_F(FunctionsTest, ToCharOfTimestampsPrintsFractions)
{
    const std::string ts = "ora_to_timestamp('2024-03-05 14:07:09.123', 'YYYY-MM-DD HH24:MI:SS.FF3')";
    expectTexts({
        {"ora_to_char_ts(" + ts + ", 'HH24:MI:SS.FF3')", "14:07:09.123"},
        {"ora_to_char_ts(" + ts + ", 'SS.FF')", "09.123000"},
        {"ora_to_char_ts(" + ts + ", 'FF2')", "12"},
        {"ora_to_char_ts(" + ts + ")", "05.03.24 14:07:09.123000"},
    });
    expectErrors({{toChar("HH24:MI:SS.FF"), "ORA-01821: date format not recognized"}});
}

TEST_F(FunctionsTest, ToCharWithoutModelUsesNlsDateFormat)
{
    EXPECT_EQ(text("ora_to_char_date(" + kDate + ")"), "05.03.24");
    session.settings.dateFormat = "DD.MM.YYYY";
    EXPECT_EQ(text("ora_to_char_date(" + kDate + ")"), "05.03.2024");
}

TEST_F(FunctionsTest, InvalidDateModelsAreRejected)
{
    const std::string message = "ORA-01821: date format not recognized";
    expectErrors({
        {toChar("DD.MM.YYYZ"), message},
        {toChar("ABC"), message},
        {toChar("DD \"unclosed"), message},
        {toChar("DDTH"), message},
    });
}

TEST_F(FunctionsTest, ToDateIsLenientAsTheServer)
{
    expectTexts({
        // Punctuation need not match the model's.
        {parsed("05.03.2024", "DD:MM:YYYY"), "05.03.2024 00:00:00"},
        {parsed("05/03-2024", "DD.MM.YYYY"), "05.03.2024 00:00:00"},
        // Digit groups without separators are read by field width.
        {parsed("31122020", "DD.MM.YYYY HH24:MI:SS"), "31.12.2020 00:00:00"},
        {parsed("31122020 08:15:00", "DD.MM.YYYY HH24:MI:SS"), "31.12.2020 08:15:00"},
        {parsed("20240305", "YYYYMMDD"), "05.03.2024 00:00:00"},
        {parsed("2024-03-05", "YYYYMMDD"), "05.03.2024 00:00:00"},
        // Input shorter than the model: the missing time is 0.
        {parsed("15.03.2024", "DD.MM.YYYY HH24:MI:SS"), "15.03.2024 00:00:00"},
        {parsed("15.03.2024 10", "DD.MM.YYYY HH24:MI:SS"), "15.03.2024 10:00:00"},
        {parsed("1.1.2011", "DD.MM.YYYY"), "01.01.2011 00:00:00"},
        {parsed("  05.03.2024  ", "DD.MM.YYYY"), "05.03.2024 00:00:00"},
        {parsed("03/05/24 14:07:09", "MM/DD/YY HH24:MI:SS"), "05.03.2024 14:07:09"},
        {parsed("2024-03-05:14:07:09", "YYYY-MM-DD:HH24:MI:SS"), "05.03.2024 14:07:09"},
        // 12-hour clock.
        {parsed("05.03.2024 02:07 PM", "DD.MM.YYYY HH:MI AM"), "05.03.2024 14:07:00"},
        {parsed("05.03.2024 12:07 am", "DD.MM.YYYY HH12:MI PM"), "05.03.2024 00:07:00"},
        {parsed("05.03.2024 12:07 p.m.", "DD.MM.YYYY HH:MI A.M."), "05.03.2024 12:07:00"},
        // Month names, in either length, stand in for one another and for MM.
        {parsed("05-MAR-2024", "DD-MON-YYYY"), "05.03.2024 00:00:00"},
        {parsed("05-march-2024", "DD-MON-YYYY"), "05.03.2024 00:00:00"},
        {parsed("05-Mar-2024", "DD-MONTH-YYYY"), "05.03.2024 00:00:00"},
        {parsed("05-MAR-2024", "DD-MM-YYYY"), "05.03.2024 00:00:00"},
        {parsed("Tue 05.03.2024", "DY DD.MM.YYYY"), "05.03.2024 00:00:00"},
        {parsed("05 of 03 2024", "DD \"of\" MM YYYY"), "05.03.2024 00:00:00"},
        {parsed("0503", "DD\"\"MM"), "05.03.2024 00:00:00"},
        {parsed("2460375", "J"), "05.03.2024 00:00:00"},
        {parsed("2024 065", "YYYY DDD"), "05.03.2024 00:00:00"},
        {parsed("2024 50829", "YYYY SSSSS"), "01.03.2024 14:07:09"},
    });
}

TEST_F(FunctionsTest, ToDateYearsAndDefaults)
{
    // The session clock stands at 15 March 2024.
    expectTexts({
        {parsed("05.03.49", "DD.MM.RR"), "05.03.2049 00:00:00"},
        {parsed("05.03.50", "DD.MM.RR"), "05.03.1950 00:00:00"},
        {parsed("05.03.1949", "DD.MM.RR"), "05.03.1949 00:00:00"},
        {parsed("050399", "DDMMRR"), "05.03.1999 00:00:00"},
        {parsed("05.03.99", "DD.MM.YY"), "05.03.2099 00:00:00"},
        {parsed("05.03.24", "DD.MM.YYYY"), "05.03.0024 00:00:00"},
        {parsed("2023", "YYYY"), "01.03.2023 00:00:00"},
        {parsed("14:30", "HH24:MI"), "01.03.2024 14:30:00"},
        {parsed("7", "DD"), "07.03.2024 00:00:00"},
        {"ora_to_char_date(ora_to_date('05.03.24'), 'DD.MM.YYYY')", "05.03.2024"},
    });
}

TEST_F(FunctionsTest, ToDateWithFxMatchesExactly)
{
    expectTexts({{parsed("05.03.2024", "FXDD.MM.YYYY"), "05.03.2024 00:00:00"},
                 {parsed("5.3.2024", "FXFMDD.MM.YYYY"), "05.03.2024 00:00:00"}});
    expectErrors({
        {toDate("5.3.2024", "FXDD.MM.YYYY"),
         "ORA-01862: the numeric value does not match the length of the format item"},
        {toDate("05:03:2024", "FXDD.MM.YYYY"), "ORA-01861: literal does not match format string"},
        {toDate("05.03", "FXDD.MM.YYYY"), "ORA-01840: input value not long enough for date format"},
    });
}

TEST_F(FunctionsTest, ToDateRaisesTheServersDateErrors)
{
    expectErrors({
        {toDate("05.03.2024 10:00", "DD.MM.YYYY"),
         "ORA-01830: date format picture ends before converting entire input string"},
        {toDate("32.01.2024", "DD.MM.YYYY"),
         "ORA-01847: day of month must be between 1 and last day of month"},
        {toDate("00.01.2024", "DD.MM.YYYY"),
         "ORA-01847: day of month must be between 1 and last day of month"},
        {toDate("31.02.2024", "DD.MM.YYYY"), "ORA-01839: date not valid for month specified"},
        {toDate("05.13.2024", "DD.MM.YYYY"), "ORA-01843: not a valid month"},
        {toDate("2024-01-15", "DD.MM.YYYY"), "ORA-01843: not a valid month"},
        {toDate("05-XYZ-2024", "DD-MON-YYYY"), "ORA-01843: not a valid month"},
        {toDate("05.03.2024 24:00", "DD.MM.YYYY HH24:MI"), "ORA-01850: hour must be between 0 and 23"},
        {toDate("05.03.2024 13:00", "DD.MM.YYYY HH:MI"), "ORA-01849: hour must be between 1 and 12"},
        {toDate("05.03.2024 10:60", "DD.MM.YYYY HH24:MI"), "ORA-01851: minutes must be between 0 and 59"},
        {toDate("05.03.2024 10:00:60", "DD.MM.YYYY HH24:MI:SS"),
         "ORA-01852: seconds must be between 0 and 59"},
        {toDate("90000", "SSSSS"), "ORA-01853: seconds in day must be between 0 and 86399"},
        {toDate("ab.03.2024", "DD.MM.YYYY"),
         "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {toDate("05.03.0000", "DD.MM.YYYY"),
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {toDate("05.03.2024 10:00 XM", "DD.MM.YYYY HH:MI AM"), "ORA-01855: AM/A.M. or PM/P.M. required"},
        {toDate("XYZ 2024", "DY YYYY"), "ORA-01846: not a valid day of the week"},
        {toDate("2023 366", "YYYY DDD"),
         "ORA-01848: day of year must be between 1 and 365 (366 for leap year)"},
        {toDate("0", "J"), "ORA-01854: julian date must be between 1 and 5373484"},
        {toDate(" ", "DD.MM.YYYY"), "ORA-01840: input value not long enough for date format"},
        {toDate("05 x", "DD \"of\""), "ORA-01861: literal does not match format string"},
        {toDate("05.03.2024", "DD.MM.YYYY.MM"), "ORA-01810: format code appears twice"},
        {toDate("05.03.2024 24", "DD.MM.YYYY RR"), "ORA-01812: year may only be specified once"},
        {toDate("05.03.2024 10 10", "DD.MM.YYYY HH HH24"), "ORA-01813: hour may only be specified once"},
        {toDate("03 MAR", "MM MON"), "ORA-01816: month may only be specified once"},
        {toDate("2024 10", "YYYY WW"), "ORA-01820: format code cannot appear in date input format"},
        {toDate("10 PM", "HH24 AM"), "ORA-01818: 'HH24' precludes use of meridian indicator"},
        {toDate("05.03.2024", "DD.MM.YYYYZ"), "ORA-01821: date format not recognized"},
        {"ora_to_date('05.03.2024 10:00:00.5', 'DD.MM.YYYY HH24:MI:SS.FF')",
         "ORA-01821: date format not recognized"},
    });
}

TEST_F(FunctionsTest, ToDateOfNullOrEmptyIsNull)
{
    expectTexts({
        {"ora_to_date(NULL, 'DD.MM.YYYY')", "NULL"},
        {"ora_to_date('', 'DD.MM.YYYY')", "NULL"},
        {"ora_to_date('05.03.2024', '')", "NULL"},
        {"ora_to_char_date(NULL, 'DD')", "NULL"},
        {"ora_to_char_date(" + kDate + ", NULL)", "NULL"},
    });
}

TEST_F(FunctionsTest, DateValuesAreRealJulianDays)
{
    const Value v = eval(kDate);
    EXPECT_EQ(v.type, SQLITE_FLOAT);
    EXPECT_EQ(v.real, inst::fn::julianFromParts({2024, 3, 5, 14, 7, 9}));
    // Text in a date position converts by NLS_DATE_FORMAT.
    EXPECT_EQ(text("ora_to_char_date('05.03.24', 'YYYY-MM-DD')"), "2024-03-05");
}

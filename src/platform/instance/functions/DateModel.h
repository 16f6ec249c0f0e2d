#pragma once

#include "Calendar.h"
#include "OracleFunctions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Datetime format models ('DD.MM.YYYY HH24:MI:SS'): compiled once, then used to
// print (TO_CHAR) and to read (TO_DATE, TO_TIMESTAMP) as the server does.
namespace inst::fn {

enum class DateElement : std::uint8_t
{
    Literal, // punctuation or "quoted text"
    YYYY,
    SYYYY,
    YYY,
    YY,
    Y,
    YCommaYYY,
    RR,
    RRRR,
    IYYY,
    IYY,
    IY,
    I,
    Year,
    SYear,
    CC,
    SCC,
    Q,
    MM,
    Mon,
    Month,
    RM,
    WW,
    IW,
    W,
    D,
    DD,
    DDD,
    Day,
    Dy,
    J,
    HH12,
    HH24,
    MI,
    SS,
    SSSSS,
    FF,
    Meridian,     // AM PM
    MeridianDots, // A.M. P.M.
    Era,          // AD BC
    EraDots,      // A.D. B.C.
    Radix,        // X
};

enum class TextCase : std::uint8_t
{
    Upper,
    Capital,
    Lower,
};

struct DateToken
{
    DateElement element = DateElement::Literal;
    TextCase textCase = TextCase::Upper;
    bool fill = false;   // FM in effect: no padding
    bool exact = false;  // FX in effect: input must match exactly
    bool quoted = false; // a literal from "quoted text" (punctuation otherwise)
    int precision = 0;   // FF1..FF9; 0 for FF
    std::string text;    // the literal
};

struct DateModel
{
    std::vector<DateToken> tokens;
    bool usesFraction = false;
    // What reading input with this model raises before reading anything (0: fine):
    // codes that repeat or conflict, codes that only print.
    int inputError = 0;
};

// ORA-01821 for a model with an unknown element.
DateModel compileDateModel(std::string_view format);

// TO_CHAR: appends the date. Without `timestamp` an FF element raises ORA-01821.
void appendFormattedDate(std::string& out, const DateModel& model, const DayTime& when, const Nls& nls,
                         bool timestamp);

// TO_DATE / TO_TIMESTAMP: the Julian day the text denotes. Fields the text leaves
// out default as on the server: the year and month of `today`, day 1, time 0.
double parseDateText(std::string_view text, const DateModel& model, const Nls& nls, const DateParts& today,
                     bool timestamp);

} // namespace inst::fn

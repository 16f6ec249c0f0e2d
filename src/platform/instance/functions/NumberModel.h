#pragma once

#include "Decimal.h"
#include "OracleFunctions.h"

#include <cstdint>
#include <string>
#include <string_view>

// Number format models ('99,999,999', 'FM990.00', 'XXXX', '9.99EEEE'): compiled
// once, then used to print (TO_CHAR) and to read (TO_NUMBER) as the server does.
namespace inst::fn {

struct NumberModel
{
    enum class Kind : std::uint8_t
    {
        Fixed,
        Scientific,     // EEEE
        Hex,            // X
        Roman,          // RN
        TextMinimum,    // TM, TM9
        TextScientific, // TME
    };
    enum class Sign : std::uint8_t
    {
        Default,       // a leading blank or '-'
        LeadingS,      // S9999
        TrailingS,     // 9999S
        TrailingMinus, // 9999MI
        Brackets,      // 9999PR
    };
    enum class Currency : std::uint8_t
    {
        None,
        Dollar, // $
        Local,  // L: NLS_CURRENCY
    };

    Kind kind = Kind::Fixed;
    Sign sign = Sign::Default;
    Currency currency = Currency::None;
    bool fill = false;       // FM
    bool blankZero = false;  // B
    bool lowerCase = false;  // rn, xxx
    bool hexZeros = false;   // 0XXX
    std::string integerPart; // '9', '0', ',' (group) or 'G', left to right
    int integerDigits = 0;
    int firstZero = -1; // digit index from which zeros print; -1: none
    char decimal = 0;   // '.', 'D' or 0 when none
    int fractionDigits = 0;
    int fractionZeros = 0; // fraction digits kept under FM (up to the last '0')
    int shift = 0;         // V: multiply by 10^shift
    int hexDigits = 0;
};

// ORA-01481 for an invalid model.
NumberModel compileNumberModel(std::string_view format);

void appendFormattedNumber(std::string& out, Decimal value, const NumberModel& model, const Nls& nls);

// TO_NUMBER with a model; ORA-01722 when the text does not fit it.
Number parseNumberWithModel(std::string_view text, const NumberModel& model, const Nls& nls);

} // namespace inst::fn

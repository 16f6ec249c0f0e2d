#pragma once

#include "FunctionSupport.h"

// Comparing and converting values the way DECODE, NVL, GREATEST and their kin do:
// the first value decides whether the others compare as numbers or as text, and
// the result takes the type of the first result.
namespace inst::fn {

enum class CompareAs
{
    Number,
    Text,
    Bytes,
};

CompareAs compareModeOf(sqlite3_value* reference);

// Both values non-NULL. Text converts to a number (ORA-01722) when comparing as
// numbers, a number to text when comparing as text, with the decimal character.
int compareValues(sqlite3_value* a, sqlite3_value* b, CompareAs mode, char decimalChar);

// The type a function converts its result to.
enum class ResultAs
{
    Given, // as the value is
    Number,
    Text,
};

// Sets argument i as the result, converted.
void setConverted(Call& call, int i, ResultAs as);

} // namespace inst::fn

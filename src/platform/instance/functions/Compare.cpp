#include "Compare.h"

#include "NumberMath.h"
#include "NumberStore.h"

#include <algorithm>
#include <cstring>

namespace inst::fn {

CompareAs compareModeOf(sqlite3_value* reference)
{
    switch (sqlite3_value_type(reference)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return CompareAs::Number;
    case SQLITE_BLOB:
        return CompareAs::Bytes;
    default:
        return isWideValue(reference) ? CompareAs::Number : CompareAs::Text;
    }
}

int compareValues(sqlite3_value* a, sqlite3_value* b, CompareAs mode, char decimalChar)
{
    switch (mode) {
    case CompareAs::Number: {
        return compareNumbers(numberOf(a, decimalChar), numberOf(b, decimalChar));
    }
    case CompareAs::Text: {
        const TextArg x(a, decimalChar), y(b, decimalChar);
        const int c = x.view().compare(y.view());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case CompareAs::Bytes: {
        const int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
        const int c =
            std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), std::size_t(std::min(na, nb)));
        if (c != 0) return c < 0 ? -1 : 1;
        return na < nb ? -1 : na > nb ? 1 : 0;
    }
    }
    return 0;
}

void setConverted(Call& call, int i, ResultAs as)
{
    const int type = call.type(i);
    if (type == SQLITE_NULL) {
        call.setNull();
        return;
    }
    const bool wide = isWideValue(call.value(i));
    if (as == ResultAs::Number && type == SQLITE_TEXT && !wide) {
        call.setNumber(call.number(i));
        return;
    }
    if (as == ResultAs::Text && (type == SQLITE_INTEGER || type == SQLITE_FLOAT || wide)) {
        const TextArg text = call.text(i);
        call.setText(text.view());
        return;
    }
    call.setValue(i);
}

} // namespace inst::fn

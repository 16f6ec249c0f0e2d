#include "NlsNames.h"

#include "Utf8.h"

#include <algorithm>
#include <cctype>

namespace inst::fn {
namespace {

int widest(const std::string_view* names, int n)
{
    std::size_t w = 0;
    for (int i = 0; i < n; ++i)
        w = std::max(w, utf8::length(names[i]));
    return int(w);
}

LanguageNames withWidths(LanguageNames names)
{
    names.monthWidth = widest(names.months, 12);
    names.dayWidth = widest(names.days, 7);
    names.monthAbbreviationWidth = widest(names.monthAbbreviations, 12);
    names.dayAbbreviationWidth = widest(names.dayAbbreviations, 7);
    return names;
}

const LanguageNames kAmerican = withWidths({
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
});

const LanguageNames kSlovenian = withWidths({
    {"Januar", "Februar", "Marec", "April", "Maj", "Junij", "Julij", "Avgust", "September", "Oktober",
     "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "Maj", "Jun", "Jul", "Avg", "Sep", "Okt", "Nov", "Dec"},
    {"Ponedeljek", "Torek", "Sreda",
     "\xC4\x8C"
     "etrtek",
     "Petek", "Sobota", "Nedelja"},
    {"Pon", "Tor", "Sre",
     "\xC4\x8C"
     "et",
     "Pet", "Sob", "Ned"},
});

const LanguageNames kGerman = withWidths({
    {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
    {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
});

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

int matchName(const std::string_view* full, const std::string_view* abbreviated, int n, std::string_view text,
              std::size_t& length)
{
    int best = -1;
    length = 0;
    for (int i = 0; i < n; ++i) {
        for (std::string_view name : {full[i], abbreviated[i]}) {
            const std::size_t matched = utf8::matchPrefixIgnoringCase(text, name);
            if (matched > length) {
                length = matched;
                best = i;
            }
        }
    }
    return best;
}

} // namespace

const LanguageNames& languageNames(std::string_view language)
{
    if (equalsIgnoringCase(language, "SLOVENIAN")) return kSlovenian;
    if (equalsIgnoringCase(language, "GERMAN")) return kGerman;
    return kAmerican;
}

int matchMonth(const LanguageNames& names, std::string_view text, std::size_t& length)
{
    return matchName(names.months, names.monthAbbreviations, 12, text, length);
}

int matchDay(const LanguageNames& names, std::string_view text, std::size_t& length)
{
    return matchName(names.days, names.dayAbbreviations, 7, text, length);
}

} // namespace inst::fn

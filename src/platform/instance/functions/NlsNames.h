#pragma once

#include <string_view>

// Month and day names of the languages the instance knows (NLS_LANGUAGE and
// NLS_DATE_LANGUAGE); any other language uses the American names.
namespace inst::fn {

struct LanguageNames
{
    std::string_view months[12];
    std::string_view monthAbbreviations[12];
    std::string_view days[7]; // Monday first
    std::string_view dayAbbreviations[7];
    int monthWidth = 0; // characters of the longest name, the padding of MONTH
    int dayWidth = 0;
    int monthAbbreviationWidth = 0;
    int dayAbbreviationWidth = 0;
};

const LanguageNames& languageNames(std::string_view language);

// Index of the name at the start of text (longest match of full names and
// abbreviations, case-insensitive), with its byte length; -1 when none matches.
int matchMonth(const LanguageNames& names, std::string_view text, std::size_t& length);
int matchDay(const LanguageNames& names, std::string_view text, std::size_t& length);

} // namespace inst::fn

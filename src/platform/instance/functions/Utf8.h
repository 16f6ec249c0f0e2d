#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Character-level work on UTF-8 text: the server counts characters, not bytes.
namespace inst::fn::utf8 {

inline bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

std::size_t length(std::string_view s);
// Byte offset of the character with 0-based index (s.size() past the end).
std::size_t offsetOf(std::string_view s, std::size_t charIndex);
// Bytes of the character starting at pos (1 for a stray byte).
std::size_t charSize(std::string_view s, std::size_t pos);
// Decodes the character at pos and moves pos past it; a stray byte decodes as itself.
char32_t decode(std::string_view s, std::size_t& pos);
void append(std::string& out, char32_t c);

char32_t toUpper(char32_t c);
char32_t toLower(char32_t c);
bool isAlnum(char32_t c);

void appendUpper(std::string& out, std::string_view s);
void appendLower(std::string& out, std::string_view s);
// First letter of each word upper case, the others lower case.
void appendInitcap(std::string& out, std::string_view s);

// Case-insensitive match of a word at the start of s; returns its byte length or 0.
std::size_t matchPrefixIgnoringCase(std::string_view s, std::string_view word);

} // namespace inst::fn::utf8

#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace inst {

// The value of a whole number written in plain digits (an optional leading '-'),
// when it fits in 64 bits; nothing for any other text (1.5, 1e3, too many digits).
// Never throws, unlike the standard library's conversions.
inline std::optional<std::int64_t> integerOfText(std::string_view text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

} // namespace inst

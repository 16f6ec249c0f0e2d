#pragma once

#include <string_view>

namespace inst::fn {

// Oracle's LIKE: case-sensitive, '%' any run of characters, '_' one character
// (UTF-8 aware). escape 0: none; ORA-01424 for an escape not followed by %, _ or itself.
bool likeMatch(std::string_view value, std::string_view pattern, char32_t escape);

} // namespace inst::fn

#include "RowId.h"

namespace inst {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int64_t kFile = 4;

void put(std::string& out, std::int64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out += kDigits[(value >> (6 * i)) & 63];
}

int digitValue(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool get(std::string_view s, size_t from, int width, std::int64_t& value)
{
    value = 0;
    for (int i = 0; i < width; ++i) {
        const int d = digitValue(s[from + size_t(i)]);
        if (d < 0) return false;
        value = (value << 6) | d;
    }
    return true;
}

} // namespace

std::string encodeRowId(std::int64_t objectId, std::int64_t rowKey)
{
    std::string out;
    out.reserve(18);
    put(out, objectId, 6);
    put(out, kFile, 3);
    put(out, rowKey >> 12, 6);
    put(out, rowKey & 0xFFF, 3);
    return out;
}

std::optional<DecodedRowId> decodeRowId(std::string_view text)
{
    if (text.size() != 18) return std::nullopt;
    DecodedRowId r;
    std::int64_t file = 0, block = 0, row = 0;
    if (!get(text, 0, 6, r.objectId) || !get(text, 6, 3, file) || !get(text, 9, 6, block) || !get(text, 15, 3, row))
        return std::nullopt;
    r.rowKey = (block << 12) | row;
    return r;
}

} // namespace inst

#include "DecimalArithmetic.h"

#include <algorithm>
#include <cstdint>

namespace inst::fn {
namespace {

using Digit = std::uint8_t;
using Wide = unsigned __int128;

// A quotient needs one digit past the 40 a NUMBER keeps to round; one more is spare.
constexpr int kQuotientDigits = Decimal::kMaxDigits + 2;
// An operand this many powers of ten below the other changes nothing of the
// rounded sum: it lies below half a unit of the last digit kept.
constexpr int kNegligibleGap = Decimal::kMaxDigits + 2;

// An exact magnitude as digits, most significant first: 0.d1d2...dn * 10^exponent,
// leading zeros allowed. Room for the widest aligned operand of a remainder
// (10^126 against 10^-130 with 40 digits).
struct Digits
{
    static constexpr int kCapacity = 320;
    int count = 0;
    int exponent = 0;
    Digit d[kCapacity] = {};

    void push(Digit v) { d[count++] = v; }
};

// A whole number as digits, least significant first, without leading zeros.
struct Integer
{
    int count = 0;
    Digit d[Digits::kCapacity] = {};

    bool isZero() const { return count == 0; }
    void timesTenPlus(Digit v)
    {
        if (count == 0 && v == 0) return;
        std::copy_backward(d, d + count, d + count + 1);
        d[0] = v;
        ++count;
    }
    // *this >= other.
    bool atLeast(const Integer& other) const
    {
        if (count != other.count) return count > other.count;
        for (int i = count - 1; i >= 0; --i)
            if (d[i] != other.d[i]) return d[i] > other.d[i];
        return true;
    }
    // *this >= other.
    void subtract(const Integer& other)
    {
        int borrow = 0;
        for (int i = 0; i < count; ++i) {
            int v = d[i] - borrow - (i < other.count ? other.d[i] : 0);
            borrow = v < 0;
            d[i] = Digit(v + 10 * borrow);
        }
        while (count > 0 && d[count - 1] == 0)
            --count;
    }
};

Integer integerOf(Wide v)
{
    Integer out;
    for (; v > 0; v /= 10)
        out.d[out.count++] = Digit(v % 10);
    return out;
}

Digit digitOf(const Decimal& d, int i)
{
    return Digit(d.digits[i] - '0');
}

// The Decimal of exact digits, rounded once to the digits a NUMBER keeps.
Decimal roundedDecimal(const Digit* digits, int count, int exponent, bool negative)
{
    int first = 0;
    for (; first < count && digits[first] == 0; ++first)
        --exponent;
    Decimal out;
    const int available = count - first;
    if (available == 0) return out;
    const int keep = std::min(available, numberDigitsAt(exponent));
    out.negative = negative;
    out.exponent = exponent;
    for (int i = 0; i < keep; ++i)
        out.digits[out.count++] = char('0' + digits[first + i]);
    if (keep < available && digits[first + keep] >= 5) addUnitInLastPlace(out);
    while (out.count > 0 && out.digits[out.count - 1] == '0')
        --out.count;
    if (out.count == 0) out = Decimal{};
    return out;
}

Decimal rounded(const Decimal& d)
{
    Decimal out = d;
    roundToNumber(out);
    return out;
}

// |a| against |b|: -1, 0 or 1.
int compareMagnitudes(const Decimal& a, const Decimal& b)
{
    if (a.isZero() || b.isZero()) return a.isZero() ? (b.isZero() ? 0 : -1) : 1;
    if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
    for (int i = 0; i < std::max(a.count, b.count); ++i) {
        const char x = i < a.count ? a.digits[i] : '0', y = i < b.count ? b.digits[i] : '0';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Long division of `dividend` (then zeros, when `beyondEnd`) by `divisor`, both
// most significant digit first. Each quotient digit goes to `take`, which stops
// the division by returning false; it also stops when the dividend is used up and,
// past its end, nothing remains. Returns the remainder.
template <typename Take>
Integer divideDigits(const Digit* dividend, int length, bool beyondEnd, const Integer& divisor, Take take)
{
    constexpr int kChunk = 19; // a remainder below 10^18 times 10^19 fits 128 bits
    if (divisor.count <= 18) {
        Wide b = 0;
        for (int i = divisor.count - 1; i >= 0; --i)
            b = b * 10 + divisor.d[i];
        Wide r = 0;
        for (int pos = 0; pos < length || (beyondEnd && r != 0);) {
            const int k = beyondEnd ? kChunk : std::min(kChunk, length - pos);
            Wide t = r;
            for (int i = 0; i < k; ++i, ++pos)
                t = t * 10 + (pos < length ? dividend[pos] : 0);
            Wide q = t / b;
            r = t % b;
            Digit digits[kChunk];
            for (int i = k - 1; i >= 0; --i, q /= 10)
                digits[i] = Digit(q % 10);
            for (int i = 0; i < k; ++i)
                if (!take(digits[i])) return integerOf(r);
        }
        return integerOf(r);
    }
    Integer r;
    for (int pos = 0; pos < length || (beyondEnd && !r.isZero()); ++pos) {
        r.timesTenPlus(pos < length ? dividend[pos] : 0);
        Digit q = 0;
        for (; r.atLeast(divisor); ++q)
            r.subtract(divisor);
        if (!take(q)) break;
    }
    return r;
}

Integer integerOfDigits(const Decimal& d, int zeros)
{
    Integer out;
    for (int i = 0; i < d.count; ++i)
        out.timesTenPlus(digitOf(d, i));
    for (int i = 0; i < zeros; ++i)
        out.timesTenPlus(0);
    return out;
}

} // namespace

Decimal decimalSum(const Decimal& a, const Decimal& b)
{
    if (a.isZero()) return rounded(b);
    if (b.isZero()) return rounded(a);
    const bool aFirst = a.exponent >= b.exponent;
    const Decimal& big = aFirst ? a : b;
    const Decimal& small = aFirst ? b : a;
    if (big.exponent - small.exponent >= kNegligibleGap) return rounded(big);

    // Aligned: index i stands for the power top - 1 - i; index 0 takes a carry.
    const int top = big.exponent + 1;
    const int low = std::min(big.exponent - big.count, small.exponent - small.count);
    const int width = top - low;
    int sum[2 * kNegligibleGap + 2] = {};
    bool negative = big.negative;
    const Decimal* plus = &big;
    const Decimal* minus = nullptr;
    if (a.negative == b.negative) {
        for (int i = 0; i < small.count; ++i)
            sum[top - small.exponent + i] += digitOf(small, i);
    } else {
        const int c = compareMagnitudes(big, small);
        if (c == 0) return Decimal{};
        plus = c > 0 ? &big : &small;
        minus = c > 0 ? &small : &big;
        negative = plus->negative;
        for (int i = 0; i < minus->count; ++i)
            sum[top - minus->exponent + i] -= digitOf(*minus, i);
    }
    for (int i = 0; i < plus->count; ++i)
        sum[top - plus->exponent + i] += digitOf(*plus, i);
    for (int i = width - 1; i > 0; --i) {
        const int carry = sum[i] >= 10 ? 1 : sum[i] < 0 ? -1 : 0;
        sum[i] -= 10 * carry;
        sum[i - 1] += carry;
    }
    Digit digits[2 * kNegligibleGap + 2];
    for (int i = 0; i < width; ++i)
        digits[i] = Digit(sum[i]);
    return roundedDecimal(digits, width, top, negative);
}

Decimal decimalProduct(const Decimal& a, const Decimal& b)
{
    if (a.isZero() || b.isZero()) return Decimal{};
    int product[2 * Decimal::kMaxDigits] = {};
    for (int i = 0; i < a.count; ++i)
        for (int j = 0; j < b.count; ++j)
            product[i + j + 1] += digitOf(a, i) * digitOf(b, j);
    const int width = a.count + b.count;
    for (int k = width - 1; k > 0; --k) {
        product[k - 1] += product[k] / 10;
        product[k] %= 10;
    }
    Digit digits[2 * Decimal::kMaxDigits];
    for (int k = 0; k < width; ++k)
        digits[k] = Digit(product[k]);
    return roundedDecimal(digits, width, a.exponent + b.exponent, a.negative != b.negative);
}

Decimal decimalQuotient(const Decimal& a, const Decimal& b)
{
    if (a.isZero()) return Decimal{};
    Digit dividend[Decimal::kMaxDigits];
    for (int i = 0; i < a.count; ++i)
        dividend[i] = digitOf(a, i);
    Digits q;
    int significant = 0;
    divideDigits(dividend, a.count, true, integerOfDigits(b, 0), [&](Digit v) {
        q.push(v);
        if (v != 0 || significant > 0) ++significant;
        return significant < kQuotientDigits;
    });
    // q.d as 0.q1q2... stands for a / b times 10^-(a.exponent - b.exponent + b.count).
    return roundedDecimal(q.d, q.count, a.exponent - b.exponent + b.count, a.negative != b.negative);
}

Decimal decimalRemainder(const Decimal& a, const Decimal& b, bool* quotientOdd)
{
    if (quotientOdd) *quotientOdd = false;
    if (compareMagnitudes(a, b) < 0) return a;
    // Both as whole numbers of the lowest power of ten either has.
    const int lowest = std::min(a.exponent - a.count, b.exponent - b.count);
    Digits dividend;
    for (int i = 0; i < a.count; ++i)
        dividend.push(digitOf(a, i));
    for (int i = a.exponent - a.count; i > lowest; --i)
        dividend.push(0);
    Digit last = 0;
    const Integer r = divideDigits(dividend.d, dividend.count, false,
                                   integerOfDigits(b, b.exponent - b.count - lowest), [&](Digit v) {
                                       last = v;
                                       return true;
                                   });
    if (quotientOdd) *quotientOdd = last % 2 != 0;
    Digits digits;
    for (int i = r.count - 1; i >= 0; --i)
        digits.push(r.d[i]);
    // Exact: it has no more digits than the divisor.
    return roundedDecimal(digits.d, digits.count, lowest + r.count, a.negative);
}

} // namespace inst::fn

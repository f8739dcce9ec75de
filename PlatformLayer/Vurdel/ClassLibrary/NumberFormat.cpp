/*
 * Turns the raw bytes of a primitive value and a format string into text. FormatNumber writes bool
 * and char itself; for the other kinds Classify reads the bytes into a Number, and the shape of
 * the format picks StandardFormat (a letter with at most two digits) or CustomFormat (a pattern).
 * Except for plain integer and hexadecimal output, finite values then become a Decimal, and
 * rounding, percent and layout work on its digits, so no binary error creeps in after the first
 * conversion. A false result means the format does not suit the kind, and `out` is then left as it
 * was.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Foundation/UnicodeConversion.h"

// Numbers as the class library's ToString and String.Format write them,
// with the invariant culture. Floating-point values are first cut to the
// digits their type holds (7 for float, 15 for double) and then rounded half
// away from zero, so 1.05f formats as "1.1" with one decimal.
namespace vurdel
{
namespace
{
constexpr int kSinglePrecision = 7;
constexpr int kDoublePrecision = 15;

// value = 0.d1d2...dn * 10^point; no leading zeros; empty digits for zero.
struct Decimal
{
    // Kept apart from the digits and set even for -0.0; Sign decides whether it shows.
    bool negative = false;
    std::string digits;
    // 1200 is digits "12" with point 4, 12.5 is "125" with point 2, and 0.05 is "5" with point -1.
    int point = 0;

    // Relies on TrimZeros having run, because a string of zeros would not count as zero here.
    bool IsZero() const { return digits.empty(); }
};

// Holds either an integer as sign and magnitude or a floating-point value in `real`. `negative`
// belongs to integers; the sign of `real` is read from the value itself in FromReal.
struct Number
{
    bool isInteger = false;
    bool isFloat = false;
    bool isSingle = false;
    bool negative = false;
    uint64_t magnitude = 0;  // integers
    int bytes = 0;           // integers: the type's width, for hexadecimal
    double real = 0.0;
};

// Restores the Decimal invariant after its digits have changed. Trailing zeros go without touching
// the point, since DigitAt supplies them again, while each leading zero moves the point by one:
// "0050" with point 2 becomes "5" with point 0, still 0.5.
void TrimZeros(Decimal& value)
{
    while (!value.digits.empty() && value.digits.back() == '0')
        value.digits.pop_back();
    size_t leading = 0;
    while (leading < value.digits.size() && value.digits[leading] == '0')
        ++leading;
    value.digits.erase(0, leading);
    value.point -= static_cast<int>(leading);
    // Zero has one form, so later arithmetic on the point does not depend on where the zero came
    // from.
    if (value.digits.empty())
        value.point = 0;
}

// Keeps every digit, up to the 20 of the largest uint64_t, with no cut to a precision. The point
// is taken before trimming: 1200 gives "1200" with point 4, then "12" with point 4.
Decimal FromInteger(bool negative, uint64_t magnitude)
{
    Decimal value;
    value.negative = negative;
    value.digits = std::to_string(magnitude);
    value.point = static_cast<int>(value.digits.size());
    TrimZeros(value);
    return value;
}

// The value cut to `significant` digits.
Decimal FromReal(double real, int significant)
{
    Decimal value;
    value.negative = std::signbit(real);
    const double magnitude = std::fabs(real);
    // -0.0 ends here too, with `negative` set but no digits.
    if (magnitude == 0.0)
        return value;
    char text[64];
    // %e writes one digit before the decimal separator, so `significant - 1` after it gives
    // `significant` digits in total.
    std::snprintf(text, sizeof(text), "%.*e", significant - 1, magnitude);
    const char* e = std::strchr(text, 'e');
    // Collecting digits alone skips the separator, whichever character the C locale uses for it.
    for (const char* c = text; c < e; ++c)
    {
        if (*c >= '0' && *c <= '9')
            value.digits += *c;
    }
    // d.ddd * 10^e is 0.dddd * 10^(e+1), hence the one added. 1.05f prints as 1.050000e+00, which
    // gives point 1 and, after trimming, digits "105".
    value.point = std::atoi(e + 1) + 1;
    TrimZeros(value);
    return value;
}

// Rounds half away from zero, keeping `keep` digits from the start.
void RoundDigits(Decimal& value, int keep)
{
    // The first stored digit lies at least two places beyond the last place kept, so the value is
    // under half a unit. 0.009 with one decimal has point -2 and keep -1, and becomes zero.
    if (keep < 0)
    {
        value.digits.clear();
        value.point = 0;
        return;
    }
    // Nothing is cut off; missing places read as zeros through DigitAt.
    if (static_cast<size_t>(keep) >= value.digits.size())
        return;
    // In decimal digits the first dropped one settles a half-up decision by itself. The sign is
    // stored separately, so rounding the digits up means away from zero.
    const bool up = value.digits[static_cast<size_t>(keep)] >= '5';
    value.digits.resize(static_cast<size_t>(keep));
    if (up)
    {
        // The carry runs left over nines. 9.96 with one decimal has digits "996" and keep 2: the 6
        // rounds up, "99" turns into "00", and the carry leaves at the front.
        int i = keep - 1;
        for (; i >= 0; --i)
        {
            if (value.digits[static_cast<size_t>(i)] == '9')
            {
                value.digits[static_cast<size_t>(i)] = '0';
                continue;
            }
            ++value.digits[static_cast<size_t>(i)];
            break;
        }
        // The carry became a new first digit, so the number is ten times longer before the point:
        // "00" becomes "100" and point 1 becomes 2, which is 10.0. With keep 0 the loop does not
        // run and this alone applies, as when 0.05 rounds to 0.1.
        if (i < 0)
        {
            value.digits.insert(value.digits.begin(), '1');
            ++value.point;
        }
    }
    // Cutting and carrying can leave zeros at the end, or nothing but zeros.
    TrimZeros(value);
}

void RoundFraction(Decimal& value, int decimals)
{
    // The digits kept are those before the point plus the decimals: 12.345 with two decimals keeps
    // 2 + 2 = 4 digits. A negative point shortens this, as in 0.05 with one decimal, which keeps
    // -1 + 1 = 0.
    RoundDigits(value, value.point + decimals);
}

// Counts from the first nonzero digit, because a Decimal has no leading zeros.
void RoundSignificant(Decimal& value, int significant)
{
    RoundDigits(value, significant);
}

// Places outside the stored digits read as '0' on both sides. Negative indexes are the zeros after
// the point in a number such as 0.05, and indexes past the end are the trimmed trailing zeros.
char DigitAt(const Decimal& value, int index)
{
    return index >= 0 && static_cast<size_t>(index) < value.digits.size() ? value.digits[static_cast<size_t>(index)] : '0';
}

// Drops whatever lies after the point, so the value must be rounded first. A value below one has
// no digits here and is written as "0".
std::string IntegerPart(const Decimal& value, bool grouped)
{
    std::string text;
    for (int i = 0; i < value.point; ++i)
        text += DigitAt(value, i);
    if (text.empty())
        text.push_back('0');
    if (grouped)
    {
        // Commas go in from the right so that earlier positions stay valid: "1234567" gets one at
        // 4, then at 1, giving "1,234,567". Stopping at 0 keeps a three-digit number from starting
        // with a comma.
        for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3)
            text.insert(static_cast<size_t>(at), 1, ',');
    }
    return text;
}

// Gives exactly `decimals` digits, padded with zeros. For 0.05 (point -1) and two decimals it
// reads indexes -1 and 0, giving "05".
std::string FractionPart(const Decimal& value, int decimals)
{
    std::string text;
    for (int i = 0; i < decimals; ++i)
        text += DigitAt(value, value.point + i);
    return text;
}

std::string Sign(const Decimal& value)
{
    // A value that rounds to zero shows no sign.
    return value.negative && !value.IsZero() ? "-" : "";
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) about chains of
// string additions here once they are inlined.
std::string Fixed(Decimal value, int decimals, bool grouped)
{
    // Rounding has to come before Sign, since it may produce zero: -0.004 with two decimals is
    // "0.00", not "-0.00". `value` is a copy, so the caller's number keeps its digits.
    RoundFraction(value, decimals);
    std::string text = Sign(value);
    text += IntegerPart(value, grouped);
    if (decimals > 0)
    {
        text += '.';
        text += FractionPart(value, decimals);
    }
    return text;
}

// Writes the sign even for positive exponents and pads without cutting: 5 with 'E' and three
// digits is "E+005".
std::string Exponent(int exponent, char letter, int minDigits)
{
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(digits.size()) < minDigits)
        digits.insert(digits.begin(), '0');
    return std::string(1, letter) + (exponent < 0 ? "-" : "+") + digits;
}

// One digit stands before the point, so `decimals + 1` are kept. 1234.5 with two decimals keeps
// "123" and, with point 4, gets exponent 3: "1.23E+003".
std::string Scientific(Decimal value, int decimals, char letter, int exponentDigits, bool trim)
{
    RoundSignificant(value, decimals + 1);
    // Read after rounding, which can raise the point: 9.996 with two decimals becomes 10.0 and so
    // exponent 1. Zero has point 0, which would otherwise show as exponent -1.
    const int exponent = value.IsZero() ? 0 : value.point - 1;
    std::string mantissa(1, DigitAt(value, 0));
    std::string fraction;
    for (int i = 1; i <= decimals; ++i)
        fraction += DigitAt(value, i);
    if (trim)
    {
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
    }
    if (!fraction.empty())
    {
        mantissa += '.';
        mantissa += fraction;
    }
    std::string text = Sign(value);
    text += mantissa;
    text += Exponent(exponent, letter, exponentDigits);
    return text;
}

// Picks plain or exponent notation by size. With 7 digits, 1000000 has exponent 6 and stays plain,
// while 10000000 has exponent 7 and becomes "1E+07"; at the small end 0.0001 stays plain and
// 0.00001 becomes "1E-05".
std::string General(Decimal value, int significant, char letter)
{
    RoundSignificant(value, significant);
    if (value.IsZero())
        return "0";
    const int exponent = value.point - 1;
    if (exponent > -5 && exponent < significant)
    {
        // Shows just the digits there are: "12345" with point 2 has three decimals, "5" with point
        // -1 has two, and "12" with point 4 has none.
        const int decimals = std::max(0, static_cast<int>(value.digits.size()) - value.point);
        std::string text = Sign(value);
        text += IntegerPart(value, false);
        if (decimals > 0)
        {
            text += '.';
            text += FractionPart(value, decimals);
        }
        return text;
    }
    // Asking for one decimal fewer than there are digits keeps them all, so this second rounding
    // changes nothing. Letters other than 'g', such as the 'R' of round-trip formatting, give an
    // upper-case E.
    return Scientific(value, static_cast<int>(value.digits.size()) - 1, letter == 'g' ? 'e' : 'E', 2, true);
}

// `significant` matters for floating-point values alone; integers keep all of their digits.
Decimal ToDecimal(const Number& number, int significant)
{
    if (number.isInteger)
        return FromInteger(number.negative, number.magnitude);
    return FromReal(number.real, significant);
}

int DefaultPrecision(const Number& number)
{
    return number.isSingle ? kSinglePrecision : kDoublePrecision;
}

// `precision` is -1 when the format gave none. The letter keeps its case because X, E and G write
// their own letters in the case that was asked for.
bool StandardFormat(const Number& number, char letter, int precision, std::string& out)
{
    const char upper = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
    // NaN and the infinities have no digits, so they are named here before any conversion. D and X
    // refuse them as they refuse other floating-point values.
    if (number.isFloat && (std::isnan(number.real) || std::isinf(number.real)))
    {
        if (upper == 'D' || upper == 'X')
            return false;
        out = std::isnan(number.real) ? "NaN" : number.real < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    const int digits = DefaultPrecision(number);
    switch (upper)
    {
        case 'D':
        {
            if (!number.isInteger)
                return false;
            std::string text = std::to_string(number.magnitude);
            // The precision counts digits without the sign: -5 with D3 is "-005".
            while (precision > 0 && static_cast<int>(text.size()) < precision)
                text.insert(text.begin(), '0');
            out.clear();
            if (number.negative && number.magnitude != 0)
                out += '-';
            out += text;
            return true;
        }
        case 'X':
        {
            if (!number.isInteger)
                return false;
            // Rebuilds the two's complement pattern from sign and magnitude, then cuts it to the
            // type's width. An sbyte -1 becomes 64 set bits and then FF. Eight-byte types skip the
            // mask, since shifting by 64 is undefined.
            uint64_t bits = number.negative ? ~number.magnitude + 1 : number.magnitude;
            if (number.bytes < 8)
                bits &= (uint64_t(1) << (number.bytes * 8)) - 1;
            char text[32];
            std::snprintf(text, sizeof(text), letter == 'x' ? "%llx" : "%llX", static_cast<unsigned long long>(bits));
            out = text;
            while (precision > 0 && static_cast<int>(out.size()) < precision)
                out.insert(out.begin(), '0');
            return true;
        }
        case 'F':
            out = Fixed(ToDecimal(number, digits), precision >= 0 ? precision : 2, false);
            return true;
        case 'N':
            out = Fixed(ToDecimal(number, digits), precision >= 0 ? precision : 2, true);
            return true;
        case 'P':
        {
            Decimal value = ToDecimal(number, digits);
            // Moving the point by two multiplies by 100 without floating-point error: 0.1234 goes
            // from point 0 to 2 and prints "12.34 %". Zero must keep point 0.
            if (!value.IsZero())
                value.point += 2;
            out = Fixed(value, precision >= 0 ? precision : 2, true) + " %";
            return true;
        }
        case 'C':
        {
            Decimal value = ToDecimal(number, digits);
            const bool negative = value.negative;
            value.negative = false;
            const std::string amount = Fixed(value, precision >= 0 ? precision : 2, true);
            // The amount is formatted without a sign and then searched for a nonzero digit, so
            // -0.001, which prints as 0.00, gets no parentheses. -1234.5 does, around the currency
            // sign and "1,234.50".
            const bool showsSign = negative && amount.find_first_not_of("0.,") != std::string::npos;
            out = showsSign ? "(\u00a4" : "\u00a4";
            out += amount;
            if (showsSign)
                out += ')';
            return true;
        }
        case 'E':
            out = Scientific(ToDecimal(number, digits), precision >= 0 ? precision : 6, letter, 3, false);
            return true;
        case 'G':
            // Without a precision an integer prints all its digits and does not switch to exponent
            // notation, as General would for a long one. G0 counts as no precision.
            if (number.isInteger && precision <= 0)
            {
                out.clear();
                if (number.negative && number.magnitude != 0)
                    out += '-';
                out += std::to_string(number.magnitude);
                return true;
            }
            // A precision above the type's own asks FromReal for more digits, so G9 on a float
            // shows nine. A smaller one still starts from the type's digits and is rounded down to
            // size in General.
            out = General(ToDecimal(number, std::max(precision, digits)), precision > 0 ? precision : digits, letter);
            return true;
        case 'R':
        {
            if (!number.isFloat)
                return false;
            // The shortest of the type's digits and two more that reads back.
            const int more = number.isSingle ? 9 : 17;
            // Tries the shorter form first and reads it back. 0.1 survives at 15 digits and stays
            // "0.1"; a third does not and is written again with 17 as 0.33333333333333331. A float
            // is compared as a float, since its text read as a double would usually differ.
            out = General(FromReal(number.real, digits), digits, 'R');
            const double back = std::strtod(out.c_str(), nullptr);
            const bool same = number.isSingle ? static_cast<float>(back) == static_cast<float>(number.real) : back == number.real;
            if (!same)
                out = General(FromReal(number.real, more), more, 'R');
            return true;
        }
        default:
            return false;
    }
}

// Sections: positive;negative;zero. Escaped and quoted semicolons stay in
// their section.
std::vector<std::string> SplitFormatSections(const std::string& format)
{
    // Starting with one section means sections[0] exists even for an empty format.
    std::vector<std::string> sections(1);
    for (size_t i = 0; i < format.size(); ++i)
    {
        const char c = format[i];
        // The backslash is copied along with its character, because ScanPlaceholders and the
        // writing loop handle the escape again later.
        if (c == '\\' && i + 1 < format.size())
        {
            sections.back() += c;
            sections.back() += format[++i];
            continue;
        }
        if (c == '\'' || c == '"')
        {
            // A quoted run is copied with its quotes; without a closing quote it reaches to the
            // end of the format.
            const size_t end = format.find(c, i + 1);
            const size_t stop = end == std::string::npos ? format.size() : end + 1;
            sections.back() += format.substr(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == ';')
        {
            // Empty sections are kept, so "0;;z" has three. CustomFormat treats an empty one as
            // not given.
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// What a pattern's placeholders ask for. In the integer part a hash after
// the first zero pads like a zero.
struct PatternPlaceholders
{
    // Fewest integer digits to write: "#,##0.00" gives 1 here, 2 fraction zeros, no fraction
    // hashes and grouping.
    int integerZeros = 0;
    // Decimals that show even when zero; those from `fractionHashes` come on top and lose their
    // trailing zeros.
    int fractionZeros = 0;
    int fractionHashes = 0;
    bool grouped = false;
    bool percent = false;
    bool seenDigit = false;
};

// Counts before anything is written, because rounding and padding need the totals. Escapes and
// quotes must be skipped as the loop in CustomFormat skips them, or literal text would change the
// counts.
PatternPlaceholders ScanPlaceholders(const std::string& pattern)
{
    PatternPlaceholders p;
    bool inFraction = false;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        const char c = pattern[i];
        if (c == '\\')
        {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"')
        {
            const size_t end = pattern.find(c, i + 1);
            i = end == std::string::npos ? pattern.size() : end;
            continue;
        }
        if (c == '0' || c == '#')
        {
            p.seenDigit = true;
            if (inFraction)
                (c == '0' ? p.fractionZeros : p.fractionHashes)++;
            else if (c == '0' || p.integerZeros > 0)
                ++p.integerZeros;
        }
        else if (c == '.')
        {
            inFraction = true;
        }
        else if (c == ',' && p.seenDigit && !inFraction)
        {
            // A comma ahead of the first digit placeholder or after the point does not turn
            // grouping on.
            p.grouped = true;
        }
        else if (c == '%')
        {
            p.percent = true;
        }
    }
    return p;
}

// "#,##0.00", "0.#", "0%", with literals, quotes, escapes and sections.
bool CustomFormat(const Number& number, const std::string& format, std::string& out)
{
    const std::vector<std::string> sections = SplitFormatSections(format);
    Decimal value = ToDecimal(number, DefaultPrecision(number));
    std::string pattern = sections[0];
    bool explicitNegative = false;
    // A negative section brings its own marks, so the minus is left out later: -5 with "0;(0)" is
    // "(5)".
    if (value.negative && sections.size() > 1 && !sections[1].empty())
    {
        pattern = sections[1];
        explicitNegative = true;
    }

    const PatternPlaceholders placeholders = ScanPlaceholders(pattern);
    const int integerZeros = placeholders.integerZeros;
    const int fractionZeros = placeholders.fractionZeros;
    const int fractionHashes = placeholders.fractionHashes;
    const bool grouped = placeholders.grouped;
    const bool percent = placeholders.percent;
    const bool seenDigit = placeholders.seenDigit;
    // Percent comes before rounding, so that the digits asked for are those of the percentage:
    // 0.125 with "0%" becomes 12.5 and then "13%".
    if (percent && !value.IsZero())
        value.point += 2;
    // Rounding comes before the test for zero, so a small value that rounds away also takes the
    // zero section.
    RoundFraction(value, fractionZeros + fractionHashes);
    if (value.IsZero() && sections.size() > 2 && !sections[2].empty())
    {
        // The zero section is laid out like any other with the value zero.
        Number zero;
        zero.isInteger = true;
        // The section holds no free semicolon any more, so the inner call sees a single section
        // and goes no deeper.
        return CustomFormat(zero, sections[2], out);
    }

    // Unlike IntegerPart this stays empty below one, so 0.5 with "#.##" prints ".5". A zero
    // placeholder then pads it.
    std::string integer;
    for (int i = 0; i < value.point; ++i)
        integer += DigitAt(value, i);
    while (static_cast<int>(integer.size()) < integerZeros)
        integer.insert(integer.begin(), '0');
    // Grouping follows padding, so padding zeros are grouped as well: 7 with "0,000" is "0,007".
    if (grouped)
    {
        for (int at = static_cast<int>(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(static_cast<size_t>(at), 1, ',');
    }
    std::string fraction = FractionPart(value, fractionZeros + fractionHashes);
    // Trailing zeros come off down to the required decimals: 1.5 with "0.0##" goes from "500" to
    // "5".
    while (static_cast<int>(fraction.size()) > fractionZeros && fraction.back() == '0')
        fraction.pop_back();

    std::string text;
    // The minus stands before any literal text of the pattern, so -5 with "x0" is "-x5".
    if (value.negative && !value.IsZero() && !explicitNegative)
        text += '-';
    bool integerWritten = false;
    bool fractionWritten = false;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size())
        {
            text += pattern[++i];
            continue;
        }
        if (c == '\'' || c == '"')
        {
            const size_t end = pattern.find(c, i + 1);
            const size_t stop = end == std::string::npos ? pattern.size() : end;
            text += pattern.substr(i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        // The whole integer part goes out at the first placeholder, and the fraction at the point,
        // so further placeholders write nothing. Commas before the point vanish; one after it is
        // ordinary text.
        if (c == '0' || c == '#' || (c == ',' && !fractionWritten))
        {
            if (c == ',' && !integerWritten)
                continue;
            if (!integerWritten && (c == '0' || c == '#'))
            {
                text += integer;
                integerWritten = true;
            }
            continue;
        }
        if (c == '.')
        {
            // A pattern that begins with the point still shows the integer digits: 12.5 with ".00"
            // is "12.50".
            if (!integerWritten)
            {
                text += integer;
                integerWritten = true;
            }
            // The point belongs to the fraction, so 3 with "0.#" prints "3" without one.
            if (!fraction.empty())
                text += "." + fraction;
            fractionWritten = true;
            continue;
        }
        text += c;
    }
    if (!integerWritten && seenDigit)
        text += integer;
    out = text;
    return true;
}

// Reads the value with memcpy at its own width, so the pointer needs no particular alignment.
// FormatNumber handles bool, char and kNone before calling, so the default case gets none of
// those.
Number Classify(PrimitiveKind kind, const void* value)
{
    Number number;
    auto fromSigned = [&](int64_t x, int bytes) {
        number.isInteger = true;
        number.negative = x < 0;
        // Negates in unsigned arithmetic, because the smallest int64_t has no positive
        // counterpart; it yields 2^63 here.
        number.magnitude = x < 0 ? ~static_cast<uint64_t>(x) + 1 : static_cast<uint64_t>(x);
        number.bytes = bytes;
    };
    auto fromUnsigned = [&](uint64_t x, int bytes) {
        number.isInteger = true;
        number.magnitude = x;
        number.bytes = bytes;
    };
    switch (kind)
    {
        case PrimitiveKind::kSByte: { int8_t x; std::memcpy(&x, value, 1); fromSigned(x, 1); break; }
        case PrimitiveKind::kByte: { uint8_t x; std::memcpy(&x, value, 1); fromUnsigned(x, 1); break; }
        case PrimitiveKind::kInt16: { int16_t x; std::memcpy(&x, value, 2); fromSigned(x, 2); break; }
        case PrimitiveKind::kUInt16: { uint16_t x; std::memcpy(&x, value, 2); fromUnsigned(x, 2); break; }
        case PrimitiveKind::kInt32: { int32_t x; std::memcpy(&x, value, 4); fromSigned(x, 4); break; }
        case PrimitiveKind::kUInt32: { uint32_t x; std::memcpy(&x, value, 4); fromUnsigned(x, 4); break; }
        // Native integers are read as eight bytes.
        case PrimitiveKind::kInt64:
        case PrimitiveKind::kIntPtr: { int64_t x; std::memcpy(&x, value, 8); fromSigned(x, 8); break; }
        case PrimitiveKind::kUInt64:
        case PrimitiveKind::kUIntPtr: { uint64_t x; std::memcpy(&x, value, 8); fromUnsigned(x, 8); break; }
        case PrimitiveKind::kSingle:
        {
            float x;
            std::memcpy(&x, value, 4);
            number.isFloat = true;
            number.isSingle = true;
            number.real = x;
            break;
        }
        case PrimitiveKind::kDouble:
        {
            double x;
            std::memcpy(&x, value, 8);
            number.isFloat = true;
            number.real = x;
            break;
        }
        default: break;
    }
    return number;
}
}

// `value` points at the primitive's bytes, not at an object around them.
bool FormatNumber(PrimitiveKind kind, const void* value, const std::string& format, std::string& out)
{
    if (kind == PrimitiveKind::kBoolean)
    {
        if (!format.empty())
            return false;
        out = *static_cast<const uint8_t*>(value) != 0 ? "True" : "False";
        return true;
    }
    if (kind == PrimitiveKind::kChar)
    {
        if (!format.empty())
            return false;
        char16_t unit;
        std::memcpy(&unit, value, sizeof(unit));
        char text[kUTF8BytesPerUTF16Unit];
        size_t length = 0;
        UTF16ToUTF8(&unit, 1, text, length);
        out.assign(text, length);
        return true;
    }
    if (kind == PrimitiveKind::kNone)
        return false;
    const Number number = Classify(kind, value);
    if (format.empty())
        return StandardFormat(number, 'G', -1, out);
    const char letter = format[0];
    const bool isLetter = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
    // "F2" and "D10" are standard formats; "F100" is too long and "0.00" does not begin with a
    // letter, so both are read as patterns. The loop below also turns "Fx" into a pattern.
    bool standard = isLetter && format.size() <= 3;
    int precision = -1;
    for (size_t i = 1; standard && i < format.size(); ++i)
        standard = format[i] >= '0' && format[i] <= '9';
    if (standard && format.size() > 1)
        precision = std::atoi(format.c_str() + 1);
    if (standard)
        return StandardFormat(number, letter, precision, out);
    return CustomFormat(number, format, out);
}
}

/*
 * Checks and converts numbers in C-locale text, where the whole text must match and nothing may
 * trail. Leading blanks and one sign are removed first. ParseMagnitude then takes infinity, NaN
 * with an optional bracketed tag, or a decimal or 0x-prefixed hex mantissa with an optional
 * exponent. ScanMantissaAndExponent checks that syntax and works out an order of magnitude.
 * std::from_chars does the conversion, and when it reports out of range, that order chooses
 * between infinity and zero. IsCLocaleInteger checks only the form of the text, never whether the
 * value fits a type.
 */
#include "CLocaleNumber.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace Kestrel {

namespace {

// Exponent digits beyond this cannot change the result's range class; saturating keeps
// the arithmetic defined for exponents of any length.
constexpr long kExponentLimit = 1000000;

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsNanChar(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() < lowerWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowerWord.size(); ++i) {
        if (ToLowerAscii(text[i]) != lowerWord[i]) {
            return false;
        }
    }
    return true;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    return text.size() == lowerWord.size() && StartsWithIgnoringCase(text, lowerWord);
}

// Leading blanks and one optional sign, as both strtol and strtod accept them.
std::string_view SkipBlanksAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && IsCLocaleBlank(text[i])) {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return text.substr(i);
}

// Checks digits [. digits] [exponent] over the whole text. On success, order receives the
// position of the leading non-zero digit counted in exponent units (digitWeight per digit)
// plus the exponent: positive for huge magnitudes, negative for tiny ones.
bool ScanMantissaAndExponent(std::string_view text, bool hex, long& order) {
    // Hex mantissas count each digit as four binary places, because their 'p' exponent is a power
    // of two, while decimal digits count as one place against an 'e' exponent.
    const auto isDigit = hex ? IsHexDigit : IsDecimalDigit;
    const long digitWeight = hex ? 4 : 1;
    const char exponentMark = hex ? 'p' : 'e';

    std::size_t i = 0;
    long digits = 0;
    long integerDigits = 0;   // integer-part digits after the leading zeros
    long leadingFraction = 0; // zeros after the point before the first non-zero digit
    bool nonZeroSeen = false;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        nonZeroSeen = nonZeroSeen || text[i] != '0';
        // Zeros before the first non-zero digit do not count, so "007.5" gives 1 integer digit.
        if (nonZeroSeen && integerDigits < kExponentLimit) {
            ++integerDigits;
        }
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) {
            if (!nonZeroSeen && text[i] == '0' && leadingFraction < kExponentLimit) {
                ++leadingFraction;
            }
            nonZeroSeen = nonZeroSeen || text[i] != '0';
        }
    }
    if (digits == 0) {
        return false;
    }

    long exponent = 0;
    if (i < text.size() && ToLowerAscii(text[i]) == exponentMark) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        const std::size_t firstDigit = i;
        for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
            // Digits after the limit are still consumed but no longer added, so the exponent stays
            // below eleven times the limit and never overflows.
            if (exponent < kExponentLimit) {
                exponent = exponent * 10 + (text[i] - '0');
            }
        }
        // A mark with no digits, as in "1e" or "1e+", rejects the whole text.
        if (i == firstDigit) {
            return false;
        }
        exponent = negative ? -exponent : exponent;
    }
    if (i != text.size()) {
        return false;
    }
    // "123.4e5" gives 3 + 5 = 8, "0.001" gives -2, and hex "1p10" gives 4 * 1 + 10 = 14. Only the
    // sign of the order is used, when from_chars reports out of range.
    order = digitWeight * (integerDigits > 0 ? integerDigits : -leadingFraction) + exponent;
    return true;
}

bool ParseMagnitude(std::string_view text, double& magnitude) {
    if (EqualsIgnoringCase(text, "inf") || EqualsIgnoringCase(text, "infinity")) {
        magnitude = std::numeric_limits<double>::infinity();
        return true;
    }
    // "nan" may be followed only by a bracketed run of letters, digits and underscores, and
    // "nan()" is accepted.
    if (StartsWithIgnoringCase(text, "nan")) {
        const std::string_view rest = text.substr(3);
        if (!rest.empty()) {
            if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') {
                return false;
            }
            for (char c : rest.substr(1, rest.size() - 2)) {
                if (!IsNanChar(c)) {
                    return false;
                }
            }
        }
        magnitude = std::numeric_limits<double>::quiet_NaN();
        return true;
    }

    // The 0x prefix is removed here because from_chars in hex format does not accept it.
    const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string_view body = hex ? text.substr(2) : text;
    long order = 0;
    if (!ScanMantissaAndExponent(body, hex, order)) {
        return false;
    }
    double parsed = 0.0;
    const auto result = std::from_chars(body.data(), body.data() + body.size(), parsed,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // "1e400" has order 401 and becomes infinity, while "1e-400" has order -399 and becomes
        // zero.
        parsed = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != body.data() + body.size()) {
        return false;
    }
    magnitude = parsed;
    return true;
}

} // namespace

// "+12" passes, but "-", "" and "12 " fail. Any number of digits is accepted.
bool IsCLocaleInteger(std::string_view text) {
    bool negative = false;
    const std::string_view digits = SkipBlanksAndSign(text, negative);
    if (digits.empty()) {
        return false;
    }
    for (char c : digits) {
        if (!IsDecimalDigit(c)) {
            return false;
        }
    }
    return true;
}

bool ParseCLocaleDouble(std::string_view text, double& value) {
    bool negative = false;
    double magnitude = 0.0;
    if (!ParseMagnitude(SkipBlanksAndSign(text, negative), magnitude)) {
        return false;
    }
    // The sign is applied after parsing, so "-inf" gives negative infinity and "-0" gives negative
    // zero.
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace Kestrel

// Number texts read exactly as strtol (base 10) and strtod read them in the "C" locale,
// whatever locale the host process has set. A simulator may switch to a locale with a
// decimal comma; parameter values must still read the same on every build.
#pragma once

#include <string_view>

namespace Kestrel {

// The blanks of the "C" locale's isspace: space, tab, line feed, vertical tab, form feed,
// carriage return.
inline bool IsCLocaleBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when the whole text is a base-10 integer as strtol reads it: optional leading blanks,
// an optional sign, one or more digits, nothing after them. Magnitude is not limited.
bool IsCLocaleInteger(std::string_view text);

// True when the whole text is a number as strtod reads it (decimal or hexadecimal with
// optional exponent, INF, INFINITY, NAN, NAN(chars), ignoring case); value then receives the
// correctly rounded number, +-HUGE_VAL on overflow and a signed zero on underflow.
// On false, value is untouched.
bool ParseCLocaleDouble(std::string_view text, double& value);

} // namespace Kestrel

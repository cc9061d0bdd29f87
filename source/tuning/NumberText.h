#pragma once

#include <cstddef>
#include <string_view>

namespace vesk
{

// Number reading for tuning texts and the saved state, fixed to the "C" locale: a host may set a
// decimal-comma locale for the process, under which the standard readers stop at the ".".
// Each reads like strtod / strtoll (base 10) from a copy of the text: leading whitespace and a
// sign are skipped, any text after the number is ignored. A text with no digits at its start,
// or a non-finite value, is unreadable (false, value untouched). consumed, when given,
// receives the count of characters read.
bool readLeadingDouble (std::string_view text, double& value, std::size_t* consumed = nullptr);
bool readLeadingInteger (std::string_view text, long long& value);

// The leading number of a text as the framework's reader takes it, without that reader's integer
// overflow on an exponent of many digits: no number reads as 0 (so does hexadecimal), a value
// beyond double's range as an infinity; "nan" and "inf" read as themselves.
double readNumberOrZero (std::string_view text);

} // namespace vesk

// Texts as a terminal may show them: what a user typed comes back in messages,
// and a terminal would act on the control characters in it.
#pragma once

#include <string>
#include <string_view>

namespace MirtaboCli {

// text with every byte that a terminal would act on, or that is no part of
// well-formed UTF-8, written as an escape of the shell's $'...' quoting: \a \b
// \t \n \v \f \r \e, the backslash as \\, any other such byte as \xHH. Escaped
// are the control characters U+0000 to U+001F, U+007F and U+0080 to U+009F,
// the line and paragraph separators U+2028 and U+2029, and the marks and
// embeddings that turn the direction of the text (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), each byte of their sequence. Every other
// character stays as it is.
std::string maskiert(std::string_view text);

}  // namespace MirtaboCli

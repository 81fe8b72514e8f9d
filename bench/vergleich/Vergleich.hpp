// What the peer programs share: their command line, mirtabo-cli's, and its
// four lines.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace Vergleich {

// RADIKAND NACHKOMMASTELLEN in decimal digits; false, after a usage line on
// standard error, for anything else.
bool aufruf(int argc, char** argv, const char* name, unsigned long& nachkommastellen);

// The digits (without leading zeros, "0" for zero) as a line with a comma
// before the last `stellen` of them, leading zeros filling in so that one
// digit stands before it.
void zeile(std::FILE* aus, std::string_view ziffern, unsigned long stellen);

// Flushes standard output; 0, or 1 after the reason on standard error.
int ende(const char* name);

}  // namespace Vergleich

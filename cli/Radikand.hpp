// Where the radicand comes from: the argument itself, or, for the numbers of
// millions of digits that no argument can hold (Linux takes 128 KiB at most),
// a file or standard input.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace MirtaboCli {

// A file or standard input that could not be read, with the system's reason.
class Lesefehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The radicand text that the argument names: for "@DATEI" the content of that
// file, for "-" the content of standard input, for anything else the argument.
// Around a number read, blanks and tabs and one final line break (LF or CR LF)
// are dropped; the rest is the text the run reads, and one that is then empty
// raises the conversion error naming ''.
std::string radikandAus(std::string_view argument);

}  // namespace MirtaboCli

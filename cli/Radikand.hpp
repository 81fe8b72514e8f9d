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

// The radicand text that the argument names: for "@DATEI" the number in that
// file, for "-" the number on standard input, for anything else the argument.
// A number read is checked as it is read, so that a source without end (such
// as /dev/zero) ends at its first wrong character: a UTF-8 byte-order mark at
// its start is skipped, blanks and tabs around the digits and one final line
// break (LF or CR LF) are dropped, and the first character anywhere else
// raises the conversion error naming it; no digits raise it naming ''.
std::string radikandAus(std::string_view argument);

}  // namespace MirtaboCli

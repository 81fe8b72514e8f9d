// Writing to a stream so that a lost byte never goes unnoticed.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace MirtaboCli {

// Pieces written one after another, the first failure kept.
class Strom {
public:
    explicit Strom(std::FILE* ziel) noexcept : ziel_(ziel) {}
    // Writes s, unless an earlier piece failed.
    void schreibe(std::string_view s) noexcept;
    // Flushes the stream. Returns an empty text when every byte went out,
    // otherwise the system's reason for the first failure.
    std::string ende();

private:
    std::FILE* ziel_;
    bool gut_ = true;
    int grund_ = 0;
};

// Writes all of s to the descriptor fd, again after an interrupted or a
// partial write. False on the first failure, errno telling why (0 when the
// descriptor took nothing).
bool schreibeGanz(int fd, std::string_view s) noexcept;

// The system's text for the error number `fehler`; for 0, that of EIO, as a
// failure that set no error number still lost its data.
std::string systemgrund(int fehler);

// Writes every piece to `ziel` and flushes it. Returns an empty text on
// success, otherwise the system's reason for the first failure.
std::string schreibe(std::FILE* ziel, std::initializer_list<std::string_view> stuecke);

}  // namespace MirtaboCli

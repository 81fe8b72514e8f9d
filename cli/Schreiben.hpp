// Writing to a stream so that a lost byte never goes unnoticed.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace MirtaboCli {

// Writes every piece to `ziel` and flushes it. Returns an empty text on
// success, otherwise the system's reason for the first failure.
std::string schreibe(std::FILE* ziel, std::initializer_list<std::string_view> stuecke);

}  // namespace MirtaboCli

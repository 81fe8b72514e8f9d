#include "Schreiben.hpp"

#include <cerrno>
#include <cstring>

namespace MirtaboCli {

std::string schreibe(std::FILE* ziel, std::initializer_list<std::string_view> stuecke) {
    errno = 0;
    bool gut = true;
    // Megabytes of digits go straight through stdio's buffer, without a copy.
    for (const std::string_view s : stuecke)
        if (gut) gut = std::fwrite(s.data(), 1, s.size(), ziel) == s.size();
    // A full disk or a closed descriptor often shows only when the buffer goes.
    if (gut) gut = std::fflush(ziel) == 0;
    if (gut) return {};
    return std::strerror(errno != 0 ? errno : EIO);
}

}  // namespace MirtaboCli

#include "Schreiben.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace MirtaboCli {

std::string systemgrund(int fehler) { return std::strerror(fehler != 0 ? fehler : EIO); }

namespace {

// From this size on, a piece goes to the descriptor in one system call, after
// what stdio holds; stdio would first fill its buffer of 4 KiB from it and
// write that in a call of its own, and 300 MB of digits took a fifth longer
// so (two calls a piece, and the page cache fed in smaller stretches).
constexpr std::size_t kDirekt = std::size_t{64} << 10;

}  // namespace

bool schreibeGanz(int fd, std::string_view s) noexcept {
    while (!s.empty()) {
        errno = 0;
        const ssize_t n = ::write(fd, s.data(), s.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void Strom::schreibe(std::string_view s) noexcept {
    if (!gut_) return;
    errno = 0;
    if (s.size() < kDirekt)
        gut_ = std::fwrite(s.data(), 1, s.size(), ziel_) == s.size();
    else
        gut_ = std::fflush(ziel_) == 0 && schreibeGanz(fileno(ziel_), s);
    if (!gut_) grund_ = errno;
}

std::string Strom::ende() {
    // A full disk or a closed descriptor often shows only when the buffer goes.
    if (gut_) {
        errno = 0;
        gut_ = std::fflush(ziel_) == 0;
        if (!gut_) grund_ = errno;
    }
    if (gut_) return {};
    return systemgrund(grund_);
}

std::string schreibe(std::FILE* ziel, std::initializer_list<std::string_view> stuecke) {
    Strom strom(ziel);
    for (const std::string_view s : stuecke) strom.schreibe(s);
    return strom.ende();
}

}  // namespace MirtaboCli

#include "Schreiben.hpp"

#include <cerrno>
#include <cstring>

namespace MirtaboCli {

std::string systemgrund(int fehler) { return std::strerror(fehler != 0 ? fehler : EIO); }

void Strom::schreibe(std::string_view s) noexcept {
    if (!gut_) return;
    errno = 0;
    // Megabytes of digits go straight through stdio's buffer, without a copy.
    gut_ = std::fwrite(s.data(), 1, s.size(), ziel_) == s.size();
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

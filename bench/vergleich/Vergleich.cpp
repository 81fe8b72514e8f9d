/*
 * Checks a peer's two arguments before it computes, places the comma in a finished digit string by
 * counting from its right end, and turns a failed write to standard output into the exit status.
 */
#include "Vergleich.hpp"

#include <cerrno>
#include <cstdlib>

namespace Vergleich {
namespace {

bool nurZiffern(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool aufruf(int argc, char** argv, const char* name, unsigned long& nachkommastellen) {
    // strtoul would skip spaces and take a sign, so the first character must be a digit.
    bool gut = argc == 3 && nurZiffern(argv[1]) && *argv[2] >= '0' && *argv[2] <= '9';
    if (gut) {
        char* ende = nullptr;
        errno = 0;
        nachkommastellen = std::strtoul(argv[2], &ende, 10);
        gut = errno == 0 && *ende == '\0' && nachkommastellen <= 0xFFFFFFFFul;
    }
    if (!gut) std::fprintf(stderr, "Aufruf: %s RADIKAND NACHKOMMASTELLEN (Dezimalziffern)\n", name);
    return gut;
}

void zeile(std::FILE* aus, std::string_view ziffern, unsigned long stellen) {
    const std::size_t n = ziffern.size();
    if (n > stellen) {
        std::fwrite(ziffern.data(), 1, n - stellen, aus);
        std::fputc(',', aus);
        std::fwrite(ziffern.data() + (n - stellen), 1, stellen, aus);
    } else {
        // With three places, "14" becomes 0,014 and "141" becomes 0,141.
        std::fputs("0,", aus);
        for (std::size_t i = n; i < stellen; ++i) std::fputc('0', aus);
        std::fwrite(ziffern.data(), 1, n, aus);
    }
    std::fputc('\n', aus);
}

int ende(const char* name) {
    // ferror also catches a write that failed before this flush.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror(name);
        return 1;
    }
    return 0;
}

}  // namespace Vergleich

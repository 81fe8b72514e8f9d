// gmp-wurzel RADIKAND NACHKOMMASTELLEN: mirtabo-cli's four lines computed by
// GMP, a peer for bench/compare. W = floor(sqrt(N * 100^NK)) by mpz_sqrt, its
// square by mpz_mul, both as decimal text by mpz_get_str; the root line is W
// with a comma before its last NK digits, the check line W^2 with one before
// its last 2 NK digits.
#include <gmp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool nurZiffern(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool nachkommastellen(const char* text, unsigned long& nk) {
    if (*text < '0' || *text > '9') return false;
    char* ende = nullptr;
    errno = 0;
    nk = std::strtoul(text, &ende, 10);
    return errno == 0 && *ende == '\0' && nk <= 0xFFFFFFFFul;
}

// The decimal text of z with a comma before its last `stellen` digits, leading
// zeros filling in so that one digit stands before the comma.
void zeileMitKomma(std::FILE* aus, const mpz_t z, unsigned long stellen) {
    char* ziffern = mpz_get_str(nullptr, 10, z);
    const std::size_t n = std::strlen(ziffern);
    if (n > stellen) {
        std::fwrite(ziffern, 1, n - stellen, aus);
        std::fputc(',', aus);
        std::fwrite(ziffern + (n - stellen), 1, stellen, aus);
    } else {
        std::fputs("0,", aus);
        for (std::size_t i = n; i < stellen; ++i) std::fputc('0', aus);
        std::fwrite(ziffern, 1, n, aus);
    }
    std::fputc('\n', aus);
    void (*freigabe)(void*, std::size_t);
    mp_get_memory_functions(nullptr, nullptr, &freigabe);
    freigabe(ziffern, n + 1);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long nk = 0;
    if (argc != 3 || !nurZiffern(argv[1]) || !nachkommastellen(argv[2], nk)) {
        std::fputs("Aufruf: gmp-wurzel RADIKAND NACHKOMMASTELLEN (Dezimalziffern)\n", stderr);
        return 2;
    }
    mpz_t n, w, k;
    mpz_inits(n, w, k, nullptr);
    if (argv[1][0] != '\0') mpz_set_str(n, argv[1], 10);
    mpz_ui_pow_ui(w, 100, nk);
    mpz_mul(n, n, w);
    mpz_sqrt(w, n);
    mpz_mul(k, w, w);

    std::fputs("Wurzel=\n", stdout);
    zeileMitKomma(stdout, w, nk);
    std::fputs("Kontrolle=\n", stdout);
    zeileMitKomma(stdout, k, 2 * nk);
    mpz_clears(n, w, k, nullptr);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("gmp-wurzel");
        return 1;
    }
    return 0;
}

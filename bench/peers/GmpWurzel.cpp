// gmp-wurzel RADIKAND NACHKOMMASTELLEN: mirtabo-cli's four lines computed by
// GMP, a peer for bench/compare. W = floor(sqrt(N * 100^NK)) by mpz_sqrt, its
// square by mpz_mul, both as decimal text by mpz_get_str.
#include "Peer.hpp"

#include <gmp.h>

#include <cstring>

namespace {

void zeile(const mpz_t z, unsigned long stellen) {
    char* ziffern = mpz_get_str(nullptr, 10, z);
    const std::size_t n = std::strlen(ziffern);
    Peer::zeile(stdout, {ziffern, n}, stellen);
    void (*freigabe)(void*, std::size_t);
    mp_get_memory_functions(nullptr, nullptr, &freigabe);
    freigabe(ziffern, n + 1);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long nk = 0;
    if (!Peer::aufruf(argc, argv, "gmp-wurzel", nk)) return 2;
    mpz_t n, w, k;
    mpz_inits(n, w, k, nullptr);
    if (argv[1][0] != '\0') mpz_set_str(n, argv[1], 10);
    mpz_ui_pow_ui(w, 100, nk);
    mpz_mul(n, n, w);
    mpz_sqrt(w, n);
    mpz_mul(k, w, w);

    std::fputs("Wurzel=\n", stdout);
    zeile(w, nk);
    std::fputs("Kontrolle=\n", stdout);
    zeile(k, 2 * nk);
    mpz_clears(n, w, k, nullptr);
    return Peer::ende("gmp-wurzel");
}

// gmp-wurzel RADIKAND NACHKOMMASTELLEN: mirtabo-cli's four lines computed by
// GMP, a peer for bench/compare: the oracle of the tests (tests/orakel),
// W = floor(sqrt(N * 100^NK)) by mpz_sqrt, its square by mpz_mul, both as
// decimal text by mpz_get_str.
#include "Orakel.hpp"
#include "Vergleich.hpp"

int main(int argc, char** argv) {
    unsigned long nk = 0;
    if (!Vergleich::aufruf(argc, argv, "gmp-wurzel", nk)) return 2;
    for (const std::string& zeile : Orakel::vierZeilen(argv[1], nk)) {
        std::fwrite(zeile.data(), 1, zeile.size(), stdout);
        std::fputc('\n', stdout);
    }
    return Vergleich::ende("gmp-wurzel");
}

// flint-wurzel RADIKAND NACHKOMMASTELLEN: mirtabo-cli's four lines computed by
// FLINT, a peer for bench/compare: fmpz_sqrt, fmpz_mul and fmpz_get_str.
#include "Vergleich.hpp"

#include <flint/fmpz.h>

#include <cstring>

namespace {

void zeile(const fmpz_t z, unsigned long stellen) {
    // Given no buffer, fmpz_get_str allocates the text itself, so flint_free releases it once the
    // line is written.
    char* ziffern = fmpz_get_str(nullptr, 10, z);
    Vergleich::zeile(stdout, ziffern, stellen);
    flint_free(ziffern);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long nk = 0;
    if (!Vergleich::aufruf(argc, argv, "flint-wurzel", nk)) return 2;
    fmpz_t n, w, k;
    fmpz_init(n);
    fmpz_init(w);
    fmpz_init(k);
    // An empty RADIKAND passes aufruf; n then keeps the zero from fmpz_init.
    if (argv[1][0] != '\0') fmpz_set_str(n, argv[1], 10);
    // For N = 2 and NK = 3, n becomes 2000000, w 1414 and k 1999396, printed as 1,414 and
    // 1,999396.
    fmpz_set_ui(w, 100);
    fmpz_pow_ui(w, w, nk);
    fmpz_mul(n, n, w);
    fmpz_sqrt(w, n);
    fmpz_mul(k, w, w);

    std::fputs("Wurzel=\n", stdout);
    zeile(w, nk);
    std::fputs("Kontrolle=\n", stdout);
    zeile(k, 2 * nk);
    fmpz_clear(n);
    fmpz_clear(w);
    fmpz_clear(k);
    return Vergleich::ende("flint-wurzel");
}

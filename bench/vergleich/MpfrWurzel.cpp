// mpfr-wurzel RADIKAND NACHKOMMASTELLEN: mirtabo-cli's four lines computed by
// MPFR, a peer for bench/compare. M = N * 100^NK exactly; its root by
// mpfr_sqrt rounded toward zero at a precision that holds W = floor(sqrt(M))
// and a bit more, so that its integer part (mpfr_rint_floor) is W; W^2 by
// mpfr_sqr, exact at twice that precision; both as text by mpfr_get_str.
#include "Vergleich.hpp"

#include <mpfr.h>

#include <cmath>
#include <string>

namespace {

// The integer x as decimal digits.
void zeile(const mpfr_t x, unsigned long stellen) {
    if (mpfr_zero_p(x)) {
        Vergleich::zeile(stdout, "0", stellen);
        return;
    }
    const auto ziffern = static_cast<std::size_t>(std::ceil(mpfr_get_prec(x) * std::log10(2.0))) + 2;
    mpfr_exp_t vorKomma = 0;
    char* text = mpfr_get_str(nullptr, &vorKomma, 10, ziffern, x, MPFR_RNDN);
    Vergleich::zeile(stdout, std::string_view(text, static_cast<std::size_t>(vorKomma)), stellen);
    mpfr_free_str(text);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long nk = 0;
    if (!Vergleich::aufruf(argc, argv, "mpfr-wurzel", nk)) return 2;
    const std::string radikand = argv[1][0] != '\0' ? argv[1] : "0";
    const double bitsN = static_cast<double>(radikand.size()) * std::log2(10.0) + 2;
    const auto bitsM = static_cast<mpfr_prec_t>(bitsN + 2 * static_cast<double>(nk) * std::log2(10.0)) + 2;
    const mpfr_prec_t bitsW = bitsM / 2 + 2;

    mpfr_t m, n, w, k;
    mpfr_inits2(bitsM, m, n, nullptr);
    mpfr_init2(w, bitsW);
    mpfr_init2(k, 2 * bitsW);
    mpfr_set_str(n, radikand.c_str(), 10, MPFR_RNDN);
    mpfr_ui_pow_ui(m, 100, nk, MPFR_RNDN);
    mpfr_mul(m, m, n, MPFR_RNDN);
    mpfr_sqrt(w, m, MPFR_RNDZ);
    mpfr_rint_floor(w, w, MPFR_RNDZ);
    mpfr_sqr(k, w, MPFR_RNDN);

    std::fputs("Wurzel=\n", stdout);
    zeile(w, nk);
    std::fputs("Kontrolle=\n", stdout);
    zeile(k, 2 * nk);
    mpfr_clears(m, n, w, k, nullptr);
    return Vergleich::ende("mpfr-wurzel");
}

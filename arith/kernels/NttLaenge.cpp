// The choice of the transform length for a product of n coefficients: a
// power of two m up to the longest row of the short set (NttPrimzahlen.hpp),
// and beyond kNttZeilenAb the length c m, c odd, of c rows of m by the index
// map of NttVerteilung.cpp that costs least by the model of kosten; past the
// short set's longest length, the long set's that costs least.
#include <algorithm>
#include <bit>
#include <cassert>

#include "NttPlan.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern::Ntt {
namespace {

// The cost of a product at length c m relative to others: per value, weight
// 1 for each of the log2 m stages of the transforms and 2 for each of the c
// products of the pointwise step, the column products of c rows
// (Rechenwerk::faltung).
// Calibrated by: kalibrierung-bench --benchmark_filter='zeilenQuadrat'
std::size_t kosten(std::size_t c, std::size_t m) {
    return c * m * (static_cast<std::size_t>(std::countr_zero(m)) + 2 * c);
}

bool imSatz(std::size_t laenge, const Rechenwerk& r) {
    const Form form(laenge);
    return form.zeilen <= r.satz->maxZeilen && form.spalten >= r.mindestlaenge &&
           form.spalten <= r.satz->maxZeile();
}

}  // namespace

const Rechenwerk& werkFuer(std::size_t laenge, const Rechenwerk& r) {
    return r.lang != nullptr && laenge > r.satz->maxLaenge() ? *r.lang : r;
}

bool istLaenge(std::size_t laenge, const Rechenwerk& r) {
    return laenge != 0 && imSatz(laenge, werkFuer(laenge, r));
}

std::size_t laengeFuer(std::size_t n, const Rechenwerk& r) {
    const Rechenwerk& werk = werkFuer(n, r);
    const Primsatz& satz = *werk.satz;
    assert(n <= satz.maxLaenge());
    const std::size_t zweier = std::max(std::bit_ceil(n), werk.mindestlaenge);
    if (zweier <= kNttZeilenAb) return zweier;
    std::size_t beste = 0;
    for (std::size_t c = 1; c <= satz.maxZeilen; c += 2) {
        const std::size_t m = std::max(std::bit_ceil((n + c - 1) / c), werk.mindestlaenge);
        if (m > satz.maxZeile()) continue;
        if (beste == 0 || kosten(c, m) < kosten(Form(beste).zeilen, Form(beste).spalten)) beste = c * m;
    }
    return beste;
}

std::size_t spektrumBytes(std::size_t n) { return 3 * sizeof(std::uint32_t) * primBlock(laengeFuer(n)); }

}  // namespace LangZahlRechnen::Kern::Ntt

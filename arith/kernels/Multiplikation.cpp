// The choice among the multiplication algorithms by the sizes of the factors.
#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

#include "Faeden.hpp"
#include "Linearzeit.hpp"
#include "Multiplikation.hpp"
#include "Ntt.hpp"
#include "Parallel.hpp"
#include "Transformgrenze.hpp"

namespace LangZahlRechnen::Kern {
namespace {

// a much longer than b: the products of b with pieces of a of b's length.
void multipliziereUnbalanciert(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b) {
    std::fill(r.begin(), r.end(), 0);
    Zahl teil(2 * b.size());
    for (std::size_t von = 0; von < a.size(); von += b.size()) {
        const auto stueck = a.subspan(von, std::min(b.size(), a.size() - von));
        const std::span<Limb> t = std::span<Limb>(teil).first(stueck.size() + b.size());
        multipliziere(t, stueck, b);
        addiere(r.subspan(von), t);
    }
}

// Limbs of a in one piece of multipliziereStueckweise.
constexpr std::size_t kSchulStueck = std::size_t{1} << 14;

// a long, b below the Karatsuba threshold: the schoolbook products of b with
// pieces of a, at once on the threads. A piece writes its low limbs into r
// and keeps its top b.size() limbs, which are added in order afterwards. A
// thread takes a piece in stretches short enough for the schoolbook's sums on
// the stack, each stretch's top limbs carried into the next: a thread of the
// team that calls malloc gets an arena of the C library's own, 64 MiB of
// address space (128 MiB while it is made), for a few kilobytes.
void multipliziereStueckweise(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b) {
    const std::size_t nb = b.size(), stuecke = (a.size() + kSchulStueck - 1) / kSchulStueck;
    const std::size_t strecke = kSchulStapel - nb;
    static_assert(kSchulStapel > kKaratsubaSchwelle);
    std::vector<Limb> oben(stuecke * nb);
    jedes(stuecke, faeden(), [&](std::size_t k) {
        const std::size_t bis = std::min(a.size(), (k + 1) * kSchulStueck);
        std::array<Limb, kSchulStapel> t;
        std::array<Limb, kKaratsubaSchwelle> darueber{};
        for (std::size_t von = k * kSchulStueck; von < bis; von += strecke) {
            const std::size_t laenge = std::min(strecke, bis - von);
            const std::span<Limb> p = std::span(t).first(laenge + nb);
            multipliziereSchule(p, a.subspan(von, laenge), b);
            addiere(p, std::span(darueber).first(nb));
            std::copy_n(p.begin(), laenge, r.begin() + static_cast<std::ptrdiff_t>(von));
            std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(laenge), nb, darueber.begin());
        }
        std::copy_n(darueber.begin(), nb, oben.begin() + static_cast<std::ptrdiff_t>(k * nb));
    });
    std::copy_n(oben.end() - static_cast<std::ptrdiff_t>(nb), nb,
                r.begin() + static_cast<std::ptrdiff_t>(a.size()));
    for (std::size_t k = 0; k + 1 < stuecke; ++k)
        addiere(r.subspan((k + 1) * kSchulStueck), std::span<const Limb>(oben).subspan(k * nb, nb));
}

}  // namespace

bool mitTransform(std::size_t na, std::size_t nb, bool quadrat) {
    return transformLohnt(std::min(na, nb), quadrat) && transformPasst(na + nb - 1);
}

void multipliziereNtt(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b) {
    assert(r.size() == a.size() + b.size() && transformPasst(r.size() - 1));
    const TransformImSpeicher speicher;
    Ntt::produktNacheinander(r, a, b, Ntt::laengeFuer(a.size() + b.size() - 1));
}

void quadriereNtt(std::span<Limb> r, std::span<const Limb> a) {
    assert(r.size() == 2 * a.size() && transformPasst(r.size() - 1));
    const TransformImSpeicher speicher;
    Ntt::quadrat(r, a, Ntt::laengeFuer(2 * a.size() - 1));
}

void multipliziere(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b) {
    assert(r.size() == a.size() + b.size() && getrennt(r, a) && getrennt(r, b));
    if (a.size() < b.size()) std::swap(a, b);
    if (mitTransform(a.size(), b.size(), false)) {
        multipliziereNtt(r, a, b);
    } else if (b.size() < kKaratsubaSchwelle && a.size() >= kLinearParallelAb) {
        multipliziereStueckweise(r, a, b);
    } else if (b.size() < kKaratsubaSchwelle) {
        multipliziereSchule(r, a, b);
    } else if (a.size() >= 2 * b.size()) {
        multipliziereUnbalanciert(r, a, b);
    } else {
        // Past the longest transform allowed: three half-size products.
        multipliziereKaratsuba(r, a, b);
    }
}

void quadriere(std::span<Limb> r, std::span<const Limb> a) {
    assert(r.size() == 2 * a.size() && getrennt(r, a));
    if (mitTransform(a.size(), a.size(), true)) {
        quadriereNtt(r, a);
    } else if (a.size() < kKaratsubaQuadratSchwelle) {
        quadriereSchule(r, a);
    } else {
        quadriereKaratsuba(r, a);
    }
}

}  // namespace LangZahlRechnen::Kern

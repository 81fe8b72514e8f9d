#include "Linearzeit.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "Faeden.hpp"
#include "Parallel.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern {
namespace {

// Limbs of a piece of the parallel passes at least.
constexpr std::size_t kStueck = std::size_t{1} << 14;

// The team of a pass over n limbs: one thread for every kLinearProFaden of
// them from kLinearParallelAb limbs on, one below it.
unsigned durchlaufTeam(std::size_t n) { return teamFuer(n, kLinearProFaden, kLinearParallelAb); }

// The pieces a pass over n limbs is cut into: several for each thread of its
// team, so that a thread that starts late takes fewer; one for a team of one.
std::size_t stueckeFuer(std::size_t n) {
    const unsigned f = durchlaufTeam(n);
    return f <= 1 ? 1 : std::clamp<std::size_t>(n / kStueck, 1, 4 * std::size_t{f});
}

// f(k, von, bis) for the pieces k, [von, bis), of n limbs, on the pass's team;
// one piece asks nothing of the system about them.
template <class F>
void stueckweise(std::size_t n, std::size_t stuecke, const F& f) {
    jedes(stuecke, stuecke > 1 ? durchlaufTeam(n) : 1,
          [&](std::size_t k) { f(k, k * n / stuecke, (k + 1) * n / stuecke); });
}

// The two carry chains, r + x and r - x, limb by limb. A carry that enters
// passes a limb whose result would be `durch` (B - 1 for sums, 0 for
// differences) and leaves `danach` (0, B - 1) there.
struct Summe {
    static constexpr Limb durch = kBasis - 1, danach = 0;
    static Limb schritt(Limb& r, Limb x, Limb uebertrag) noexcept {
        const Limb t = r + x + uebertrag;  // < 2B, no 32-bit overflow
        uebertrag = t >= kBasis;
        r = uebertrag ? t - kBasis : t;
        return uebertrag;
    }
};
struct Differenz {
    static constexpr Limb durch = 0, danach = kBasis - 1;
    static Limb schritt(Limb& r, Limb x, Limb borgen) noexcept {
        const Limb abzug = x + borgen;
        borgen = r < abzug;
        r = borgen ? r + kBasis - abzug : r - abzug;
        return borgen;
    }
};

// The index of the first limb of r that is not `wert`, or r.size().
template <Limb wert>
std::size_t laufEnde(std::span<const Limb> r, std::size_t von, std::size_t bis) noexcept {
    return static_cast<std::size_t>(
        std::find_if(r.begin() + von, r.begin() + bis, [](Limb l) { return l != wert; }) - r.begin());
}

// A carry into r[0] runs up to the first limb that is not `durch`: those
// before it become `danach`, that one takes the carry. Returns the carry out
// of r. A long run is found and rewritten piece by piece on the threads.
template <class Kette>
Limb uebertrage(std::span<Limb> r, Limb uebertrag) noexcept {
    if (!uebertrag) return 0;
    const std::size_t ende = std::min(r.size(), kLinearParallelAb);
    std::size_t lauf = laufEnde<Kette::durch>(r, 0, ende);
    if (lauf == ende && ende < r.size()) {
        const std::span<Limb> rest = r.subspan(ende);
        const std::size_t stuecke = stueckeFuer(rest.size());
        std::vector<std::size_t> erstes(stuecke);
        stueckweise(rest.size(), stuecke, [&](std::size_t k, std::size_t von, std::size_t bis) {
            erstes[k] = laufEnde<Kette::durch>(rest, von, bis);
        });
        lauf = r.size();
        for (std::size_t k = 0; k < stuecke && lauf == r.size(); ++k) {
            if (erstes[k] < (k + 1) * rest.size() / stuecke) lauf = ende + erstes[k];
        }
    }
    fuelle(r.first(lauf), Kette::danach);
    if (lauf == r.size()) return 1;
    Kette::schritt(r[lauf], 0, 1);
    return 0;
}

// r[0, n) op= x[0, n) with a carry in; returns the carry out, and whether
// every result limb is `durch`.
template <class Kette>
Limb kette(Limb* r, const Limb* x, std::size_t n, Limb uebertrag, bool& durch) noexcept {
    bool alle = true;
    for (std::size_t i = 0; i < n; ++i) {
        uebertrag = Kette::schritt(r[i], x[i], uebertrag);
        alle &= r[i] == Kette::durch;
    }
    durch = alle;
    return uebertrag;
}

// r op= x, x.size() <= r.size(). The pieces of x's length run at once, each
// with no carry in; a piece whose limbs all came out `durch` passes a carry
// that enters it, every other one its own, so the carry into each piece
// follows in order, and the pieces that take one pass it on as uebertrage.
template <class Kette>
Limb rechne(std::span<Limb> r, std::span<const Limb> x) noexcept {
    assert(x.size() <= r.size());
    const std::size_t n = x.size(), stuecke = stueckeFuer(n);
    Limb uebertrag = 0;
    if (stuecke <= 1) {
        bool durch = false;
        uebertrag = kette<Kette>(r.data(), x.data(), n, 0, durch);
    } else {
        std::vector<Limb> aus(stuecke);
        std::vector<char> durch(stuecke);
        stueckweise(n, stuecke, [&](std::size_t k, std::size_t von, std::size_t bis) {
            bool d = false;
            aus[k] = kette<Kette>(r.data() + von, x.data() + von, bis - von, 0, d);
            durch[k] = d;
        });
        std::vector<char> ein(stuecke);
        for (std::size_t k = 0; k < stuecke; ++k) {
            ein[k] = static_cast<char>(uebertrag);
            uebertrag = aus[k] | (durch[k] && uebertrag);
        }
        stueckweise(n, stuecke, [&](std::size_t k, std::size_t von, std::size_t bis) {
            if (!ein[k]) return;
            const std::size_t lauf = laufEnde<Kette::durch>(r, von, bis);
            std::fill(r.begin() + von, r.begin() + lauf, Kette::danach);
            if (lauf < bis) Kette::schritt(r[lauf], 0, 1);
        });
    }
    return uebertrage<Kette>(r.subspan(n), uebertrag);
}

// The highest i < bis, i >= von, where a and b differ, or bis.
std::size_t hoechsteAbweichung(const Limb* a, const Limb* b, std::size_t von, std::size_t bis) noexcept {
    for (std::size_t i = bis; i-- > von;) {
        if (a[i] != b[i]) return i;
    }
    return bis;
}

}  // namespace

std::size_t signifikant(std::span<const Limb> a) noexcept {
    std::size_t n = a.size();
    while (n > 0 && a[n - 1] == 0) --n;
    return n;
}

// Numbers of one length that agree at the top, as the residues of a root's
// square and its radicand do in half their limbs, are compared piece by
// piece on the threads below the first kLinearParallelAb limbs.
int vergleiche(std::span<const Limb> a, std::span<const Limb> b) noexcept {
    const std::size_t na = signifikant(a), nb = signifikant(b);
    if (na != nb) return na < nb ? -1 : 1;
    const std::size_t unten = na - std::min(na, kLinearParallelAb);
    std::size_t i = hoechsteAbweichung(a.data(), b.data(), unten, na);
    if (i == na && unten > 0) {
        const std::size_t stuecke = stueckeFuer(unten);
        std::vector<std::size_t> abweichung(stuecke);
        stueckweise(unten, stuecke, [&](std::size_t k, std::size_t von, std::size_t bis) {
            abweichung[k] = hoechsteAbweichung(a.data(), b.data(), von, bis);
        });
        for (std::size_t k = stuecke; k-- > 0 && i == na;) {
            if (abweichung[k] < (k + 1) * unten / stuecke) i = abweichung[k];
        }
    }
    if (i == na) return 0;
    return a[i] < b[i] ? -1 : 1;
}

Limb addiere(std::span<Limb> r, std::span<const Limb> x) noexcept { return rechne<Summe>(r, x); }

Limb subtrahiere(std::span<Limb> r, std::span<const Limb> x) noexcept { return rechne<Differenz>(r, x); }

// Each limb takes half of itself and the low bit of the limb above, as it was:
// the pieces read the limb above their top before any of them runs.
void halbiere(std::span<Limb> r) noexcept {
    const auto haelfte = [r](std::size_t von, std::size_t bis, Limb rest) {  // rest 0 or 1, worth B / 2
        for (std::size_t i = bis; i-- > von;) {
            const Limb t = r[i];
            r[i] = t / 2 + rest * (kBasis / 2);
            rest = t % 2;
        }
    };
    const std::size_t n = r.size(), stuecke = stueckeFuer(n);
    if (stuecke <= 1) {
        haelfte(0, n, 0);
        return;
    }
    std::vector<Limb> oben(stuecke, 0);
    for (std::size_t k = 0; k + 1 < stuecke; ++k) oben[k] = r[(k + 1) * n / stuecke] % 2;
    stueckweise(n, stuecke,
                [&](std::size_t k, std::size_t von, std::size_t bis) { haelfte(von, bis, oben[k]); });
}

void fuelle(std::span<Limb> r, Limb wert) noexcept {
    stueckweise(r.size(), stueckeFuer(r.size()), [&](std::size_t, std::size_t von, std::size_t bis) {
        std::fill(r.begin() + von, r.begin() + bis, wert);
    });
}

// The limbs' worth by fuelle, which spreads over the threads as every long
// pass does; the few bytes past the last whole limb by hand.
void* nimmNullblock(std::size_t bytes) {
    auto* block = static_cast<char*>(nimmBlock(bytes));
    const std::size_t limbs = bytes / sizeof(Limb);
    fuelle({reinterpret_cast<Limb*>(block), limbs}, 0);
    std::memset(block + limbs * sizeof(Limb), 0, bytes - limbs * sizeof(Limb));
    return block;
}

void ergaenze(std::span<Limb> r) noexcept {
    stueckweise(r.size(), stueckeFuer(r.size()), [&](std::size_t, std::size_t von, std::size_t bis) {
        for (std::size_t i = von; i < bis; ++i) r[i] = kBasis - 1 - r[i];
    });
}

void kopiere(std::span<Limb> r, std::span<const Limb> x) noexcept {
    assert(r.size() == x.size() && getrennt(r, x));
    stueckweise(x.size(), stueckeFuer(x.size()), [&](std::size_t, std::size_t von, std::size_t bis) {
        std::copy(x.begin() + von, x.begin() + bis, r.begin() + von);
    });
}

Zahl falte(std::span<const Limb> x, std::size_t n, std::size_t versatz) {
    assert(versatz < n);
    Zahl r(n);
    Limb uebertrag = 0;
    for (std::size_t von = 0, ziel = versatz; von < x.size(); ziel = 0) {
        const std::size_t stueck = std::min(n - ziel, x.size() - von);
        uebertrag += addiere(std::span(r).subspan(ziel), x.subspan(von, stueck));
        von += stueck;
    }
    // Each carry out of the top is worth B^n = 1; adding it back can carry out
    // once more only by wrapping r to 0, after which the next 1 cannot.
    while (uebertrag != 0) {
        const Limb eins[] = {uebertrag};
        uebertrag = addiere(r, eins);
    }
    return r;
}

}  // namespace LangZahlRechnen::Kern

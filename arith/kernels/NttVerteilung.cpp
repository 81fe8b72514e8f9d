// Where the coefficients of a product of length c m lie in the rows, and how
// they come back into limbs.
//
// The index map (I. J. Good, The interaction algorithm and practical Fourier
// analysis, J. Royal Statistical Society B 20, 1958; R. C. Agarwal and J. W.
// Cooley, New algorithms for digital convolution, IEEE Trans. ASSP 25, 1977):
// for c odd and m a power of two, k -> (k mod c, k mod m) is a bijection of
// Z/(cm) onto Z/c x Z/m (Chinese remainder theorem), and X -> u v maps
// Z[X]/(X^cm - 1) onto Z[u, v]/(u^c - 1, v^m - 1), since X^k = u^(k mod c)
// v^(k mod m). So a cyclic convolution of length cm is one of c rows of
// length m in v, taken as polynomials in u modulo u^c - 1: coefficient k goes
// to row k mod c, column k mod m; the rows take the transform of length m,
// their values at each column j are multiplied as polynomials in u (by
// Karatsuba's split, Rechenwerk::faltung), and the inverse transforms of the
// rows give the coefficients back at the same places. No twiddle factors join the two
// dimensions, which is why the rows need no longer roots of unity.
//
// The recombination: the residues of a coefficient modulo the three primes
// of its set determine it (NttPrimzahlen.hpp), and Garner's form of the Chinese
// remainder theorem gives it in two limbs (D. E. Knuth, The Art of Computer
// Programming, vol. 2, 4.3.2; R. P. Brent and P. Zimmermann, Modern Computer
// Arithmetic, 2010, 2.7), which the carries then take into base 10^9.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <vector>

#include "NttPlan.hpp"

namespace LangZahlRechnen::Kern::Ntt {

// Row r, column j holds the coefficient k = j + tau m, tau = (r - j) m^-1
// mod c (k = r mod c and k = j mod m), and 0 where k is past x. Along a row
// tau steps down by m^-1 mod c: a run of a row is read from c runs of x.
Verteilung::Verteilung(std::span<const Limb> x, const Form& form) : x_(x), form_(form) {
    const std::size_t c = form.zeilen, m = form.spalten;
    while (c > 1 && m % c * mInv_ % c != 1) ++mInv_;
}

void Verteilung::hole(std::uint32_t* ziel, std::size_t r, std::size_t j0, std::size_t j1) const {
    const std::size_t c = form_.zeilen, m = form_.spalten;
    if (c == 1) {
        const std::size_t bis = std::clamp(x_.size(), j0, j1);
        if (x_.size() > j0) std::copy(x_.begin() + j0, x_.begin() + bis, ziel);
        std::fill(ziel + (bis - j0), ziel + (j1 - j0), 0);
        return;
    }
    // The columns j = j0 + s mod c share tau: every c-th of them is read
    // from one run of x, up to its end.
    std::size_t tau = (r + c - j0 % c) % c * mInv_ % c;
    for (std::size_t s = 0; s < std::min(c, j1 - j0); ++s) {
        const std::size_t versatz = tau * m, bis = x_.size() > versatz ? x_.size() - versatz : 0;
        std::size_t j = j0 + s;
        for (; j < std::min(bis, j1); j += c) ziel[j - j0] = x_[j + versatz];
        for (; j < j1; j += c) ziel[j - j0] = 0;
        tau = tau >= mInv_ ? tau - mInv_ : tau + c - mInv_;
    }
}

// The columns come from the c runs k = j + tau m, tau < c, of x, each read in
// one sweep: coefficient k goes to row k mod c, so along a run the row steps
// up by one, the column too. Read row by row instead (hole), every run would
// be read c times over, one value of each c; and a run is m, a power of two,
// from the next, so that the c runs would share the cache's sets.
void Verteilung::kachel(std::uint32_t* ziel, std::size_t breite, std::size_t j0, std::size_t j1) const {
    const std::size_t c = form_.zeilen, m = form_.spalten, n = j1 - j0;
    for (std::size_t tau = 0, k = j0; tau < c; ++tau, k += m) {
        const std::size_t da = x_.size() > k ? std::min(n, x_.size() - k) : 0;
        for (std::size_t s = 0, r = k % c; s < std::min(c, n); ++s, r = r + 1 == c ? 0 : r + 1) {
            std::uint32_t* zeile = ziel + r * breite;
            std::size_t j = s;
            for (; j < da; j += c) zeile[j] = x_[k + j];
            for (; j < n; j += c) zeile[j] = 0;
        }
    }
}

Quelle Verteilung::quelle(std::size_t zeile, std::size_t j0, std::size_t j1, std::size_t teile,
                          std::size_t abstand, std::span<std::uint32_t> puffer) const {
    const std::size_t pufferAbstand = puffer.size() / teile;
    assert(j1 - j0 <= pufferAbstand);
    if (form_.zeilen == 1 && j1 + (teile - 1) * abstand <= x_.size()) return {x_.data() + j0, abstand};
    for (std::size_t i = 0; i < teile; ++i)
        hole(puffer.data() + i * pufferAbstand, zeile, j0 + i * abstand, j1 + i * abstand);
    return {puffer.data(), pufferAbstand};
}

namespace {

// Values of several rows that setze takes at once: 32 KiB, in the core's
// first cache.
constexpr std::size_t kKachel = std::size_t{1} << 13;

}  // namespace

void setze(const Plan& plan, std::uint32_t* w, const Verteilung& x, std::size_t ebenen, bool obenNull) {
    const Form& form = plan.form;
    if (form.zeilen == 1) {
        inStuecken(ebenen, 1, obenNull ? form.laenge / 2 : form.laenge, plan.faeden,
                   [&](std::size_t i, std::size_t, std::size_t j0, std::size_t j1) {
                       x.hole(w + i * form.block + j0, 0, j0, j1);
                   });
        return;
    }
    // By tiles of at most kKachel values across the c rows, held in the core's cache
    // between x's runs and the rows of every plane.
    const std::size_t c = form.zeilen, breite = std::min(std::bit_floor(kKachel / c), form.spalten);
    inStuecken(
        1, 1, form.spalten, plan.faeden, [&](std::size_t, std::size_t, std::size_t j0, std::size_t j1) {
            alignas(64) std::array<std::uint32_t, kKachel> kachel;
            for (std::size_t von = j0; von < j1; von += breite) {
                const std::size_t bis = std::min(j1, von + breite);
                x.kachel(kachel.data(), breite, von, bis);
                for (std::size_t r = 0; r < c; ++r) {
                    const std::uint32_t* zeile = kachel.data() + r * breite;
                    for (std::size_t i = 0; i < ebenen; ++i)
                        std::copy(zeile, zeile + (bis - von), w + i * form.block + r * form.abstand + von);
                }
            }
        });
}

namespace {

constexpr std::size_t kBlock = 1024;  // a multiple of every kernel's lanes
// The values of one plane that a block of several rows takes: its residues,
// 3 kZeilenWerte (48 KiB), stay in the core's cache.
constexpr std::size_t kZeilenWerte = 4096;
// Column blocks taken by one thread at a time.
constexpr std::size_t kBloeckeJeTeil = 64;

// Coefficient k sits at row k mod c and column k mod m of the rows (at -k mod
// m after the inverse transforms, Ntt.cpp); a run of consecutive k walks the
// rows diagonally. The carries go by blocks of columns instead: the
// coefficients t m + j, t < c, j in one block of columns, fill that block in
// every row, so each block passes through the cache once rather than c times.
// Blocks of B = min(kBlock, m) columns of one row; of several, the power of
// two that fills at most kZeilenWerte values of a plane.
static_assert(kZeilenWerte >= kBlock);
std::size_t blockBreite(const Form& form) {
    return std::min({kBlock, std::bit_floor(kZeilenWerte / form.zeilen), form.spalten});
}

// out[pos ..] += wert; returns what passes the top of out.
std::uint64_t addiereAb(std::span<Limb> out, std::size_t pos, std::uint64_t wert) {
    for (std::size_t k = pos; k < out.size() && wert != 0; ++k) {
        const std::uint64_t v = out[k] + wert;
        out[k] = static_cast<Limb>(v % kBasis);
        wert = v / kBasis;
    }
    return wert;
}

// The carries of a piece run as this many chains over its parts, joined
// afterwards: each limb's division waits on the carry of the limb before, and
// the processor overlaps the divisions of independent chains.
constexpr std::size_t kKetten = 4;

// The coefficients c_k, k < n, of the residues z into out[k], by pieces
// [t m + b B, t m + (b + 1) B) below n, each carried with no carry coming in;
// what passes on from the piece that starts at s is weiter()[s / B]. The
// column blocks b may go to several threads at once.
class Zusammensetzung {
public:
    Zusammensetzung(const Plan& plan, std::span<Limb> out, const std::uint32_t* z, std::size_t n)
        : form_(plan.form),
          rechenwerk_(plan.rechenwerk),
          garner_(plan.satz, plan.form.spalten),
          out_(out.data()),
          z_(z),
          n_(n),
          breite_(blockBreite(plan.form)),
          weiter_((n + breite_ - 1) / breite_) {}

    std::size_t breite() const noexcept { return breite_; }
    const std::vector<std::uint64_t>& weiter() const noexcept { return weiter_; }

    // The pieces of column block b.
    void spaltenblock(std::size_t b);

private:
    // The limbs of the coefficients c_k, anfang <= k < min(n, anfang + B) (a
    // piece), into out[k] from their residues rz (B values of each prime,
    // `abstand` apart), with no carry coming in; what passes on to the limb
    // above goes to weiter_[anfang / B].
    void stueck(const std::uint32_t* rz, std::size_t abstand, std::size_t anfang);

    const Form& form_;
    const Rechenwerk& rechenwerk_;
    const Garner garner_;
    Limb* out_;
    const std::uint32_t* z_;
    std::size_t n_, breite_;
    std::vector<std::uint64_t> weiter_;
};

void Zusammensetzung::spaltenblock(std::size_t b) {
    const std::size_t c = form_.zeilen, m = form_.spalten, breite = breite_;
    if (c == 1) {
        // Columns -k mod m of one row: a run downward from m - anfang, after
        // column 0 for the piece that starts at 0.
        alignas(64) std::array<std::uint32_t, 3 * kBlock> rz;
        const std::size_t anfang = b * breite;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint32_t* ebene = z_ + i * form_.block;
            std::uint32_t* ziel = rz.data() + i * kBlock;
            const std::size_t erste = anfang == 0 ? 1 : 0;
            if (erste == 1) ziel[0] = ebene[0];
            const std::uint32_t* oben = ebene + (m - anfang);
            for (std::size_t j = erste; j < breite; ++j) ziel[j] = *(oben - j);
        }
        stueck(rz.data(), kBlock, anfang);
        return;
    }
    // Piece t holds the coefficients t m + b B + j, j < B, at row (r_t + j)
    // mod c, r_t = (t m + b B) mod c, column (m - b B - j) mod m: across the
    // pieces, the same B columns of the c rows of every plane, each read
    // in one sweep. Value j of row r goes to diagonal (r - j) mod c, the
    // piece whose r_t that is, and the c diagonals of a plane lie in the cache.
    alignas(64) std::array<std::uint32_t, 3 * kZeilenWerte> diagonalen;
    // Column (m - b B - j) mod m for j < B: column 0, then a run downward
    // from m - 1 for the first block, a run downward from m - b B for the
    // others.
    const std::size_t oben = m - b * breite;
    for (std::size_t e = 0; e < 3 * c; ++e) {
        const std::size_t i = e / c, r = e % c;
        const std::uint32_t* zeile = z_ + i * form_.block + r * form_.abstand;
        std::uint32_t* ebene = diagonalen.data() + i * c * breite;
        for (std::size_t s = 0, d = r; s < std::min(c, breite); ++s, d = d == 0 ? c - 1 : d - 1) {
            std::uint32_t* ziel = ebene + d * breite;
            for (std::size_t j = s; j < breite; j += c) ziel[j] = zeile[(oben - j) & (m - 1)];
        }
        // The same row of the next block, this thread's next, into the
        // second cache meanwhile: the processor's stream prefetchers do not
        // follow 3 c runs at once.
        if (oben > breite) {
            for (std::size_t j = 0; j < breite; j += 16)
                __builtin_prefetch(zeile + oben - breite - j - 1, 0, 1);
        }
    }
    for (std::size_t t = 0; t < c; ++t) {
        const std::size_t anfang = t * m + b * breite;
        if (anfang < n_) stueck(diagonalen.data() + anfang % c * breite, c * breite, anfang);
    }
}

void Zusammensetzung::stueck(const std::uint32_t* rz, std::size_t abstand, std::size_t anfang) {
    alignas(64) std::array<std::uint32_t, kBlock> x1, k2, k3;
    rechenwerk_.garner(garner_, rz, abstand, breite_, x1.data(), k2.data(), k3.data());
    // w_k = lo_k + hi_(k-1) < kLoSchranke + kHiSchranke = 4.3e18
    // (NttPrimzahlen.hpp), then v = w_k + uebertrag < 2^64 with uebertrag <
    // v / B < 4.4e9, and what passes on from the piece, the last uebertrag
    // with hi of its last coefficient and the chains' carries, stays below
    // 1.8e18.
    const std::size_t n = std::min(n_, anfang + breite_) - anfang, je = n / kKetten;
    alignas(64) std::array<std::uint64_t, kBlock> w;
    const std::uint64_t p1 = garner_.p1, P0 = garner_.P0, P1 = garner_.P1;
    const auto lo = [&](std::size_t j) { return x1[j] + p1 * k2[j] + P0 * k3[j]; };
    w[0] = lo(0);
    for (std::size_t j = 1; j < n; ++j) w[j] = lo(j) + P1 * k3[j - 1];
    const std::span<Limb> limbs(out_ + anfang, n);
    std::array<std::uint64_t, kKetten> uebertrag{};
    const auto limb = [&](std::size_t s, std::size_t j) {
        const std::uint64_t v = w[j] + uebertrag[s];
        limbs[j] = static_cast<Limb>(v % kBasis);
        uebertrag[s] = v / kBasis;
    };
    for (std::size_t j = 0; j < je; ++j) {
        for (std::size_t s = 0; s < kKetten; ++s) limb(s, s * je + j);
    }
    for (std::size_t j = kKetten * je; j < n; ++j) limb(kKetten - 1, j);
    // Chain s ends below part s + 1, which takes its carry.
    std::uint64_t weiter = uebertrag[kKetten - 1] + P1 * k3[n - 1];
    for (std::size_t s = 0; s + 1 < kKetten; ++s) weiter += addiereAb(limbs, (s + 1) * je, uebertrag[s]);
    weiter_[anfang / breite_] = weiter;
}

}  // namespace

// Each piece is carried on its own, then the pieces' carries are added at
// their ends: out and what passes its top are those of one pass from the
// bottom.
void zusammensetzen(const Plan& plan, std::span<Limb> out, const std::uint32_t* z, Ergebnis ende) {
    const std::size_t n = ende == Ergebnis::Exakt ? out.size() - 1 : out.size();
    Zusammensetzung zs(plan, out, z, n);
    const std::size_t breite = zs.breite(), bloecke = std::min(plan.form.spalten, n + breite - 1) / breite;
    // Every column block with a piece that starts below n, in groups of
    // kBloeckeJeTeil on the threads.
    const std::size_t teile = (bloecke + kBloeckeJeTeil - 1) / kBloeckeJeTeil;
    jedes(teile, plan.faeden, [&](std::size_t teil) {
        for (std::size_t b = teil * kBloeckeJeTeil; b < std::min(bloecke, (teil + 1) * kBloeckeJeTeil); ++b)
            zs.spaltenblock(b);
    });
    if (ende == Ergebnis::Exakt) out[n] = 0;
    std::uint64_t rest = 0;
    for (std::size_t k = 0; k < zs.weiter().size(); ++k)
        rest += addiereAb(out, std::min(n, (k + 1) * breite), zs.weiter()[k]);
    if (ende == Ergebnis::Exakt) {
        assert(rest == 0);
        return;
    }
    while (rest != 0) rest = addiereAb(out, 0, rest);
}

}  // namespace LangZahlRechnen::Kern::Ntt

#include "Ntt.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <utility>
#include <vector>

#include "Faeden.hpp"
#include "NttPlan.hpp"
#include "Parallel.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern::Ntt {
namespace {

// Spreading a transform over threads (from kNttParallelAb on, Schwellen.hpp):
// the upper stages run by ranges of kStueck values and the blocks of at most
// kBlockGrenze values (1 MiB), whole on one thread each; every value goes
// through the same operations as in the recursion of a whole row. One thread
// takes these passes and blocks too, from kNttPaesseAb on (mitPaessen). Each
// upper pass goes through memory, the transform of three primes being beyond
// the shared cache, while a block's own recursion stays in its core's cache
// and its share of the shared one: blocks of 2^18 rather than 2^14 take two
// radix-4 passes fewer each way.
//   Measured 2026-12-30, AMD EPYC Zen 3, 15 cores shared with other work:
//   kernel-bench --benchmark_filter='BM_TransformQuadratFaeden/4194304/(8|0)/'
//   (median of 6; 2^14: 8 threads 55.3 ms, 15: 47.3 ms; 2^17: 51.1, 41.8;
//   2^18: 49.8, 40.9). The upper passes of radix 16 (schrittVon) came later,
//   on top of blocks of 2^17 to 2^18; a radix-16 pass straight over memory,
//   tried before them, gained nothing.
constexpr std::size_t kBlockGrenze = std::size_t{1} << 18;
constexpr std::size_t kStueck = std::size_t{1} << 12;

}  // namespace

unsigned faedenFuer(std::size_t laenge) {
    if (laenge < kNttParallelAb) return 1;
    return static_cast<unsigned>(std::min<std::size_t>(faeden(), 3 * laenge / kNttProFaden));
}

namespace {

// The primes whose rows a pass takes: all three, their planes primBlock
// apart, or one alone.
struct Primen {
    std::size_t erste = 0, anzahl = 3;
    std::size_t einheiten(const Form& form) const noexcept { return anzahl * form.zeilen; }
    std::size_t prim(std::size_t einheit, const Form& form) const noexcept {
        return erste + einheit / form.zeilen;
    }
};

// The twiddle tables of the three primes for one row length, fetched (and
// grown) before any thread starts.
struct Tafeln {
    std::array<const Drehfaktoren*, 3> t;
    explicit Tafeln(std::size_t spalten)
        : t{&drehfaktoren(0, spalten), &drehfaktoren(1, spalten), &drehfaktoren(2, spalten)} {}
    const Drehfaktoren& operator[](std::size_t i) const noexcept { return *t[i]; }
};

// schritt(e, b, j0, j1) for the blocks b < bloecke of the rows e < einheiten,
// each over j < breite cut into ranges. The rows come in groups of
// `gruppe` that take the same twiddle factors at the same j, as the blocks
// of a row do: one range goes to the threads for every block of every row of
// a group in turn, so that its factors come from memory once for all of
// them rather than once each. A radix-4 pass reads a factor and its
// companion at three levels for every four values, 1.5 words per value:
// unshared, more than the values themselves.
template <class F>
void inStuecken(std::size_t einheiten, std::size_t bloecke, std::size_t breite, unsigned f,
                std::size_t gruppe, const F& schritt) {
    const std::size_t stuecke = std::max<std::size_t>(1, breite / kStueck), je = breite / stuecke;
    const std::size_t zugleich = gruppe * bloecke;
    jedes(einheiten * bloecke * stuecke, f, [&](std::size_t k) {
        const std::size_t innen = k % zugleich, c = k / zugleich % stuecke;
        const std::size_t e = k / zugleich / stuecke * gruppe + innen / bloecke, b = innen % bloecke;
        schritt(e, b, c * je, c == stuecke - 1 ? breite : (c + 1) * je);
    });
}

template <class F>
void inStuecken(std::size_t einheiten, std::size_t bloecke, std::size_t breite, unsigned f,
                const F& schritt) {
    inStuecken(einheiten, bloecke, breite, f, 1, schritt);
}

// Where the limbs of x go in the rows: row r, column j holds the
// coefficient k = j + tau m, tau = (r - j) m^-1 mod c (k = r mod c and k = j
// mod m), and 0 where k is past x. Along a row tau steps down by m^-1 mod c:
// a run of a row is read from c runs of x. Limbs are below 10^9 < 2p, a
// residue for every prime.
class Verteilung {
public:
    Verteilung(std::span<const Limb> x, const Form& form) : x_(x), form_(form) {
        const std::size_t c = form.zeilen, m = form.spalten;
        while (c > 1 && m % c * mInv_ % c != 1) ++mInv_;
    }

    std::span<const Limb> limbs() const noexcept { return x_; }

    // ziel[j - j0] := row r at column j for j0 <= j < j1.
    void hole(std::uint32_t* ziel, std::size_t r, std::size_t j0, std::size_t j1) const {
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

    // ziel[r breite + j - j0] := row r at column j, for every row r and j0 <=
    // j < j1, j1 - j0 <= breite (several rows). The columns come from the c
    // runs k = j + tau m, tau < c, of x, each read in one sweep: coefficient
    // k goes to row k mod c, so along a run the row steps up by one, the
    // column too. Read row by row instead (hole), every run would be read c
    // times over, one value of each c; and a run is m, a power of two, from
    // the next, so that the c runs would share the cache's sets.
    void kachel(std::uint32_t* ziel, std::size_t breite, std::size_t j0, std::size_t j1) const {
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

private:
    std::span<const Limb> x_;
    const Form& form_;
    std::size_t mInv_ = 1;
};

// Values of several rows that setze takes at once: 32 KiB, in the core's first
// cache. Tiles of a fixed 256 columns instead made 3 rows slower (their 9
// runs of 1 KiB to the planes): 3.1 against 1.8 ns per value.
constexpr std::size_t kKachel = std::size_t{1} << 13;

// The rows of x into the planes k < ebenen at w + k primBlock; with obenNull
// the upper half of a row is left alone.
void setze(std::uint32_t* w, const Verteilung& x, const Form& form, std::size_t ebenen, bool obenNull,
           unsigned f) {
    if (form.zeilen == 1) {
        inStuecken(ebenen, 1, obenNull ? form.laenge / 2 : form.laenge, f,
                   [&](std::size_t i, std::size_t, std::size_t j0, std::size_t j1) {
                       x.hole(w + i * form.block + j0, 0, j0, j1);
                   });
        return;
    }
    // By tiles of at most kKachel values across the c rows, held in the core's cache
    // between x's runs and the rows of every plane.
    const std::size_t c = form.zeilen, breite = std::min(std::bit_floor(kKachel / c), form.spalten);
    inStuecken(1, 1, form.spalten, f, [&](std::size_t, std::size_t, std::size_t j0, std::size_t j1) {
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

// Where a first stage finds the values of x at row r, columns j0 + i
// abstand + [0, j1 - j0) for i < teile: value i abstand + j at von[i
// vonAbstand + j - j0]. In x itself where it holds them as they are (one row,
// none past its end), else copied into puffer, pufferAbstand apart.
struct Quelle {
    const std::uint32_t* von;
    std::size_t vonAbstand;
};
Quelle quelleFuer(const Verteilung& x, const Form& form, std::size_t r, std::size_t j0, std::size_t j1,
                  std::size_t teile, std::size_t abstand, std::uint32_t* puffer, std::size_t pufferAbstand) {
    assert(j1 - j0 <= pufferAbstand);
    if (form.zeilen == 1 && j1 + (teile - 1) * abstand <= x.limbs().size())
        return {x.limbs().data() + j0, abstand};
    for (std::size_t i = 0; i < teile; ++i)
        x.hole(puffer + i * pufferAbstand, r, j0 + i * abstand, j1 + i * abstand);
    return {puffer, pufferAbstand};
}

// An upper pass takes a block of n to blocks of n / schrittVon(n): four
// stages at once (radix 16) where that leaves blocks of at least half
// kBlockGrenze, else two. A pass of radix 16 is two of radix 4 on pieces of
// the block held in the core's cache: for j0 <= j < j1 (j1 <= n / 16) the 16
// runs of values i n/16 + j take the stages of half width n/2 and n/4 on
// their way from the block into puffer and those of n/8 and n/16 on their
// way back, so that the block passes through memory once for four stages
// rather than twice (memory passes traded for passes within the cache, as in
// D. H. Bailey, FFTs in external or hierarchical memory, J. Supercomputing
// 4, 1990). Row lengths 2^21 and 2^22 thus take one upper pass each way
// instead of two, 2^23 two instead of three.
std::size_t schrittVon(std::size_t n) { return n / 16 >= kBlockGrenze / 2 ? 16 : 4; }

// Runs of a pass of radix 16 that stay in the cache: 16 of 2^11 values, 128 KiB.
constexpr std::size_t kSechzehnStueck = std::size_t{1} << 11;

// The forward pass of radix 16 on a block of n for j0 <= j < j1; with x, the
// values come from x's row `zeile` rather than the block (vorwaertsOben).
void sechzehnVorwaerts(const Rechenwerk& r, std::uint32_t* block, std::size_t n, std::size_t j0,
                       std::size_t j1, const Verteilung* x, const Form& form, std::size_t zeile,
                       const Primzahl& p, const Drehfaktoren& t) {
    const std::size_t q = n / 16, l = kSechzehnStueck;
    alignas(64) std::array<std::uint32_t, 16 * kSechzehnStueck> puffer;
    for (std::size_t von = j0; von < j1; von += l) {
        const std::size_t bis = std::min(j1, von + l);
        const Quelle quelle = x != nullptr ? quelleFuer(*x, form, zeile, von, bis, 16, q, puffer.data(), l)
                                           : Quelle{block + von, q};
        // Half widths n/2 and n/4: the values (s + 4i) q + j, i < 4, for each s.
        for (std::size_t s = 0; s < 4; ++s)
            r.vierVorwaerts(puffer.data() + s * l, 4 * l, quelle.von + s * quelle.vonAbstand,
                            4 * quelle.vonAbstand, 4 * q, s * q + von, s * q + bis, p, t);
        // Half widths n/8 and n/16 on each quarter b: the values (4b + i) q + j.
        for (std::size_t b = 0; b < 4; ++b)
            r.vierVorwaerts(block + b * 4 * q + von, q, puffer.data() + 4 * b * l, l, q, von, bis, p, t);
    }
}

// The inverse pass of radix 16, the same stages the other way.
void sechzehnRueckwaerts(const Rechenwerk& r, std::uint32_t* block, std::size_t n, std::size_t j0,
                         std::size_t j1, const Primzahl& p, const Drehfaktoren& t) {
    const std::size_t q = n / 16, l = kSechzehnStueck;
    alignas(64) std::array<std::uint32_t, 16 * kSechzehnStueck> puffer;
    for (std::size_t von = j0; von < j1; von += l) {
        const std::size_t bis = std::min(j1, von + l);
        for (std::size_t b = 0; b < 4; ++b)
            r.vierRueckwaerts(puffer.data() + 4 * b * l, l, block + b * 4 * q + von, q, q, von, bis, p, t);
        for (std::size_t s = 0; s < 4; ++s)
            r.vierRueckwaerts(block + s * q + von, 4 * q, puffer.data() + s * l, 4 * l, 4 * q, s * q + von,
                              s * q + bis, p, t);
    }
}

// Whether the transforms of `form` on f threads take the passes over memory
// and the blocks below: on several threads always; on one from kNttPaesseAb
// (Schwellen.hpp) on, where the three primes' values are past the shared
// cache. Below it one thread takes each row whole by the recursion, which
// goes depth first and so finds a row's values in the shared cache, where
// the passes, going over the rows of all three primes before the next, would
// bring them from memory.
bool mitPaessen(const Form& form, unsigned f) { return f > 1 || form.laenge >= kNttPaesseAb; }

// The forward passes over memory of every row w + e m, down to the blocks
// that a thread takes whole; returns their length, the row's without passes
// (mitPaessen). obenNull (one row per prime) as for
// Rechenwerk::vorwaertsObenNull, and still to be done by the blocks where it
// stays true. With x, the rows are x's (setze) and not yet in w. With passes
// their first one then reads them from x, piece by piece through the cache,
// rather than after setze has written them into w: one pass of writing and
// one of reading fewer for every plane; from kNttKachelnAb rows on they go in
// by setze's tiles all the same (Schwellen.hpp).
std::size_t vorwaertsOben(const Rechenwerk& r, std::uint32_t* w, const Form& form, bool& obenNull,
                          const Tafeln& t, unsigned f, Primen primen = {}, const Verteilung* x = nullptr) {
    const std::size_t m = form.spalten, a = form.abstand;
    const bool paesse = mitPaessen(form, f);
    std::size_t n = m, bloecke = 1;
    if (x != nullptr && !(paesse && form.zeilen < kNttKachelnAb && (obenNull || n > kBlockGrenze))) {
        setze(w, *x, form, primen.anzahl, obenNull, f);
        x = nullptr;
    }
    if (paesse && obenNull) {
        const std::size_t h = n / 2;
        inStuecken(
            primen.einheiten(form), 1, h, f, [&](std::size_t e, std::size_t, std::size_t j0, std::size_t j1) {
                const std::size_t i = primen.prim(e, form);
                alignas(64) std::array<std::uint32_t, kStueck> puffer;
                const Quelle q = x != nullptr ? quelleFuer(*x, form, 0, j0, j1, 1, 0, puffer.data(), kStueck)
                                              : Quelle{w + e * a + j0, 0};
                r.obenNullStufe(w + e * a, q.von, h, j0, j1, kPrimzahlen[i], t[i]);
            });
        n = h, bloecke = 2, obenNull = false, x = nullptr;
    }
    while (paesse && n > kBlockGrenze) {
        const std::size_t schritt = schrittVon(n), teil = n / schritt;
        inStuecken(primen.einheiten(form), bloecke, teil, f, form.zeilen,
                   [&](std::size_t e, std::size_t b, std::size_t j0, std::size_t j1) {
                       const std::size_t i = primen.prim(e, form), zeile = e % form.zeilen;
                       std::uint32_t* block = w + e * a + b * n;
                       if (schritt == 16) {
                           sechzehnVorwaerts(r, block, n, j0, j1, x, form, zeile, kPrimzahlen[i], t[i]);
                           return;
                       }
                       alignas(64) std::array<std::uint32_t, 4 * kStueck> puffer;
                       const Quelle quelle =
                           x != nullptr ? quelleFuer(*x, form, zeile, j0, j1, 4, teil, puffer.data(), kStueck)
                                        : Quelle{block + j0, teil};
                       r.vierVorwaerts(block + j0, teil, quelle.von, quelle.vonAbstand, teil, j0, j1,
                                       kPrimzahlen[i], t[i]);
                   });
        n = teil, bloecke *= schritt, x = nullptr;
    }
    return n;
}

// The blocks of n that vorwaertsOben leaves, each whole on a thread.
void vorwaertsBloecke(const Rechenwerk& r, std::uint32_t* w, const Form& form, std::size_t n, bool obenNull,
                      const Tafeln& t, unsigned f, Primen primen = {}) {
    const std::size_t bloecke = form.spalten / n;
    jedes(primen.einheiten(form) * bloecke, f, [&](std::size_t k) {
        const std::size_t e = k / bloecke, i = primen.prim(e, form);
        (obenNull ? r.vorwaertsObenNull : r.vorwaerts)(w + e * form.abstand + k % bloecke * n, n,
                                                       kPrimzahlen[i], t[i]);
    });
}

// The forward transforms of every row w + e m; the rest as for vorwaertsOben.
void vorwaertsAlle(const Rechenwerk& r, std::uint32_t* w, const Form& form, bool obenNull, const Tafeln& t,
                   unsigned f, Primen primen = {}, const Verteilung* x = nullptr) {
    const std::size_t n = vorwaertsOben(r, w, form, obenNull, t, f, primen, x);
    vorwaertsBloecke(r, w, form, n, obenNull, t, f, primen);
}

// The length of the blocks that the inverse transforms take whole on a
// thread, the row's without passes (mitPaessen).
std::size_t rueckwaertsBlock(const Form& form, unsigned f) {
    std::size_t n = form.spalten;
    while (mitPaessen(form, f) && n > kBlockGrenze) n /= schrittVon(n);
    return n;
}

// The inverse passes over memory of every row w + e m, from the blocks of
// length n (rueckwaertsBlock) on: the forward passes without the zero upper
// half, backwards.
void rueckwaertsOben(const Rechenwerk& r, std::uint32_t* w, const Form& form, const Tafeln& t, unsigned f,
                     std::size_t n) {
    const Primen primen;
    std::array<std::size_t, kMaxLog> laengen{};
    std::size_t paesse = 0;
    for (std::size_t l = form.spalten; l > n; l /= schrittVon(l)) laengen[paesse++] = l;
    for (; paesse > 0; --paesse) {
        const std::size_t l = laengen[paesse - 1], schritt = schrittVon(l), teil = l / schritt;
        inStuecken(primen.einheiten(form), form.spalten / l, teil, f, form.zeilen,
                   [&](std::size_t e, std::size_t b, std::size_t j0, std::size_t j1) {
                       const std::size_t i = primen.prim(e, form);
                       std::uint32_t* block = w + e * form.abstand + b * l;
                       if (schritt == 16) {
                           sechzehnRueckwaerts(r, block, l, j0, j1, kPrimzahlen[i], t[i]);
                       } else {
                           r.vierRueckwaerts(block + j0, teil, block + j0, teil, teil, j0, j1, kPrimzahlen[i],
                                             t[i]);
                       }
                   });
    }
}

// The values of two spectra whose product the inverse transforms take
// first, value by value (one row per prime).
struct Faktoren {
    const std::uint32_t *x = nullptr, *y = nullptr;
};

// The inverse transforms of every row w + e m. With faktoren, each block
// that a thread takes whole is first w := x y there, while it is in the
// core's cache: a pass over memory fewer than the product beforehand.
void rueckwaertsAlle(const Rechenwerk& r, std::uint32_t* w, const Form& form, const Tafeln& t, unsigned f,
                     Faktoren faktoren = {}) {
    const Primen primen;
    const std::size_t n = rueckwaertsBlock(form, f), bloecke = form.spalten / n;
    jedes(primen.einheiten(form) * bloecke, f, [&](std::size_t k) {
        const std::size_t e = k / bloecke, i = primen.prim(e, form),
                          stelle = e * form.abstand + k % bloecke * n;
        if (faktoren.x != nullptr)
            r.punktweise(w + stelle, faktoren.x + stelle, faktoren.y + stelle, n, kPrimzahlen[i]);
        r.rueckwaerts(w + stelle, n, kPrimzahlen[i], t[i]);
    });
    rueckwaertsOben(r, w, form, t, f, n);
}

// The middle of a product whose one factor's transform serves it alone: w
// holds that factor after vorwaertsOben, which left blocks of nVor to do
// (obenNull as it left it); y holds the other's spectrum, or is w for a
// square. Every span of max(nVor, nRueck) columns of one prime, across the
// c rows, is one thread's: it finishes the forward transforms of its blocks,
// takes the product with y there (value by value, or as polynomials of the
// rows), and starts the inverse transforms of blocks of nRueck
// (rueckwaertsBlock), all in the cache. The spectrum is thus neither written
// after its forward transform nor read for the product: two passes over
// memory fewer than vorwaertsAlle and rueckwaertsAlle with the product
// between them. The inverse passes (rueckwaertsOben) follow.
void verbunden(const Rechenwerk& r, std::uint32_t* w, const std::uint32_t* y, const Form& form,
               const Tafeln& t, unsigned f, std::size_t nVor, bool obenNull, std::size_t nRueck) {
    const std::size_t c = form.zeilen, a = form.abstand, breite = std::max(nVor, nRueck);
    const std::size_t spannen = form.spalten / breite;
    jedes(3 * spannen, f, [&](std::size_t k) {
        const std::size_t i = k / spannen, start = i * form.block + k % spannen * breite;
        const Primzahl& p = kPrimzahlen[i];
        for (std::size_t zeile = 0; zeile < c; ++zeile) {
            for (std::size_t j = 0; j < breite; j += nVor)
                (obenNull ? r.vorwaertsObenNull : r.vorwaerts)(w + start + zeile * a + j, nVor, p, t[i]);
        }
        if (c == 1) {
            r.punktweise(w + start, w + start, y + start, breite, p);
        } else {
            r.faltung(w + start, w + start, y + start, a, c, 0, breite, p);
        }
        for (std::size_t zeile = 0; zeile < c; ++zeile) {
            for (std::size_t j = 0; j < breite; j += nRueck)
                r.rueckwaerts(w + start + zeile * a + j, nRueck, p, t[i]);
        }
    });
}

constexpr std::size_t kBlock = 1024;  // a multiple of every kernel's lanes
// The values of one plane that a block of several rows takes: its residues,
// 3 kZeilenWerte (48 KiB), stay in the core's cache.
//   Measured 2026-12-30, AMD EPYC Zen 3, one core of 15 shared: zusammensetzen
//   of 15 rows of 2^23 alone, least of 4 in turn, ns per value: 8192 5.5, 4096
//   5.3, 2048 5.9 (the gather per piece before: 6.6).
constexpr std::size_t kZeilenWerte = 4096;
// Column blocks taken by one thread at a time.
constexpr std::size_t kBloeckeJeTeil = 64;

// Coefficient k sits at row k mod c and column k mod m of the rows (at -k mod
// m after the inverse transforms, see zurueck); a run of consecutive k
// walks the rows diagonally. The carries go by blocks of columns instead:
// the coefficients t m + j, t < c, j in one block of columns, fill that block
// in every row, so each block passes through the cache once rather than c
// times. Blocks of B = min(kBlock, m) columns of one row; of several, the
// power of two that fills at most kZeilenWerte values of a plane.
static_assert(kZeilenWerte >= kBlock);
std::size_t blockBreite(const Form& form) {
    return std::min({kBlock, std::bit_floor(kZeilenWerte / form.zeilen), form.spalten});
}

// f(b) for every column block b with a piece [t m + b B, t m + (b + 1) B),
// t < c, that starts below n, blocks in groups of kBloeckeJeTeil on the threads.
template <class F>
void jedenSpaltenblock(const Form& form, std::size_t n, unsigned faeden, const F& f) {
    const std::size_t breite = blockBreite(form), bloecke = std::min(form.spalten, n + breite - 1) / breite;
    const std::size_t teile = (bloecke + kBloeckeJeTeil - 1) / kBloeckeJeTeil;
    jedes(teile, faeden, [&](std::size_t teil) {
        for (std::size_t b = teil * kBloeckeJeTeil; b < std::min(bloecke, (teil + 1) * kBloeckeJeTeil); ++b)
            f(b);
    });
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

// The limbs of the coefficients c_k, anfang <= k < ende (a piece), into
// out[k] from their residues rz (the three primes `abstand` apart), with no
// carry coming in; returns what passes on to limb `ende`.
std::uint64_t traegeUeber(Limb* out, const Rechenwerk& rw, const Garner& g, const std::uint32_t* rz,
                          std::size_t abstand, std::size_t werte, std::size_t anfang, std::size_t ende) {
    alignas(64) std::array<std::uint32_t, kBlock> x1, k2, k3;
    rw.garner(g, rz, abstand, werte, x1.data(), k2.data(), k3.data());
    // w_k = lo_k + hi_(k-1) < 1.8e18 + 8e17, then v = w_k + carry < 2^64 with
    // carry < 2.6e9.
    const std::size_t n = ende - anfang, je = n / kKetten;
    alignas(64) std::array<std::uint64_t, kBlock> w;
    const auto lo = [&](std::size_t j) {
        return x1[j] + std::uint64_t{Garner::p1} * k2[j] + std::uint64_t{Garner::P0} * k3[j];
    };
    w[0] = lo(0);
    for (std::size_t j = 1; j < n; ++j) w[j] = lo(j) + std::uint64_t{Garner::P1} * k3[j - 1];
    const std::span<Limb> stueck(out + anfang, n);
    std::array<std::uint64_t, kKetten> carry{};
    const auto limb = [&](std::size_t s, std::size_t j) {
        const std::uint64_t v = w[j] + carry[s];
        stueck[j] = static_cast<Limb>(v % kBasis);
        carry[s] = v / kBasis;
    };
    for (std::size_t j = 0; j < je; ++j) {
        for (std::size_t s = 0; s < kKetten; ++s) limb(s, s * je + j);
    }
    for (std::size_t j = kKetten * je; j < n; ++j) limb(kKetten - 1, j);
    // Chain s ends below part s + 1, which takes its carry.
    std::uint64_t weiter = carry[kKetten - 1] + Garner::P1 * k3[n - 1];
    for (std::size_t s = 0; s + 1 < kKetten; ++s) weiter += addiereAb(stueck, (s + 1) * je, carry[s]);
    return weiter;
}

// The pieces of column block b below n into out, each with no carry coming
// in; what passes on from the piece that starts at s goes to weiter[s / B].
void setzeZusammen(Limb* out, const Rechenwerk& rw, const Garner& g, const std::uint32_t* z, const Form& form,
                   std::size_t b, std::size_t n, std::uint64_t* weiter) {
    const std::size_t c = form.zeilen, m = form.spalten, breite = blockBreite(form);
    if (c == 1) {
        // Columns -k mod m of one row: a run downward from m - anfang, after
        // column 0 for the piece that starts at 0.
        alignas(64) std::array<std::uint32_t, 3 * kBlock> rz;
        const std::size_t anfang = b * breite;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint32_t* ebene = z + i * form.block;
            std::uint32_t* ziel = rz.data() + i * kBlock;
            const std::size_t erste = anfang == 0 ? 1 : 0;
            if (erste == 1) ziel[0] = ebene[0];
            const std::uint32_t* oben = ebene + (m - anfang);
            for (std::size_t j = erste; j < breite; ++j) ziel[j] = *(oben - j);
        }
        weiter[b] = traegeUeber(out, rw, g, rz.data(), kBlock, breite, anfang, std::min(n, anfang + breite));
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
        const std::uint32_t* zeile = z + i * form.block + r * form.abstand;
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
        if (anfang >= n) continue;
        weiter[anfang / breite] = traegeUeber(out, rw, g, diagonalen.data() + anfang % c * breite, c * breite,
                                              breite, anfang, std::min(n, anfang + breite));
    }
}

// out := the coefficients c_k, k < n, carried into limbs. Exakt: out has
// n + 1 limbs and the last takes the final carry. Zyklisch: out has n limbs
// and what passes the top is added again at the bottom (B^n = 1). Each piece
// is carried on its own, then the pieces' carries are added at their ends:
// out and what passes its top are those of one pass from the bottom.
void zusammensetzen(std::span<Limb> out, const Rechenwerk& rw, const std::uint32_t* z, std::size_t n,
                    const Form& form, Ergebnis ende, unsigned f) {
    const Garner g(form.spalten);
    const std::size_t breite = blockBreite(form);
    std::vector<std::uint64_t> weiter((n + breite - 1) / breite);
    jedenSpaltenblock(form, n, f,
                      [&](std::size_t b) { setzeZusammen(out.data(), rw, g, z, form, b, n, weiter.data()); });
    if (ende == Ergebnis::Exakt) out[n] = 0;
    std::uint64_t rest = 0;
    for (std::size_t k = 0; k < weiter.size(); ++k)
        rest += addiereAb(out, std::min(n, (k + 1) * breite), weiter[k]);
    if (ende == Ergebnis::Exakt) {
        assert(rest == 0);
        return;
    }
    while (rest != 0) rest = addiereAb(out, 0, rest);
}

// The upper half of the values zero: the forward transform then skips it.
bool obenNullFuer(std::size_t limbs, const Form& form, const Rechenwerk& r) {
    return form.zeilen == 1 && limbs <= form.laenge / 2 && form.laenge >= 2 * r.mindestlaenge;
}

// Checks out's size for a product of factors of xLimbs and yLimbs limbs;
// writes an exact product with a factor 0 at once and returns true then.
bool nullProdukt(std::span<Limb> out, std::size_t xLimbs, std::size_t yLimbs,
                 [[maybe_unused]] std::size_t laenge, Ergebnis e) {
    if (e == Ergebnis::Exakt) {
        assert(out.size() == xLimbs + yLimbs && out.size() <= laenge + 1);
        if (xLimbs == 0 || yLimbs == 0) {
            std::fill(out.begin(), out.end(), 0);
            return true;
        }
    }
    assert(e == Ergebnis::Exakt || out.size() == laenge);
    return false;
}

// ziel := x y for the primes of `primen`, value by value when c == 1, else
// column by column as polynomials of the rows; the plane of the k-th prime
// at k primBlock of each. ziel may be x.
void werteMultiplizieren(const Rechenwerk& r, std::uint32_t* ziel, const std::uint32_t* x,
                         const std::uint32_t* y, const Form& form, Primen primen, unsigned f) {
    inStuecken(primen.anzahl, 1, form.spalten, f,
               [&](std::size_t k, std::size_t, std::size_t j0, std::size_t j1) {
                   const std::size_t ebene = k * form.block;
                   const Primzahl& p = kPrimzahlen[primen.erste + k];
                   if (form.zeilen == 1) {
                       r.punktweise(ziel + ebene + j0, x + ebene + j0, y + ebene + j0, j1 - j0, p);
                   } else {
                       r.faltung(ziel + ebene, x + ebene, y + ebene, form.abstand, form.zeilen, j0, j1, p);
                   }
               });
}

// The inverse transforms of the product's residues z (3 primBlock(laenge)
// values), carried into out. The inverse stages run with the forward twiddle
// factors w instead of w^-1: the value order P of the transform does not
// depend on the root, so they give F_w P^-1 = R F_(w^-1) P^-1, where R maps
// index j to -j mod m. Reading the result at -j undoes R, and no tables of
// inverse factors are needed.
void zurueck(std::span<Limb> out, const Rechenwerk& r, std::uint32_t* z, const Form& form, const Tafeln& t,
             Ergebnis e, unsigned f, Faktoren faktoren = {}) {
    rueckwaertsAlle(r, z, form, t, f, faktoren);
    zusammensetzen(out, r, z, e == Ergebnis::Exakt ? out.size() - 1 : out.size(), form, e, f);
}

// The product of the spectra x and y into ziel (may be x), its inverse
// transforms and its limbs.
void malUndZurueck(std::span<Limb> out, const Rechenwerk& r, std::uint32_t* ziel, const std::uint32_t* x,
                   const std::uint32_t* y, const Form& form, const Tafeln& t, Ergebnis e, unsigned f) {
    if (form.zeilen > 1) {
        werteMultiplizieren(r, ziel, x, y, form, {}, f);
        zurueck(out, r, ziel, form, t, e, f);
    } else {
        zurueck(out, r, ziel, form, t, e, f, {x, y});
    }
}

// x y by their spectra, the residues in ziel (3 primBlock(laenge) values,
// may be x's own).
void multipliziere(std::span<Limb> out, const Spektrum& x, const Spektrum& y, std::uint32_t* ziel,
                   Ergebnis e) {
    assert(x.laenge() == y.laenge() && &x.rechenwerk() == &y.rechenwerk());
    if (nullProdukt(out, x.limbs(), y.limbs(), x.laenge(), e)) return;
    const Form form(x.laenge());
    const unsigned f = faedenFuer(form.laenge);
    malUndZurueck(out, x.rechenwerk(), ziel, x.werte(0), y.werte(0), form, Tafeln(form.spalten), e, f);
}

// out := x y for x whose transform serves this product alone, y the values
// of the other's spectrum, or nullptr for x x: by verbunden where its spans
// keep the threads busy (kNttVerbundenJeFaden), else by the passes one
// after another.
void einmal(std::span<Limb> out, std::span<const Limb> x, const std::uint32_t* y, std::size_t laenge,
            Ergebnis e, const Rechenwerk& r) {
    const Form form(laenge);
    const unsigned f = faedenFuer(laenge);
    const Tafeln t(form.spalten);
    bool obenNull = obenNullFuer(x.size(), form, r);
    const Verteilung von(x, form);
    Puffer w(3 * form.block);
    const std::size_t nVor = vorwaertsOben(r, w.data(), form, obenNull, t, f, {}, &von);
    const std::size_t nRueck = rueckwaertsBlock(form, f), spannen = 3 * form.spalten / std::max(nVor, nRueck);
    if (y == nullptr) y = w.data();
    if (spannen < kNttVerbundenJeFaden * f) {
        vorwaertsBloecke(r, w.data(), form, nVor, obenNull, t, f);
        malUndZurueck(out, r, w.data(), w.data(), y, form, t, e, f);
        return;
    }
    verbunden(r, w.data(), y, form, t, f, nVor, obenNull, nRueck);
    rueckwaertsOben(r, w.data(), form, t, f, nRueck);
    zusammensetzen(out, r, w.data(), e == Ergebnis::Exakt ? out.size() - 1 : out.size(), form, e, f);
}

}  // namespace

const Rechenwerk& standardRechenwerk() {
#if defined(__x86_64__)
    static const Rechenwerk& r = __builtin_cpu_supports("avx2") ? kAvx2 : kSkalar;
    return r;
#else
    return kSkalar;
#endif
}

Spektrum::Spektrum(std::span<const Limb> x, std::size_t laenge, const Rechenwerk& r)
    : laenge_(laenge), limbs_(x.size()), rechenwerk_(&r), werte_(3 * primBlock(laenge)) {
    assert(x.size() <= laenge && istLaenge(laenge, r));
    const Form form(laenge);
    const unsigned f = faedenFuer(laenge);
    const Tafeln t(form.spalten);
    const bool obenNull = obenNullFuer(x.size(), form, r);
    const Verteilung von(x, form);
    vorwaertsAlle(r, werte_.data(), form, obenNull, t, f, {}, &von);
}

void produkt(std::span<Limb> out, const Spektrum& x, const Spektrum& y, Ergebnis e) {
    multipliziere(out, x, y, Puffer(3 * primBlock(x.laenge())).data(), e);
}

void produkt(std::span<Limb> out, Spektrum&& x, const Spektrum& y, Ergebnis e) {
    multipliziere(out, x, y, x.werte_.data(), e);
}

void produkt(std::span<Limb> out, std::span<const Limb> x, const Spektrum& y, Ergebnis e) {
    assert(x.size() <= y.laenge());
    if (nullProdukt(out, x.size(), y.limbs(), y.laenge(), e)) return;
    einmal(out, x, y.werte(0), y.laenge(), e, y.rechenwerk());
}

void quadrat(std::span<Limb> out, std::span<const Limb> x, std::size_t laenge, Ergebnis e,
             const Rechenwerk& r) {
    assert(x.size() <= laenge && istLaenge(laenge, r));
    if (nullProdukt(out, x.size(), x.size(), laenge, e)) return;
    einmal(out, x, nullptr, laenge, e, r);
}

// Prime by prime: x's transform goes into the plane of the product's residues
// for that prime and takes y's values there, so that y's transform is held
// for one prime at a time.
void produktNacheinander(std::span<Limb> out, std::span<const Limb> x, std::span<const Limb> y,
                         std::size_t laenge, Ergebnis e, const Rechenwerk& r) {
    assert(x.size() <= laenge && y.size() <= laenge && istLaenge(laenge, r));
    if (nullProdukt(out, x.size(), y.size(), laenge, e)) return;
    const Form form(laenge);
    const unsigned f = faedenFuer(laenge);
    const Tafeln t(form.spalten);
    const bool obenNullX = obenNullFuer(x.size(), form, r), obenNullY = obenNullFuer(y.size(), form, r);
    const Verteilung vonX(x, form), vonY(y, form);
    Puffer ziel(3 * form.block), zweiter(form.block);
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint32_t *z = ziel.data() + i * form.block, *w = zweiter.data();
        vorwaertsAlle(r, z, form, obenNullX, t, f, {i, 1}, &vonX);
        vorwaertsAlle(r, w, form, obenNullY, t, f, {i, 1}, &vonY);
        werteMultiplizieren(r, z, z, w, form, {i, 1}, f);
    }
    zurueck(out, r, ziel.data(), form, t, e, f);
}

}  // namespace LangZahlRechnen::Kern::Ntt

// The transforms of the rows of a product, spread over threads and over the
// levels of memory.
//
// A row of length m takes its upper stages as passes over memory, each a
// radix-4 or radix-16 step (NttTransformation.hpp) on all rows of all three
// primes, down to blocks of at most kNttBlockGrenze values, which a thread then
// takes whole by the recursion in its core's cache; the inverse transforms
// go the other way. Every value goes through the same operations as in the
// recursion of a whole row, so the residues are the same. This follows D. H.
// Bailey, FFTs in external or hierarchical memory, J. Supercomputing 4, 1990:
// few passes over memory, each taking several stages at once, and the rest
// on blocks held in the cache. The stages keep their Gentleman-Sande order in
// place, with no transposition and no pass of its own for twiddle factors.
//
// Each upper pass goes through memory, the transform of three primes being
// beyond the shared cache, while a block's own recursion stays in its core's
// cache and its share of the shared one: blocks of 2^18 rather than 2^14
// take two radix-4 passes fewer each way.
#include <algorithm>
#include <array>
#include <cassert>

#include "Faeden.hpp"
#include "NttPlan.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern::Ntt {
namespace {

// An upper pass takes a block of n to blocks of n / schrittVon(n): four
// stages at once (radix 16) where that leaves blocks of at least half
// kNttBlockGrenze, else two. A pass of radix 16 is two of radix 4 on pieces of
// the block held in the core's cache: for j0 <= j < j1 (j1 <= n / 16) the 16
// runs of values i n/16 + j take the stages of half width n/2 and n/4 on
// their way from the block into a buffer and those of n/8 and n/16 on their
// way back, so that the block passes through memory once for four stages
// rather than twice (Bailey's trade of memory passes for passes within the
// cache). Row lengths 2^21 and 2^22 thus take one upper pass each way, 2^23
// to 2^26 two.
std::size_t schrittVon(std::size_t n) { return n / 16 >= kNttBlockGrenze / 2 ? 16 : 4; }

// Runs of a pass of radix 16 that stay in the cache: 16 of 2^11 values, 128 KiB.
constexpr std::size_t kSechzehnStueck = std::size_t{1} << 11;

// A block `laenge` long of row `zeile` of the prime p with its twiddle
// factors t, at `werte`.
struct Block {
    std::uint32_t* werte;
    std::size_t laenge, zeile;
    const Primzahl& p;
    const Drehfaktoren& t;
};

// Block b of length n of unit e of `primen` in the planes at w.
Block blockVon(const Plan& plan, std::uint32_t* w, Primen primen, std::size_t e, std::size_t b,
               std::size_t n) {
    const std::size_t i = primen.prim(e, plan.form);
    return {w + e * plan.form.abstand + b * n, n, e % plan.form.zeilen, plan.primzahl(i), plan.tafel(i)};
}

// The forward pass of radix 16 on a block for j0 <= j < j1; with x, the
// values come from x's row rather than the block (vorwaertsOben).
void sechzehnVorwaerts(const Rechenwerk& r, const Block& block, std::size_t j0, std::size_t j1,
                       const Verteilung* x) {
    const auto& [w, n, zeile, p, t] = block;
    const std::size_t q = n / 16, l = kSechzehnStueck;
    alignas(64) std::array<std::uint32_t, 16 * kSechzehnStueck> puffer;
    for (std::size_t von = j0; von < j1; von += l) {
        const std::size_t bis = std::min(j1, von + l);
        const Quelle quelle = x != nullptr ? x->quelle(zeile, von, bis, 16, q, puffer) : Quelle{w + von, q};
        // Half widths n/2 and n/4: the values (s + 4i) q + j, i < 4, for each s.
        for (std::size_t s = 0; s < 4; ++s)
            r.vierVorwaerts(puffer.data() + s * l, 4 * l, quelle.von + s * quelle.vonAbstand,
                            4 * quelle.vonAbstand, 4 * q, s * q + von, s * q + bis, p, t);
        // Half widths n/8 and n/16 on each quarter b: the values (4b + i) q + j.
        for (std::size_t b = 0; b < 4; ++b)
            r.vierVorwaerts(w + b * 4 * q + von, q, puffer.data() + 4 * b * l, l, q, von, bis, p, t);
    }
}

// The inverse pass of radix 16, the same stages the other way.
void sechzehnRueckwaerts(const Rechenwerk& r, const Block& block, std::size_t j0, std::size_t j1) {
    const auto& [w, n, zeile, p, t] = block;
    const std::size_t q = n / 16, l = kSechzehnStueck;
    alignas(64) std::array<std::uint32_t, 16 * kSechzehnStueck> puffer;
    for (std::size_t von = j0; von < j1; von += l) {
        const std::size_t bis = std::min(j1, von + l);
        for (std::size_t b = 0; b < 4; ++b)
            r.vierRueckwaerts(puffer.data() + 4 * b * l, l, w + b * 4 * q + von, q, q, von, bis, p, t);
        for (std::size_t s = 0; s < 4; ++s)
            r.vierRueckwaerts(w + s * q + von, 4 * q, puffer.data() + s * l, 4 * l, 4 * q, s * q + von,
                              s * q + bis, p, t);
    }
}

}  // namespace

unsigned faedenFuer(std::size_t laenge) {
    if (laenge < kNttParallelAb) return 1;
    return static_cast<unsigned>(std::min<std::size_t>(faeden(), 3 * laenge / kNttProFaden));
}

// The passes and the blocks below them on several threads always; on one
// from kNttPaesseAb (Schwellen.hpp) on, where the three primes' values are
// past the shared cache. Below it one thread takes each row whole by the
// recursion, which goes depth first and so finds a row's values in the
// shared cache, where the passes, going over the rows of all three primes
// before the next, would bring them from memory.
Plan::Plan(std::size_t laenge, const Rechenwerk& r)
    : form(laenge),
      rechenwerk(werkFuer(laenge, r)),
      satz(*rechenwerk.satz),
      faeden(faedenFuer(laenge)),
      mitPaessen(faeden > 1 || laenge >= kNttPaesseAb),
      rueckwaertsBlock(form.spalten),
      tafeln{&drehfaktoren(satz, 0, form.spalten), &drehfaktoren(satz, 1, form.spalten),
             &drehfaktoren(satz, 2, form.spalten)} {
    assert(istLaenge(laenge, r));
    while (mitPaessen && rueckwaertsBlock > kNttBlockGrenze) rueckwaertsBlock /= schrittVon(rueckwaertsBlock);
}

// With x, the first pass reads the rows from x, piece by piece through the
// cache, rather than after setze has written them into w: one pass of
// writing and one of reading fewer for every plane; from kNttKachelnAb rows
// on they go in by setze's tiles all the same (Schwellen.hpp). obenNull stays
// for the blocks where no pass takes the zero upper half.
Restbloecke vorwaertsOben(const Plan& plan, std::uint32_t* w, bool obenNull, Primen primen,
                          const Verteilung* x) {
    const Form& form = plan.form;
    const Rechenwerk& r = plan.rechenwerk;
    const std::size_t a = form.abstand;
    std::size_t n = form.spalten, bloecke = 1;
    if (x != nullptr &&
        !(plan.mitPaessen && form.zeilen < kNttKachelnAb && (obenNull || n > kNttBlockGrenze))) {
        setze(plan, w, *x, primen.anzahl, obenNull);
        x = nullptr;
    }
    if (plan.mitPaessen && obenNull) {
        const std::size_t h = n / 2;
        inStuecken(primen.einheiten(form), 1, h, plan.faeden,
                   [&](std::size_t e, std::size_t, std::size_t j0, std::size_t j1) {
                       const std::size_t i = primen.prim(e, form);
                       alignas(64) std::array<std::uint32_t, kStueck> puffer;
                       const Quelle q =
                           x != nullptr ? x->quelle(0, j0, j1, 1, 0, puffer) : Quelle{w + e * a + j0, 0};
                       r.obenNullStufe(w + e * a, q.von, h, j0, j1, plan.primzahl(i), plan.tafel(i));
                   });
        n = h, bloecke = 2, obenNull = false, x = nullptr;
    }
    while (plan.mitPaessen && n > kNttBlockGrenze) {
        const std::size_t schritt = schrittVon(n), teil = n / schritt;
        inStuecken(primen.einheiten(form), bloecke, teil, plan.faeden, form.zeilen,
                   [&](std::size_t e, std::size_t b, std::size_t j0, std::size_t j1) {
                       const Block block = blockVon(plan, w, primen, e, b, n);
                       if (schritt == 16) {
                           sechzehnVorwaerts(r, block, j0, j1, x);
                           return;
                       }
                       alignas(64) std::array<std::uint32_t, 4 * kStueck> puffer;
                       const Quelle quelle = x != nullptr ? x->quelle(block.zeile, j0, j1, 4, teil, puffer)
                                                          : Quelle{block.werte + j0, teil};
                       r.vierVorwaerts(block.werte + j0, teil, quelle.von, quelle.vonAbstand, teil, j0, j1,
                                       block.p, block.t);
                   });
        n = teil, bloecke *= schritt, x = nullptr;
    }
    return {n, obenNull};
}

void vorwaertsBloecke(const Plan& plan, std::uint32_t* w, Restbloecke rest, Primen primen) {
    const Form& form = plan.form;
    const Rechenwerk& r = plan.rechenwerk;
    const std::size_t n = rest.laenge, bloecke = form.spalten / n;
    jedes(primen.einheiten(form) * bloecke, plan.faeden, [&](std::size_t k) {
        const std::size_t e = k / bloecke, i = primen.prim(e, form);
        (rest.obenNull ? r.vorwaertsObenNull : r.vorwaerts)(w + e * form.abstand + k % bloecke * n, n,
                                                            plan.primzahl(i), plan.tafel(i));
    });
}

void vorwaertsAlle(const Plan& plan, std::uint32_t* w, bool obenNull, Primen primen, const Verteilung* x) {
    vorwaertsBloecke(plan, w, vorwaertsOben(plan, w, obenNull, primen, x), primen);
}

// The forward passes without the zero upper half, backwards.
void rueckwaertsOben(const Plan& plan, std::uint32_t* w) {
    const Form& form = plan.form;
    const Primen primen;
    std::array<std::size_t, kMaxLog> laengen{};
    std::size_t paesse = 0;
    for (std::size_t l = form.spalten; l > plan.rueckwaertsBlock; l /= schrittVon(l)) laengen[paesse++] = l;
    for (; paesse > 0; --paesse) {
        const std::size_t l = laengen[paesse - 1], schritt = schrittVon(l), teil = l / schritt;
        inStuecken(primen.einheiten(form), form.spalten / l, teil, plan.faeden, form.zeilen,
                   [&](std::size_t e, std::size_t b, std::size_t j0, std::size_t j1) {
                       const Block block = blockVon(plan, w, primen, e, b, l);
                       if (schritt == 16) {
                           sechzehnRueckwaerts(plan.rechenwerk, block, j0, j1);
                       } else {
                           plan.rechenwerk.vierRueckwaerts(block.werte + j0, teil, block.werte + j0, teil,
                                                           teil, j0, j1, block.p, block.t);
                       }
                   });
    }
}

// Each product x y of a block is taken while the block is in the core's
// cache: a pass over memory fewer than the product beforehand.
void rueckwaertsAlle(const Plan& plan, std::uint32_t* w, Faktoren faktoren) {
    const Form& form = plan.form;
    const Rechenwerk& r = plan.rechenwerk;
    const Primen primen;
    const std::size_t n = plan.rueckwaertsBlock, bloecke = form.spalten / n;
    jedes(primen.einheiten(form) * bloecke, plan.faeden, [&](std::size_t k) {
        const std::size_t e = k / bloecke, i = primen.prim(e, form),
                          stelle = e * form.abstand + k % bloecke * n;
        if (faktoren.x != nullptr)
            r.punktweise(w + stelle, faktoren.x + stelle, faktoren.y + stelle, n, plan.primzahl(i));
        r.rueckwaerts(w + stelle, n, plan.primzahl(i), plan.tafel(i));
    });
    rueckwaertsOben(plan, w);
}

// Every span of max(vor.laenge, plan.rueckwaertsBlock) columns of one prime,
// across the c rows, is one thread's: it finishes the forward transforms of
// its blocks, takes the product with y there (value by value, or as
// polynomials of the rows), and starts the inverse transforms of its blocks,
// all in the cache. The spectrum is thus neither written after its forward
// transform nor read for the product: two passes over memory fewer than
// vorwaertsAlle and rueckwaertsAlle with the product between them.
void verbunden(const Plan& plan, std::uint32_t* w, const std::uint32_t* y, Restbloecke vor) {
    const Form& form = plan.form;
    const Rechenwerk& r = plan.rechenwerk;
    const std::size_t c = form.zeilen, a = form.abstand, nVor = vor.laenge, nRueck = plan.rueckwaertsBlock;
    const std::size_t breite = std::max(nVor, nRueck), spannen = form.spalten / breite;
    jedes(3 * spannen, plan.faeden, [&](std::size_t k) {
        const std::size_t i = k / spannen, start = i * form.block + k % spannen * breite;
        const Primzahl& p = plan.primzahl(i);
        const Drehfaktoren& t = plan.tafel(i);
        for (std::size_t zeile = 0; zeile < c; ++zeile) {
            for (std::size_t j = 0; j < breite; j += nVor)
                (vor.obenNull ? r.vorwaertsObenNull : r.vorwaerts)(w + start + zeile * a + j, nVor, p, t);
        }
        if (c == 1) {
            r.punktweise(w + start, w + start, y + start, breite, p);
        } else {
            r.faltung(w + start, w + start, y + start, a, c, 0, breite, p);
        }
        for (std::size_t zeile = 0; zeile < c; ++zeile) {
            for (std::size_t j = 0; j < breite; j += nRueck)
                r.rueckwaerts(w + start + zeile * a + j, nRueck, p, t);
        }
    });
}

void werteMultiplizieren(const Plan& plan, std::uint32_t* ziel, const std::uint32_t* x,
                         const std::uint32_t* y, Primen primen) {
    const Form& form = plan.form;
    inStuecken(primen.anzahl, 1, form.spalten, plan.faeden,
               [&](std::size_t k, std::size_t, std::size_t j0, std::size_t j1) {
                   const std::size_t ebene = k * form.block;
                   const Primzahl& p = plan.primzahl(primen.erste + k);
                   if (form.zeilen == 1) {
                       plan.rechenwerk.punktweise(ziel + ebene + j0, x + ebene + j0, y + ebene + j0, j1 - j0,
                                                  p);
                   } else {
                       plan.rechenwerk.faltung(ziel + ebene, x + ebene, y + ebene, form.abstand, form.zeilen,
                                               j0, j1, p);
                   }
               });
}

}  // namespace LangZahlRechnen::Kern::Ntt

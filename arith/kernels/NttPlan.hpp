// The plan of one product by transforms, and what its steps share: the form
// of the length (NttVerteilung.cpp), the set of primes that the length takes
// and their twiddle tables (NttTafeln.cpp), the Rechenwerk, the thread count
// and the blocks of the passes (NttPaesse.cpp). A product builds its plan once, before any thread
// starts, and every step takes the plan and its data.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Ntt.hpp"
#include "Parallel.hpp"

namespace LangZahlRechnen::Kern::Ntt {

// The rows of a length c m, c odd and m a power of two: c rows of m values
// for each prime, `abstand` apart, the planes of the primes `block` apart
// (zeilenAbstand, primBlock); which coefficient goes where is the index map
// of NttVerteilung.cpp.
struct Form {
    std::size_t laenge, zeilen, spalten, abstand, block;
    explicit Form(std::size_t l)
        : laenge(l),
          zeilen(l >> std::countr_zero(l)),
          spalten(l / zeilen),
          abstand(zeilenAbstand(l)),
          block(primBlock(l)) {}
};

// The levels of prime `prim` of `satz` up to half of `laenge`, grown on
// demand and kept for the life of the process; any number of threads may call
// it at once.
const Drehfaktoren& drehfaktoren(const Primsatz& satz, std::size_t prim, std::size_t laenge);

// The kernels that a length takes: r's, or r's long set's past r's longest.
const Rechenwerk& werkFuer(std::size_t laenge, const Rechenwerk& r);

struct Plan {
    // istLaenge(laenge, r); fetches (and grows) the tables.
    Plan(std::size_t laenge, const Rechenwerk& r);

    Form form;
    // werkFuer(laenge, r), and its primes.
    const Rechenwerk& rechenwerk;
    const Primsatz& satz;
    // The threads its steps spread over (faedenFuer).
    unsigned faeden;
    // Whether the transforms take the passes over memory and the blocks below
    // them, rather than each row whole on one thread (NttPaesse.cpp).
    bool mitPaessen;
    // The length of the blocks that the inverse transforms take whole on a
    // thread: the row's without passes.
    std::size_t rueckwaertsBlock;
    std::array<const Drehfaktoren*, 3> tafeln;

    const Drehfaktoren& tafel(std::size_t prim) const noexcept { return *tafeln[prim]; }
    const Primzahl& primzahl(std::size_t prim) const noexcept { return satz.primzahlen[prim]; }
};

// The primes whose rows a pass takes: all three, their planes primBlock
// apart, or one alone.
struct Primen {
    std::size_t erste = 0, anzahl = 3;
    std::size_t einheiten(const Form& form) const noexcept { return anzahl * form.zeilen; }
    std::size_t prim(std::size_t einheit, const Form& form) const noexcept {
        return erste + einheit / form.zeilen;
    }
};

// Values that one thread takes at a time in a pass over memory.
inline constexpr std::size_t kStueck = std::size_t{1} << 12;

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

// Where a pass finds its values: value i abstand + j of a range j0 <= j < j1
// at von[i vonAbstand + j - j0].
struct Quelle {
    const std::uint32_t* von;
    std::size_t vonAbstand;
};

// Where the limbs of a factor go in the rows (NttVerteilung.cpp). Limbs are
// below 10^9, below 2p for a prime under 2^30 and below p for one past it:
// the bound of the forward transforms' entries for every prime.
class Verteilung {
public:
    // form outlives the Verteilung.
    Verteilung(std::span<const Limb> x, const Form& form);

    // ziel[j - j0] := row r at column j for j0 <= j < j1.
    void hole(std::uint32_t* ziel, std::size_t r, std::size_t j0, std::size_t j1) const;

    // ziel[r breite + j - j0] := row r at column j, for every row r and j0 <=
    // j < j1, j1 - j0 <= breite.
    void kachel(std::uint32_t* ziel, std::size_t breite, std::size_t j0, std::size_t j1) const;

    // The values of row `zeile` at columns j0 + i abstand + [0, j1 - j0), i <
    // teile, for a first stage: in x itself where it holds them as they are
    // (one row, none past its end), else copied into puffer, puffer.size() /
    // teile apart, which must hold j1 - j0.
    Quelle quelle(std::size_t zeile, std::size_t j0, std::size_t j1, std::size_t teile, std::size_t abstand,
                  std::span<std::uint32_t> puffer) const;

private:
    std::span<const Limb> x_;
    const Form& form_;
    std::size_t mInv_ = 1;  // m^-1 mod c
};

// The rows of x into the planes k < ebenen at w + k primBlock; with obenNull
// the upper half of a row is left alone.
void setze(const Plan& plan, std::uint32_t* w, const Verteilung& x, std::size_t ebenen, bool obenNull);

// out := the coefficients whose residues the inverse transforms left in z (3
// primBlock values), carried into limbs. Exakt: out has n + 1 limbs for n
// coefficients and the last takes the final carry; Zyklisch: out has n = L
// limbs and what passes the top is added again at the bottom (B^L = 1).
void zusammensetzen(const Plan& plan, std::span<Limb> out, const std::uint32_t* z, Ergebnis ende);

// What the forward passes leave to the blocks below them: the blocks'
// length, and whether their upper halves are still zero
// (Rechenwerk::vorwaertsObenNull).
struct Restbloecke {
    std::size_t laenge;
    bool obenNull;
};

// The forward passes over memory of every row of the planes of `primen` at
// w, down to the blocks that a thread takes whole (the row's without passes).
// obenNull: one row per prime whose upper half is zero. With x, the rows are
// x's and not yet in w.
Restbloecke vorwaertsOben(const Plan& plan, std::uint32_t* w, bool obenNull, Primen primen = {},
                          const Verteilung* x = nullptr);

// The blocks that vorwaertsOben leaves, each whole on a thread.
void vorwaertsBloecke(const Plan& plan, std::uint32_t* w, Restbloecke rest, Primen primen = {});

// The forward transforms of every row; the arguments as for vorwaertsOben.
void vorwaertsAlle(const Plan& plan, std::uint32_t* w, bool obenNull, Primen primen = {},
                   const Verteilung* x = nullptr);

// The values of two spectra whose product the inverse transforms take
// first, value by value (one row per prime).
struct Faktoren {
    const std::uint32_t *x = nullptr, *y = nullptr;
};

// The inverse passes over memory of every row of all three planes at w, from
// the blocks of plan.rueckwaertsBlock on.
void rueckwaertsOben(const Plan& plan, std::uint32_t* w);

// The inverse transforms of every row of all three planes at w. With
// faktoren, each block that a thread takes whole is first w := x y there.
void rueckwaertsAlle(const Plan& plan, std::uint32_t* w, Faktoren faktoren = {});

// The middle of a product whose one factor's transform serves it alone: w
// holds that factor after vorwaertsOben, which left `vor`; y holds the
// other's spectrum, or is w for a square. Leaves w to rueckwaertsOben.
void verbunden(const Plan& plan, std::uint32_t* w, const std::uint32_t* y, Restbloecke vor);

// ziel := x y for the primes of `primen`, value by value for one row, else
// column by column as polynomials of the rows; the plane of the k-th prime
// at k primBlock of each. ziel may be x.
void werteMultiplizieren(const Plan& plan, std::uint32_t* ziel, const std::uint32_t* x,
                         const std::uint32_t* y, Primen primen);

}  // namespace LangZahlRechnen::Kern::Ntt

// Exact multiplication of limb numbers by number-theoretic transforms modulo
// three primes (NttPrimzahlen.hpp), joined by the Chinese remainder theorem:
// the short set's up to its longest length, the long set's beyond.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "Kerne.hpp"
#include "NttPuffer.hpp"
#include "NttRechenwerk.hpp"

namespace LangZahlRechnen::Kern::Ntt {

// The transform lengths: c m with m a power of two from the Rechenwerk's
// smallest length up to its set's longest row and c odd, at most its set's
// rows (NttLaenge.cpp); for the short set's Rechenwerk, the long set's
// lengths past the short set's longest. kMaxLaenge is the longest that the
// products take (Schwellen.hpp, kNttLangeZeilen).
inline constexpr std::size_t kMaxLaenge = kNttLangeZeilen * kLangerSatz.maxZeile();
static_assert(kNttLangeZeilen % 2 == 1 && kNttLangeZeilen <= kLangerSatz.maxZeilen &&
              kMaxLaenge > kKurzerSatz.maxLaenge());
bool istLaenge(std::size_t laenge, const Rechenwerk& r = standardRechenwerk());

// The values of one prime in a spectrum of length c m: c rows of m, each
// followed by kLuecke unused values when c > 1. Rows a power of two apart
// would share the cache's sets, and a column of c rows of three primes would
// evict itself.
inline constexpr std::size_t kLuecke = 16;
constexpr std::size_t zeilenAbstand(std::size_t laenge) {
    const std::size_t zeilen = laenge >> std::countr_zero(laenge);
    return zeilen == 1 ? laenge : laenge / zeilen + kLuecke;
}
constexpr std::size_t primBlock(std::size_t laenge) {
    return (laenge >> std::countr_zero(laenge)) * zeilenAbstand(laenge);
}

// The transform length for a cyclic product of at least n limbs, n <=
// kMaxLaenge (for r of the long set, n <= its longest): the smallest power of
// two >= n up to kNttZeilenAb (Schwellen.hpp), beyond that the length c m >= n
// of r's set that costs least, past the short set's longest the long set's.
std::size_t laengeFuer(std::size_t n, const Rechenwerk& r = standardRechenwerk());

// The bytes of one factor's transform for a product of n coefficients.
std::size_t spektrumBytes(std::size_t n);

// The bytes the twiddle factors of a transform of length `laenge` take beyond
// those made already, which stay for the life of the process.
std::size_t neueTafelBytes(std::size_t laenge, const Rechenwerk& r = standardRechenwerk());

// The threads a transform of length `laenge` spreads over (Schwellen.hpp:
// kNttParallelAb, kNttProFaden), at most faeden(); fewer run where other work
// keeps the cores busy (Parallel.hpp).
unsigned faedenFuer(std::size_t laenge);

// What a product writes. Exakt: out := x y, out.size() == x.limbs() +
// y.limbs() <= laenge + 1. Zyklisch: out := x y mod (B^L - 1), out.size() ==
// L == laenge; the result may be B^L - 1 where the residue is 0.
enum class Ergebnis { Exakt, Zyklisch };

// The transforms of one factor modulo the three primes of its length's set,
// kept for as many products as it takes part in.
class Spektrum {
public:
    // x.size() <= laenge, istLaenge(laenge, r).
    Spektrum(std::span<const Limb> x, std::size_t laenge, const Rechenwerk& r = standardRechenwerk());

    std::size_t laenge() const noexcept { return laenge_; }
    std::size_t limbs() const noexcept { return limbs_; }
    const Rechenwerk& rechenwerk() const noexcept { return *rechenwerk_; }
    // Modulo prime i of the set: c rows of laenge / c values,
    // zeilenAbstand(laenge) apart.
    const std::uint32_t* werte(std::size_t prim) const noexcept {
        return werte_.data() + prim * primBlock(laenge_);
    }

    // The products below with x passed as an rvalue use x up: its buffer
    // takes the inverse transforms, which saves a buffer of fresh memory. y may
    // be x itself, a square: each value is read before it is overwritten.
    friend void produkt(std::span<Limb> out, Spektrum&& x, const Spektrum& y, Ergebnis e);

private:
    std::size_t laenge_;
    std::size_t limbs_;
    const Rechenwerk* rechenwerk_;
    Puffer werte_;
};

// x y for spectra of one length and one Rechenwerk; passing one spectrum
// twice squares.
void produkt(std::span<Limb> out, const Spektrum& x, const Spektrum& y, Ergebnis e = Ergebnis::Exakt);
void produkt(std::span<Limb> out, Spektrum&& x, const Spektrum& y, Ergebnis e = Ergebnis::Exakt);

// For a factor x whose transform serves this product alone: x y with y's
// spectrum, and x x. x's transform is not kept but finished block by block
// in the cache, where the product and the first inverse stages follow at
// once, which saves two passes over its values in memory. x.size() <=
// laenge, istLaenge(laenge, r), y.laenge() == laenge; out as for produkt.
void produkt(std::span<Limb> out, std::span<const Limb> x, const Spektrum& y, Ergebnis e = Ergebnis::Exakt);
void quadrat(std::span<Limb> out, std::span<const Limb> x, std::size_t laenge, Ergebnis e = Ergebnis::Exakt,
             const Rechenwerk& r = standardRechenwerk());

// x y for factors that take part in no other product, with less memory than
// two spectra: the residues of x y and one prime's transform of y, four
// thirds of a spectrum. x.size(), y.size() <= laenge, istLaenge(laenge, r);
// out as for produkt.
void produktNacheinander(std::span<Limb> out, std::span<const Limb> x, std::span<const Limb> y,
                         std::size_t laenge, Ergebnis e = Ergebnis::Exakt,
                         const Rechenwerk& r = standardRechenwerk());

// As produktNacheinander for factors at their last use, which go as they are
// transformed: xFrei() once x's transforms are made, before the plane that
// takes y's last one; yFrei() once y's are; then out is asked for, when the
// factors are gone, so that neither is held beside it. At its peak the
// product holds its three planes with a fourth and y, or with out. Either
// call may be empty; out(n) asks for the n limbs that produktNacheinander's
// out holds.
void produktNacheinander(const Ziel& out, std::span<const Limb> x, const std::function<void()>& xFrei,
                         std::span<const Limb> y, const std::function<void()>& yFrei, std::size_t laenge,
                         Ergebnis e = Ergebnis::Exakt, const Rechenwerk& r = standardRechenwerk());

}  // namespace LangZahlRechnen::Kern::Ntt

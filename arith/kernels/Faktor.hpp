// A factor that takes part in a given number of products: above the transform
// threshold it keeps its transform for the next product of the same length, a
// square costs one transform per prime, and the last product takes its
// transform's buffer for the inverse transforms. A factor whose transform
// serves one product alone never keeps it: the product finishes it in the
// cache (Ntt::produkt of limbs and a spectrum, Ntt::quadrat).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>

#include "Kerne.hpp"
#include "Ntt.hpp"

namespace LangZahlRechnen::Kern {

class Faktor {
public:
    explicit Faktor(std::span<const Limb> x, unsigned verwendungen = 1)
        : x_(x), verwendungen_(verwendungen) {}
    Faktor(const Faktor&) = delete;
    Faktor& operator=(const Faktor&) = delete;

    std::span<const Limb> limbs() const noexcept { return x_; }

    // r := x y; r.size() == x.size() + y.size(). x and y may be one object.
    friend void multipliziere(std::span<Limb> r, Faktor& x, Faktor& y);

    // r := x y mod (B^N - 1), N = r.size() >= x.size(), y.size(); the
    // result may be B^N - 1 for 0.
    friend void multipliziereZyklisch(std::span<Limb> r, Faktor& x, Faktor& y);

    // r := x y as multipliziere, for two factors at their last product whose
    // limbs the caller lets go in xFrei and yFrei (either may be empty):
    // where neither keeps a transform for it, each goes once its transforms
    // are made (Ntt::produktNacheinander) and r(n), n = x.size() + y.size(),
    // is asked for after both; else r(n) first and both after the product.
    friend void multipliziereZuletzt(const Ziel& r, Faktor& x, const std::function<void()>& xFrei, Faktor& y,
                                     const std::function<void()>& yFrei);

private:
    const Ntt::Spektrum& spektrum(std::size_t laenge);
    // By transform; the spectrum of a factor at its last product is used up.
    static void transformiert(std::span<Limb> r, Faktor& x, Faktor& y, std::size_t laenge, Ntt::Ergebnis e);
    static void verwendet(Faktor& x, Faktor& y) noexcept;

    std::span<const Limb> x_;
    unsigned verwendungen_;
    std::optional<Ntt::Spektrum> spektrum_;
};

// A modulus length N >= n for multipliziereZyklisch with factors of about n limbs: a
// transform length where the transform pays, past the longest transform the
// even one of n and n + 1 (Karatsuba's split modulo B^N - 1), else n itself.
std::size_t zyklischeLaenge(std::size_t n);

}  // namespace LangZahlRechnen::Kern

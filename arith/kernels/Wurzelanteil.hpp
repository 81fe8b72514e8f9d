// The share of a root's work done, told as the root goes on (Wurzel.cpp).
//
// Newton's iteration fixes the lengths of all its steps before the first
// (each step from g to about 2g fractional limbs), and so those of all their
// products: the work of the whole root, and of each step, is known in
// advance. A product or square of L limbs by transform costs a few
// transforms of length L, each O(L log L) (D. E. Knuth, The Art of Computer
// Programming 2, 3rd ed., 1997, section 4.3.3); the model counts each
// transform at T(L) = L log2 L. A product of L limbs with a factor of h
// limbs costs at most h passes over L limbs, a schoolbook's work, so a
// product with the radicand's top A_t, of which the caller may hold only a
// few limbs (N 100^P), counts at P(L, h) = min(3 T(L), L h), h the limbs
// held of the t. Per step (Wurzel.cpp):
//   Newton's step from g: Y^2 (a forward transform of y, the inverse), A_t Y^2
//     modulo B^n - 1, n >= 3g + 2, and Y D' (D''s forward transform, the
//     inverse; y's is the square's): 4 T(2g + 4) + P(n, h);
//   Karp and Markstein's step at f: X0 = A Y, P(2f + 4, h); s0^2 modulo
//     B^n - 1, n >= f + 2, 2 T(n); Y sigma, 2 T(2f + 4), and T(2f + 4) more
//     for y's own transform where X0 took none;
//   the correction's square of s modulo B^n - 1, n >= k + 1: 2 T(n).
// Below the transforms the products cost more than this in proportion, but
// such roots are short. The linear passes between the products are left out.
#pragma once

#include <cstddef>
#include <span>

#include "Kerne.hpp"

namespace LangZahlRechnen::Kern {

// Each call past the constructor tells `melde` the share of the model's work
// done so far, from the same total: the shares never fall, and fertig()
// tells exactly 1. The calls ask for no memory.
class Wurzelanteil {
public:
    // For a root of a radicand of 2k limbs, of which the top `gehalten` are
    // held, whose Newton steps end at stufen[0], = f, from stufen[i + 1] to
    // stufen[i] (the first from 2), and Karp and Markstein's step at f;
    // stufen is not empty. melde, held by reference, may be empty.
    Wurzelanteil(std::span<const std::size_t> stufen, std::size_t k, std::size_t gehalten,
                 const Anteil& melde);

    void newtonSchritt(std::size_t g);  // Newton's step from g is done
    void naeherung();                   // X0
    void sigma();                       // s0^2 and sigma
    void karpMarkstein();               // the step's last product
    void korrektur();                   // the correction's square
    void fertig();                      // the root is known

private:
    void weiter(double kosten);
    double newtonKosten(std::size_t g) const;
    double naeherungKosten() const;
    double karpMarksteinKosten() const;

    const Anteil& melde_;
    std::size_t f_, k_, gehalten_;
    double gesamt_ = 0, erledigt_ = 0;
};

}  // namespace LangZahlRechnen::Kern

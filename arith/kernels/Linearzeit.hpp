// Linear-time helpers on spans of base-10^9 limbs, least significant first,
// shared by the multiplication and square-root kernels and the module, and
// the kernels' number Zahl, whose blocks come from the block cache
// (Vorrat.hpp) cleared by one of them. From kLinearParallelAb limbs on
// (Schwellen.hpp) they run on the module's threads, with the limbs of one
// thread.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <span>
#include <utility>
#include <vector>
#include "Kerne.hpp"
#include "Vorrat.hpp"

namespace LangZahlRechnen::Kern {

// nimmBlock's block cleared to zero bytes, on the module's threads from
// kLinearParallelAb limbs' worth on (Schwellen.hpp): a fresh block's pages
// are then made by all of them, where the system clears each as it is first
// touched.
void* nimmNullblock(std::size_t bytes);

// Its memory comes cleared (nimmNullblock), and it leaves an element that is
// value-initialized as it is: a vector's zeros for a size alone cost no pass
// of a single thread.
template <class T>
struct VorratsAllokator {
    using value_type = T;
    VorratsAllokator() = default;
    template <class U>
    VorratsAllokator(const VorratsAllokator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(nimmNullblock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { gibBlock(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept(noexcept(U())) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    friend bool operator==(VorratsAllokator, VorratsAllokator) noexcept { return true; }
};

template <class T>
using VorratsVektor = std::vector<T, VorratsAllokator<T>>;

using Zahl = VorratsVektor<Limb>;

// No limb of a lies in b: the contracts' overlap condition, for assertions.
inline bool getrennt(std::span<const Limb> a, std::span<const Limb> b) noexcept {
    const std::less<const Limb*> vor;
    return a.empty() || b.empty() || !vor(a.data(), b.data() + b.size()) ||
           !vor(b.data(), a.data() + a.size());
}

// The length of a without its zero top limbs (0 for zero).
std::size_t signifikant(std::span<const Limb> a) noexcept;

// a <=> b by value; either may carry zero top limbs.
int vergleiche(std::span<const Limb> a, std::span<const Limb> b) noexcept;

// r += x, x.size() <= r.size(); returns the carry out of r (0 or 1).
Limb addiere(std::span<Limb> r, std::span<const Limb> x) noexcept;

// r -= x, x.size() <= r.size(); returns the borrow out of r (0 or 1).
Limb subtrahiere(std::span<Limb> r, std::span<const Limb> x) noexcept;

// r := r / 2, truncated.
void halbiere(std::span<Limb> r) noexcept;

// r := wert in every limb; r := x (same sizes, no overlap); each limb of r
// := its complement to B - 1, which is B^n - 1 - r.
void fuelle(std::span<Limb> r, Limb wert) noexcept;
void kopiere(std::span<Limb> r, std::span<const Limb> x) noexcept;
void ergaenze(std::span<Limb> r) noexcept;

// x B^versatz (versatz < n) reduced modulo B^n - 1 into n limbs, by adding
// its n-limb pieces with end-around carry (B^n = 1 modulo B^n - 1). The
// result may be B^n - 1 for 0.
Zahl falte(std::span<const Limb> x, std::size_t n, std::size_t versatz = 0);

}  // namespace LangZahlRechnen::Kern

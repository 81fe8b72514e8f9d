// The portable transform kernels: one residue per lane.
#include <algorithm>

#include "NttRechenwerk.hpp"
#include "NttTransformation.hpp"

namespace LangZahlRechnen::Kern::Ntt {
namespace {

// The bounds of the values, [0, schranke p) forward, [0, 2 schranke p)
// inverse (NttTransformation.hpp), p2 = schranke p.
template <unsigned schranke>
struct SkalarOps {
    using V = std::uint32_t;
    static constexpr std::size_t kLanes = 1;
    static constexpr std::size_t kBlatt = 1;
    static constexpr unsigned kSchranke = schranke;

    std::uint32_t p, p2, pneg;
    std::int64_t zwei32;  // 2^32 mod p

    explicit SkalarOps(const Primzahl& q)
        : p(q.p), p2(schranke * q.p), pneg(q.pneg), zwei32((std::int64_t{1} << 32) % q.p) {}

    static V load(const std::uint32_t* x) { return *x; }
    static void store(std::uint32_t* x, V v) { *x = v; }
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    // [0, 2 p2) -> [0, p2)
    V reduziere(V x) const { return x >= p2 ? x - p2 : x; }
    // [0, 2p) -> [0, p)
    V voll(V x) const { return x >= p ? x - p : x; }
    // [0, p2) -> [0, p)
    V rein(V x) const {
        if constexpr (schranke == 4) x = x >= 2 * p ? x - 2 * p : x;
        return schranke == 1 ? x : voll(x);
    }
    // a - b mod p for a, b in [0, p)
    V minus(V a, V b) const { return voll(a - b + p); }
    V mal(V x, Konstante k) const { return voll(shoup(x, k.w, k.ws)); }
    V shoup(V x, V w, V ws) const {
        const auto q = static_cast<std::uint32_t>((std::uint64_t{x} * ws) >> 32);
        return x * w - q * p;
    }
    // The column products' signed values, exact modulo 2^64 (as Avx2Ops).
    using Summe = std::uint64_t;
    Summe faktor(V x) const {
        const V r = voll(x);
        return r > p / 2 ? Summe{r} - p : r;
    }
    static Summe plus(Summe a, Summe b) { return a + b; }
    static Summe minus(Summe a, Summe b) { return a - b; }
    static Summe produkt(Summe a, Summe b) { return a * b; }
    // t 2^-32 mod p in [0, 2p) for |t| < 2^63 (klein: |t| <= 2^32 p), as
    // Avx2Ops::reduziereSumme.
    template <bool klein>
    V reduziereSumme(Summe t) const {
        auto strich = static_cast<std::int64_t>(t);
        if constexpr (!klein) strich = (strich >> 32) * zwei32 + static_cast<std::int64_t>(t & 0xFFFF'FFFFu);
        const std::uint32_t m = static_cast<std::uint32_t>(strich) * pneg;
        const auto r = static_cast<std::uint32_t>((strich + std::int64_t{m} * p) >> 32);
        return std::min(r, r + p);
    }
    V montgomery(V x, V y) const {
        const std::uint64_t t = std::uint64_t{x} * y;
        const std::uint32_t m = static_cast<std::uint32_t>(t) * pneg;
        return static_cast<std::uint32_t>((t + std::uint64_t{m} * p) >> 32);
    }
    // A block of one value is its own transform.
    static void blattVorwaerts(std::uint32_t*, const Drehfaktoren&) {}
    static void blattRueckwaerts(std::uint32_t*, const Drehfaktoren&) {}
};

}  // namespace

const Rechenwerk kSkalar = rechenwerkVon<kKurzerSatz, SkalarOps<2>>("skalar", 2, &kSkalarLang);
const Rechenwerk kSkalarLang =
    rechenwerkVon<kLangerSatz, SkalarOps<4>, SkalarOps<1>>("skalar-lang", 2, nullptr);

}  // namespace LangZahlRechnen::Kern::Ntt

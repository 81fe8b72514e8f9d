// The portable transform kernels: one residue per lane.
#include "NttTransformation.hpp"
#include "NttRechenwerk.hpp"

namespace LangZahlRechnen::Kern::Ntt {
namespace {

struct SkalarOps {
    using V = std::uint32_t;
    static constexpr std::size_t kLanes = 1;
    static constexpr std::size_t kBlatt = 1;

    std::uint32_t p, p2, pneg;

    explicit SkalarOps(const Primzahl& q) : p(q.p), p2(2 * q.p), pneg(q.pneg) {}

    static V load(const std::uint32_t* x) { return *x; }
    static void store(std::uint32_t* x, V v) { *x = v; }
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    // [0, 4p) -> [0, 2p)
    V reduziere(V x) const { return x >= p2 ? x - p2 : x; }
    // [0, 2p) -> [0, p)
    V voll(V x) const { return x >= p ? x - p : x; }
    // a - b mod p for a, b in [0, p)
    V minus(V a, V b) const { return voll(a - b + p); }
    V mal(V x, Konstante k) const { return voll(shoup(x, k.w, k.ws)); }
    V shoup(V x, V w, V ws) const {
        const auto q = static_cast<std::uint32_t>((std::uint64_t{x} * ws) >> 32);
        return x * w - q * p;
    }
    using Summe = std::uint64_t;
    static Summe summe(V x, V y) { return std::uint64_t{x} * y; }
    static void addiere(Summe& s, V x, V y) { s += std::uint64_t{x} * y; }
    V reduziereSumme(Summe t) const {
        const std::uint32_t m = static_cast<std::uint32_t>(t) * pneg;
        return static_cast<std::uint32_t>((t + std::uint64_t{m} * p) >> 32);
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

void vorwaerts(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t) {
    Transformation<SkalarOps>::vorwaerts(SkalarOps(p), x, n, t);
}

void vorwaertsObenNull(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t) {
    Transformation<SkalarOps>::vorwaertsObenNull(SkalarOps(p), x, n, t);
}

void rueckwaerts(std::uint32_t* x, std::size_t n, const Primzahl& p, const Drehfaktoren& t) {
    Transformation<SkalarOps>::rueckwaerts(SkalarOps(p), x, n, t);
}

void vierVorwaerts(std::uint32_t* x, std::size_t q, std::size_t j0, std::size_t j1, const Primzahl& p,
                   const Drehfaktoren& t) {
    Transformation<SkalarOps>::radix4Vorwaerts(SkalarOps(p), x, q, j0, j1, t);
}

void vierRueckwaerts(std::uint32_t* x, std::size_t q, std::size_t j0, std::size_t j1, const Primzahl& p,
                     const Drehfaktoren& t) {
    Transformation<SkalarOps>::radix4Rueckwaerts(SkalarOps(p), x, q, j0, j1, t);
}

void obenNullStufe(std::uint32_t* x, std::size_t h, std::size_t j0, std::size_t j1, const Primzahl& p,
                   const Drehfaktoren& t) {
    Transformation<SkalarOps>::obenNullStufe(SkalarOps(p), x, h, j0, j1, t);
}

void falte(std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t m, std::size_t c,
           std::size_t j0, std::size_t j1, const Primzahl& p) {
    faltung(SkalarOps(p), z, x, y, m, c, j0, j1);
}

void mal(std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t n,
         const Primzahl& p) {
    punktweise(SkalarOps(p), z, x, y, n);
}


void garnerTeile(const Garner& g, const std::uint32_t* r, std::size_t laenge, std::size_t n,
                 std::uint32_t* x1, std::uint32_t* k2, std::uint32_t* k3) {
    garner<SkalarOps>(g, r, laenge, n, x1, k2, k3);
}

}  // namespace

const Rechenwerk kSkalar = {"skalar", 2, vorwaerts, vorwaertsObenNull, rueckwaerts,
                            vierVorwaerts, vierRueckwaerts, obenNullStufe, falte, mal, garnerTeile};

}  // namespace LangZahlRechnen::Kern::Ntt

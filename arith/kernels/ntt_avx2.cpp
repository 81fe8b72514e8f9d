// The transform kernels on eight residues per AVX2 register. Only reached
// after __builtin_cpu_supports("avx2") said yes (standardRechenwerk). Every
// function here, the algorithm of ntt_kern.hpp included, is compiled for AVX2
// and has internal linkage, so no AVX2 code can stand in for a portable
// function of the same name elsewhere; the standard headers come first and
// keep their portable code.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "ntt_modul.hpp"

#pragma GCC push_options
#pragma GCC target("avx2")
#include "ntt_kern.hpp"

namespace LangZahlRechnen::kern::ntt {
namespace {

struct Avx2Ops {
    using V = __m256i;
    static constexpr std::size_t kLanes = 8;
    // The last six stages work on 64 values held in eight registers.
    static constexpr std::size_t kBlatt = 64;

    V p, p2, pneg;

    explicit Avx2Ops(const Primzahl& q)
        : p(_mm256_set1_epi32(static_cast<int>(q.p))),
          p2(_mm256_set1_epi32(static_cast<int>(2 * q.p))),
          pneg(_mm256_set1_epi32(static_cast<int>(q.pneg))) {}

    static V load(const std::uint32_t* x) { return _mm256_loadu_si256(reinterpret_cast<const V*>(x)); }
    static void store(std::uint32_t* x, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(x), v); }
    static V bcast(std::uint32_t w) { return _mm256_set1_epi32(static_cast<int>(w)); }
    static V add(V a, V b) { return _mm256_add_epi32(a, b); }
    static V sub(V a, V b) { return _mm256_sub_epi32(a, b); }

    // [0, 4p) -> [0, 2p): x - 2p wraps to above x exactly when x < 2p.
    V reduziere(V x) const { return _mm256_min_epu32(x, _mm256_sub_epi32(x, p2)); }
    // [0, 2p) -> [0, p)
    V voll(V x) const { return _mm256_min_epu32(x, _mm256_sub_epi32(x, p)); }
    // a - b mod p for a, b in [0, p)
    V minus(V a, V b) const { return voll(add(sub(a, b), p)); }
    V mal(V x, Konstante k) const { return voll(shoup(x, bcast(k.w), bcast(k.ws))); }

    // The high halves of the 32 x 32-bit products come from the even lanes
    // and, shifted down, the odd lanes.
    V shoup(V x, V w, V ws) const {
        const V qGerade = _mm256_srli_epi64(_mm256_mul_epu32(x, ws), 32);
        const V qUngerade = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), _mm256_srli_epi64(ws, 32));
        const V q = _mm256_blend_epi32(qGerade, qUngerade, 0xAA);
        return _mm256_sub_epi32(_mm256_mullo_epi32(x, w), _mm256_mullo_epi32(q, p));
    }

    V montgomery(V x, V y) const {
        const V tGerade = _mm256_mul_epu32(x, y);
        const V tUngerade = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), _mm256_srli_epi64(y, 32));
        const V rGerade = _mm256_add_epi64(tGerade, _mm256_mul_epu32(_mm256_mul_epu32(tGerade, pneg), p));
        const V rUngerade =
            _mm256_add_epi64(tUngerade, _mm256_mul_epu32(_mm256_mul_epu32(tUngerade, pneg), p));
        return _mm256_blend_epi32(_mm256_srli_epi64(rGerade, 32), rUngerade, 0xAA);
    }

    // Butterflies whose twiddle factor is 1.
    void gs1(V& u, V& v) const {
        const V summe = add(u, v);
        v = reduziere(add(sub(u, v), p2));
        u = reduziere(summe);
    }
    void ct1(V& u, V& v) const {
        const V a = reduziere(u), t = reduziere(v);
        u = add(a, t);
        v = add(sub(a, t), p2);
    }

    // Row r of the 8 x 8 matrix of v becomes column r.
    static void transponiere(V v[8]) {
        V t[8], s[8];
        for (int i = 0; i < 4; ++i) {
            t[2 * i] = _mm256_unpacklo_epi32(v[2 * i], v[2 * i + 1]);
            t[2 * i + 1] = _mm256_unpackhi_epi32(v[2 * i], v[2 * i + 1]);
        }
        for (int i = 0; i < 2; ++i) {
            s[4 * i] = _mm256_unpacklo_epi64(t[4 * i], t[4 * i + 2]);
            s[4 * i + 1] = _mm256_unpackhi_epi64(t[4 * i], t[4 * i + 2]);
            s[4 * i + 2] = _mm256_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
            s[4 * i + 3] = _mm256_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
        }
        for (int i = 0; i < 4; ++i) {
            v[i] = _mm256_permute2x128_si256(s[i], s[i + 4], 0x20);
            v[i + 4] = _mm256_permute2x128_si256(s[i], s[i + 4], 0x31);
        }
    }

    // Half widths 32, 16 and 8 pair whole registers, lane by lane, with the
    // tabled twiddle vectors; after the transposition lane l of register i
    // holds value 8l + i, so half widths 4, 2 and 1 pair registers i and i + h
    // with the single factor w_{2h}^i. The values stay in that order.
    void blattVorwaerts(std::uint32_t* x, Drehfaktoren t) const {
        using S = Schmetterling<Avx2Ops>;
        V v[8];
        for (int i = 0; i < 8; ++i) v[i] = load(x + 8 * i);
#pragma GCC unroll 8
        for (int h = 4; h >= 1; h /= 2) {
#pragma GCC unroll 8
            for (int b = 0; b < 8; b += 2 * h) {
#pragma GCC unroll 8
                for (int i = 0; i < h; ++i) S::gs(*this, v[b + i], v[b + i + h], load(t.w + 8 * (h + i)), load(t.ws + 8 * (h + i)));
            }
        }
        transponiere(v);
#pragma GCC unroll 8
        for (int h = 4; h >= 2; h /= 2) {
#pragma GCC unroll 8
            for (int b = 0; b < 8; b += 2 * h) {
#pragma GCC unroll 8
                for (int i = 0; i < h; ++i) S::gs(*this, v[b + i], v[b + i + h], bcast(t.w[h + i]), bcast(t.ws[h + i]));
            }
        }
        for (int b = 0; b < 8; b += 2) gs1(v[b], v[b + 1]);
        for (int i = 0; i < 8; ++i) store(x + 8 * i, v[i]);
    }

    void blattRueckwaerts(std::uint32_t* x, Drehfaktoren t) const {
        using S = Schmetterling<Avx2Ops>;
        V v[8];
        for (int i = 0; i < 8; ++i) v[i] = load(x + 8 * i);
        for (int b = 0; b < 8; b += 2) ct1(v[b], v[b + 1]);
#pragma GCC unroll 8
        for (int h = 2; h <= 4; h *= 2) {
#pragma GCC unroll 8
            for (int b = 0; b < 8; b += 2 * h) {
#pragma GCC unroll 8
                for (int i = 0; i < h; ++i) S::ct(*this, v[b + i], v[b + i + h], bcast(t.w[h + i]), bcast(t.ws[h + i]));
            }
        }
        transponiere(v);
#pragma GCC unroll 8
        for (int h = 1; h <= 4; h *= 2) {
#pragma GCC unroll 8
            for (int b = 0; b < 8; b += 2 * h) {
#pragma GCC unroll 8
                for (int i = 0; i < h; ++i) S::ct(*this, v[b + i], v[b + i + h], load(t.w + 8 * (h + i)), load(t.ws + 8 * (h + i)));
            }
        }
        for (int i = 0; i < 8; ++i) store(x + 8 * i, v[i]);
    }
};

void vorwaerts(std::uint32_t* x, std::size_t n, const Primzahl& p, Drehfaktoren t) {
    Transformation<Avx2Ops>::vorwaerts(Avx2Ops(p), x, n, t);
}

void rueckwaerts(std::uint32_t* x, std::size_t n, const Primzahl& p, Drehfaktoren t) {
    Transformation<Avx2Ops>::rueckwaerts(Avx2Ops(p), x, n, t);
}

void mal(std::uint32_t* z, const std::uint32_t* x, const std::uint32_t* y, std::size_t n,
         const Primzahl& p) {
    punktweise(Avx2Ops(p), z, x, y, n);
}

void garnerTeile(const Garner& g, const std::uint32_t* r, std::size_t laenge, std::size_t n,
                 std::uint32_t* x1, std::uint32_t* k2, std::uint32_t* k3) {
    garner<Avx2Ops>(g, r, laenge, n, x1, k2, k3);
}

}  // namespace
}  // namespace LangZahlRechnen::kern::ntt
#pragma GCC pop_options

#include "ntt_rechenwerk.hpp"

namespace LangZahlRechnen::kern::ntt {

const Rechenwerk kAvx2 = {"avx2", Avx2Ops::kBlatt, vorwaerts, rueckwaerts, mal, garnerTeile};

}  // namespace LangZahlRechnen::kern::ntt

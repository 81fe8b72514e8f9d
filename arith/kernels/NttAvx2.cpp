// The transform kernels on eight residues per AVX2 register. Only reached
// after __builtin_cpu_supports("avx2") said yes (standardRechenwerk). Every
// function here, the algorithm of NttTransformation.hpp included, is compiled for AVX2
// and has internal linkage, so no AVX2 code can stand in for a portable
// function of the same name elsewhere; the standard headers come first and
// keep their portable code.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "NttPrimzahlen.hpp"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "NttTransformation.hpp"

namespace LangZahlRechnen::Kern::Ntt {
namespace {

// The bounds of the values, [0, schranke p) forward, [0, 2 schranke p)
// inverse (NttTransformation.hpp), p2 = schranke p.
template <unsigned schranke>
struct Avx2Ops {
    using V = __m256i;
    static constexpr std::size_t kLanes = 8;
    // The last six stages work on 64 values held in eight registers.
    static constexpr std::size_t kBlatt = 64;
    static constexpr unsigned kSchranke = schranke;

    V p, p2, pneg, phalb, zwei32;  // phalb = (p - 1) / 2, zwei32 = 2^32 mod p

    explicit Avx2Ops(const Primzahl& q)
        : p(_mm256_set1_epi32(static_cast<int>(q.p))),
          p2(_mm256_set1_epi32(static_cast<int>(schranke * q.p))),
          pneg(_mm256_set1_epi32(static_cast<int>(q.pneg))),
          phalb(_mm256_set1_epi32(static_cast<int>(q.p / 2))),
          zwei32(_mm256_set1_epi32(static_cast<int>((std::uint64_t{1} << 32) % q.p))) {}

    static V load(const std::uint32_t* x) { return _mm256_loadu_si256(reinterpret_cast<const V*>(x)); }
    static void store(std::uint32_t* x, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(x), v); }
    static V bcast(std::uint32_t w) { return _mm256_set1_epi32(static_cast<int>(w)); }
    static V add(V a, V b) { return _mm256_add_epi32(a, b); }
    static V sub(V a, V b) { return _mm256_sub_epi32(a, b); }

    // [0, 2 p2) -> [0, p2): x - p2 wraps to above x exactly when x < p2.
    V reduziere(V x) const { return _mm256_min_epu32(x, _mm256_sub_epi32(x, p2)); }
    // [0, 2p) -> [0, p)
    V voll(V x) const { return _mm256_min_epu32(x, _mm256_sub_epi32(x, p)); }
    // [0, p2) -> [0, p)
    V rein(V x) const {
        if constexpr (schranke == 4) x = _mm256_min_epu32(x, _mm256_sub_epi32(x, add(p, p)));
        return schranke == 1 ? x : voll(x);
    }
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

    // The column products' signed values (faltung, NttTransformation.hpp):
    // the even lanes in the 64-bit lanes of gerade, the odd ones in those of
    // ungerade, exact modulo 2^64. As a factor a value sits in the low half of
    // its 64-bit lane as a signed 32-bit number, which is all that
    // _mm256_mul_epi32 reads, so sums of factors may take either addition.
    struct Summe {
        V gerade, ungerade;
    };
    // [0, 2p) -> (-p/2, p/2) as a factor.
    Summe faktor(V x) const {
        const V r = voll(x);
        const V z = _mm256_sub_epi32(r, _mm256_and_si256(_mm256_cmpgt_epi32(r, phalb), p));
        return {z, _mm256_srli_epi64(z, 32)};
    }
    static Summe plus(Summe a, Summe b) {
        return {_mm256_add_epi64(a.gerade, b.gerade), _mm256_add_epi64(a.ungerade, b.ungerade)};
    }
    static Summe minus(Summe a, Summe b) {
        return {_mm256_sub_epi64(a.gerade, b.gerade), _mm256_sub_epi64(a.ungerade, b.ungerade)};
    }
    static Summe produkt(Summe a, Summe b) {
        return {_mm256_mul_epi32(a.gerade, b.gerade), _mm256_mul_epi32(a.ungerade, b.ungerade)};
    }
    // t 2^-32 mod p in [0, 2p) for |t| < 2^63 (klein: |t| <= 2^32 p). First
    // t = h 2^32 + l (0 <= l < 2^32) goes to t' = h (2^32 mod p) + l, the same
    // modulo p and below 2^31 p + 2^32 <= 2^32 p in magnitude. With m = t'
    // (-p^-1) mod 2^32, t' + m p is a multiple of 2^32 below 2^63 in
    // magnitude, and its upper half r lies in (-p, 2p): p added to a negative
    // r gives [0, 2p), and as unsigned numbers that is min(r, r + p).
    template <bool klein>
    V reduziereSumme(const Summe& s) const {
        const auto oben = [&](V t) {
            if constexpr (!klein)
                t = _mm256_add_epi64(_mm256_mul_epi32(_mm256_srli_epi64(t, 32), zwei32),
                                     _mm256_blend_epi32(t, _mm256_setzero_si256(), 0xAA));
            return _mm256_add_epi64(t, _mm256_mul_epu32(_mm256_mul_epu32(t, pneg), p));
        };
        const V r = _mm256_blend_epi32(_mm256_srli_epi64(oben(s.gerade), 32), oben(s.ungerade), 0xAA);
        return _mm256_min_epu32(r, _mm256_add_epi32(r, p));
    }

    V montgomery(V x, V y) const {
        const V tGerade = _mm256_mul_epu32(x, y);
        const V tUngerade = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), _mm256_srli_epi64(y, 32));
        const V rGerade = _mm256_add_epi64(tGerade, _mm256_mul_epu32(_mm256_mul_epu32(tGerade, pneg), p));
        const V rUngerade =
            _mm256_add_epi64(tUngerade, _mm256_mul_epu32(_mm256_mul_epu32(tUngerade, pneg), p));
        return _mm256_blend_epi32(_mm256_srli_epi64(rGerade, 32), rUngerade, 0xAA);
    }

    // Butterflies whose twiddle factor is 1, in the bounds of gs and ct.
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

    // Row r of the 8 x 8 matrix of a0 .. a7 becomes column r.
    static void transponiere(V& a0, V& a1, V& a2, V& a3, V& a4, V& a5, V& a6, V& a7) {
        const V t0 = _mm256_unpacklo_epi32(a0, a1), t1 = _mm256_unpackhi_epi32(a0, a1);
        const V t2 = _mm256_unpacklo_epi32(a2, a3), t3 = _mm256_unpackhi_epi32(a2, a3);
        const V t4 = _mm256_unpacklo_epi32(a4, a5), t5 = _mm256_unpackhi_epi32(a4, a5);
        const V t6 = _mm256_unpacklo_epi32(a6, a7), t7 = _mm256_unpackhi_epi32(a6, a7);
        const V s0 = _mm256_unpacklo_epi64(t0, t2), s1 = _mm256_unpackhi_epi64(t0, t2);
        const V s2 = _mm256_unpacklo_epi64(t1, t3), s3 = _mm256_unpackhi_epi64(t1, t3);
        const V s4 = _mm256_unpacklo_epi64(t4, t6), s5 = _mm256_unpackhi_epi64(t4, t6);
        const V s6 = _mm256_unpacklo_epi64(t5, t7), s7 = _mm256_unpackhi_epi64(t5, t7);
        a0 = _mm256_permute2x128_si256(s0, s4, 0x20), a4 = _mm256_permute2x128_si256(s0, s4, 0x31);
        a1 = _mm256_permute2x128_si256(s1, s5, 0x20), a5 = _mm256_permute2x128_si256(s1, s5, 0x31);
        a2 = _mm256_permute2x128_si256(s2, s6, 0x20), a6 = _mm256_permute2x128_si256(s2, s6, 0x31);
        a3 = _mm256_permute2x128_si256(s3, s7, 0x20), a7 = _mm256_permute2x128_si256(s3, s7, 0x31);
    }

    // Butterflies with the twiddle vector of level h from entry j on and with
    // the single factor of entry j.
    void gsVektor(V& u, V& v, const Stufe& s, std::size_t j) const {
        Schmetterling<Avx2Ops>::gs(*this, u, v, load(s.w + j), load(s.ws + j));
    }
    void gsEinzeln(V& u, V& v, const Stufe& s, std::size_t j) const {
        Schmetterling<Avx2Ops>::gs(*this, u, v, bcast(s.w[j]), bcast(s.ws[j]));
    }
    void ctVektor(V& u, V& v, const Stufe& s, std::size_t j) const {
        Schmetterling<Avx2Ops>::ct(*this, u, v, load(s.w + j), load(s.ws + j));
    }
    void ctEinzeln(V& u, V& v, const Stufe& s, std::size_t j) const {
        Schmetterling<Avx2Ops>::ct(*this, u, v, bcast(s.w[j]), bcast(s.ws[j]));
    }

    // Register i holds values 8i .. 8i + 7. Half widths 32, 16 and 8 pair
    // whole registers, lane by lane, with the tabled twiddle vectors; after the
    // transposition lane l of register i holds value 8l + i, so half widths 4,
    // 2 and 1 pair registers i and i + h with the single factor w_{2h}^i
    // (w^0 = 1 needs no product). The values stay in that order.
    void blattVorwaerts(std::uint32_t* x, const Drehfaktoren& t) const {
        const Stufe &s32 = t.stufe(32), &s16 = t.stufe(16), &s8 = t.stufe(8), &s4 = t.stufe(4),
                    &s2 = t.stufe(2);
        V a0 = load(x), a1 = load(x + 8), a2 = load(x + 16), a3 = load(x + 24), a4 = load(x + 32),
          a5 = load(x + 40), a6 = load(x + 48), a7 = load(x + 56);
        gsVektor(a0, a4, s32, 0), gsVektor(a1, a5, s32, 8), gsVektor(a2, a6, s32, 16),
            gsVektor(a3, a7, s32, 24);
        gsVektor(a0, a2, s16, 0), gsVektor(a1, a3, s16, 8), gsVektor(a4, a6, s16, 0),
            gsVektor(a5, a7, s16, 8);
        gsVektor(a0, a1, s8, 0), gsVektor(a2, a3, s8, 0), gsVektor(a4, a5, s8, 0), gsVektor(a6, a7, s8, 0);
        transponiere(a0, a1, a2, a3, a4, a5, a6, a7);
        gs1(a0, a4), gsEinzeln(a1, a5, s4, 1), gsEinzeln(a2, a6, s4, 2), gsEinzeln(a3, a7, s4, 3);
        gs1(a0, a2), gsEinzeln(a1, a3, s2, 1), gs1(a4, a6), gsEinzeln(a5, a7, s2, 1);
        gs1(a0, a1), gs1(a2, a3), gs1(a4, a5), gs1(a6, a7);
        store(x, a0), store(x + 8, a1), store(x + 16, a2), store(x + 24, a3), store(x + 32, a4),
            store(x + 40, a5), store(x + 48, a6), store(x + 56, a7);
    }

    void blattRueckwaerts(std::uint32_t* x, const Drehfaktoren& t) const {
        const Stufe &s32 = t.stufe(32), &s16 = t.stufe(16), &s8 = t.stufe(8), &s4 = t.stufe(4),
                    &s2 = t.stufe(2);
        V a0 = load(x), a1 = load(x + 8), a2 = load(x + 16), a3 = load(x + 24), a4 = load(x + 32),
          a5 = load(x + 40), a6 = load(x + 48), a7 = load(x + 56);
        ct1(a0, a1), ct1(a2, a3), ct1(a4, a5), ct1(a6, a7);
        ct1(a0, a2), ctEinzeln(a1, a3, s2, 1), ct1(a4, a6), ctEinzeln(a5, a7, s2, 1);
        ct1(a0, a4), ctEinzeln(a1, a5, s4, 1), ctEinzeln(a2, a6, s4, 2), ctEinzeln(a3, a7, s4, 3);
        transponiere(a0, a1, a2, a3, a4, a5, a6, a7);
        ctVektor(a0, a1, s8, 0), ctVektor(a2, a3, s8, 0), ctVektor(a4, a5, s8, 0), ctVektor(a6, a7, s8, 0);
        ctVektor(a0, a2, s16, 0), ctVektor(a1, a3, s16, 8), ctVektor(a4, a6, s16, 0),
            ctVektor(a5, a7, s16, 8);
        ctVektor(a0, a4, s32, 0), ctVektor(a1, a5, s32, 8), ctVektor(a2, a6, s32, 16),
            ctVektor(a3, a7, s32, 24);
        store(x, a0), store(x + 8, a1), store(x + 16, a2), store(x + 24, a3), store(x + 32, a4),
            store(x + 40, a5), store(x + 48, a6), store(x + 56, a7);
    }
};

}  // namespace
}  // namespace LangZahlRechnen::Kern::Ntt
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#include "NttRechenwerk.hpp"

namespace LangZahlRechnen::Kern::Ntt {

const Rechenwerk kAvx2 = rechenwerkVon<kKurzerSatz, Avx2Ops<2>>("avx2", Avx2Ops<2>::kBlatt, &kAvx2Lang);
const Rechenwerk kAvx2Lang =
    rechenwerkVon<kLangerSatz, Avx2Ops<4>, Avx2Ops<1>>("avx2-lang", Avx2Ops<2>::kBlatt, nullptr);

}  // namespace LangZahlRechnen::Kern::Ntt

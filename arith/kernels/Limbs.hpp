// Limb kernels behind the long-number module: plain spans of 32-bit limbs in
// base 10^9, least significant first. The fast algorithms live here; the module
// converts its extended-real limbs to these at its boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace LangZahlRechnen::kern {

using Limb = std::uint32_t;
inline constexpr Limb kBase = 1'000'000'000;

// Below this many limbs in the shorter factor, FeldMul keeps its own
// extended-real schoolbook loop. Calibrated by bench/micro/bench_feld.cpp
// (BM_FeldMulKlein against BM_FeldMulUeberKerne, medians, development machine,
// AMD EPYC Zen 3): with the conversions the kernels are as fast at 3 limbs
// (248 against 247 ns) and faster from 4 (203 against 333 ns; 8: 272 against
// 900 ns).
inline constexpr std::size_t kMulSchwelle = 4;

// Radicands of at most this many limbs are left to FeldISqrt's own Newton
// iteration on long numbers (the radicands the window admits without places).
inline constexpr std::size_t kWurzelSchwelle = 4;

// out := a * b. out.size() == a.size() + b.size(); out overlaps neither operand.
void mul(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b);

// out := a * a. out.size() == 2 * a.size(); out does not overlap a.
void sqr(std::span<Limb> out, std::span<const Limb> a);

// s := floor(sqrt(a)). s.size() == (a.size() + 1) / 2; a may have zero top limbs.
void isqrt(std::span<Limb> s, std::span<const Limb> a);

}  // namespace LangZahlRechnen::kern

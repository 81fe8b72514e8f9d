// Operands in the contract of each operation, built from the fuzzer's bytes:
// limbs 0 .. 999,999,999, normalized unless the operation takes zero top limbs
// or a limbless operand, lengths gathered around every limb count where the
// multiplication or the square root changes its algorithm, and dividends and
// radicands often placed at or next to a multiple or a square, where the
// quotient estimates and the root's final correction are tested hardest.
#pragma once

#include "LangZahlRechnen.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Fuzz {

// Reads the bytes front to back; past their end every read gives 0.
class Leser {
public:
    explicit Leser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t u8() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Each may carry zero top limbs or have no limb at all.
void summanden(Leser& in, LangZahlRechnen::TFeld& a, LangZahlRechnen::TFeld& b);
void faktoren(Leser& in, LangZahlRechnen::TFeld& a, LangZahlRechnen::TFeld& b);

// Both normalized; the subtrahend may have no limb.
void minuendUndSubtrahend(Leser& in, LangZahlRechnen::TFeld& a, LangZahlRechnen::TFeld& b);

// Each with at least one limb, zero top limbs allowed; b may be zero.
void dividendUndDivisor(Leser& in, LangZahlRechnen::TFeld& a, LangZahlRechnen::TFeld& b);

// Zero top limbs allowed, or no limb at all.
void radikand(Leser& in, LangZahlRechnen::TFeld& a);

}  // namespace Fuzz

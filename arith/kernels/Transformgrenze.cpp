/*
 * Turns a memory budget into a cap on transform length, held with a flag in two relaxed atomics
 * that one setter writes and the queries read without locking.
 */
#include "Transformgrenze.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "Ntt.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern {
namespace {

// Two spectra of three primes' 4-byte values, and 4 bytes of limbs each for
// the factors and the product.
constexpr std::uint64_t kBytesJeWert = 2 * 3 * 4 + 2 * 4;

std::atomic<std::size_t> laengste{Ntt::kMaxLaenge};
std::atomic<bool> begrenzt{false};

}  // namespace

std::size_t laengsteTransformation() noexcept { return laengste.load(std::memory_order_relaxed); }

bool transformPasst(std::size_t n) {
    const std::size_t grenze = laengsteTransformation();
    // The short circuit keeps laengeFuer from being asked about an n already past the cap.
    return n <= grenze && Ntt::laengeFuer(n) <= grenze;
}

bool transformBegrenzt() noexcept { return begrenzt.load(std::memory_order_relaxed); }

void setzeArbeitsspeicher(std::uint64_t bytes) noexcept {
    begrenzt.store(bytes != UINT64_MAX, std::memory_order_relaxed);
    // Dividing before multiplying keeps UINT64_MAX from overflowing; 1 GiB gives 10737418 * 50 /
    // 32 = 16777215, one short of 2^24.
    const std::uint64_t werte = bytes / 100 * kTransformAnteilProzent / kBytesJeWert;
    laengste.store(static_cast<std::size_t>(
                       std::clamp<std::uint64_t>(werte, kKuerzesteTransformgrenze, Ntt::kMaxLaenge)),
                   std::memory_order_relaxed);
}

}  // namespace LangZahlRechnen::Kern

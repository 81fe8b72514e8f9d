// Operand sizes of the kernel tests, tied to the thresholds so that they keep
// crossing them when the calibration moves them; smaller under the sanitizers.
#pragma once

#include <cstddef>

namespace LangZahlRechnen::Kern::Test {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KERN_TEST_THREAD_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(KERN_TEST_THREAD_SANITIZER)
inline constexpr bool kSanitizer = true;
inline constexpr std::size_t kGross = 12'000;
#else
inline constexpr bool kSanitizer = false;
// The size of the real work: a root of 111,112 limbs, a radicand of 222,223.
inline constexpr std::size_t kGross = 222'223;
#endif

}  // namespace LangZahlRechnen::Kern::Test

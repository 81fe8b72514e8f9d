// Threads that cannot start, on demand: the test executable that links
// TestFadenfalle replaces pthread_create, which hands each call on to the C
// library (or to the sanitizer's own), and fails it with EAGAIN, as the C
// library does when the system refuses a thread, while a trap is set. Only
// threads whose start routine is in the executable itself are refused (the
// module's, linked into it): those of the shared libraries start, as Qt's
// painting waits for its threads without a way to do without them.
#pragma once

#include <cstddef>

namespace Fadenfalle {

// From now on the first `erlaubt` thread starts of the executable's code
// succeed, every later one fails.
void stelle(std::size_t erlaubt) noexcept;

struct Befund {
    std::size_t gestartet = 0;  // since stelle()
    std::size_t verweigert = 0;
};
// Ends the trap.
Befund raeume() noexcept;

}  // namespace Fadenfalle

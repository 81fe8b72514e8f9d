// An allocation failure on demand, inside the passes of a run: this test
// executable replaces every form of the global operator new and delete, and
// the C++ library's steady_clock::now, the run's clock, read right before and
// right after the passes. Between these two readings on the watching thread
// every allocation is counted, and the chosen one throws std::bad_alloc, as
// the first allocation beyond the available memory would.
//
// Only the passes: outside them the click runs through Qt's frames, built
// without exception support, where a failure would skip their clean-up
// rather than test ours.
#pragma once

#include <cstddef>

namespace Speicherfalle {

// Watches the next two clock readings on this thread; between them the
// `nummer`-th allocation (1-based) fails, once. nummer 0 only counts.
void stelle(std::size_t nummer) noexcept;

struct Befund {
    int uhrLesungen = 0;           // on the watching thread since stelle()
    std::size_t allokationen = 0;  // counted after the first reading
    bool ausgeloest = false;       // the chosen allocation failed
};
// Ends the watch.
Befund raeume() noexcept;

}  // namespace Speicherfalle

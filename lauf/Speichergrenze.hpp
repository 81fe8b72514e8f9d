// How much memory the process may still take, as the system tells it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace Mirtabo {

// a + b bytes, or 2^64 - 1 where 64 bits do not hold them: more than any
// process can have, so that a need or a limit saturates rather than wraps.
constexpr std::uint64_t summeBegrenzt(std::uint64_t a, std::uint64_t b) noexcept {
    constexpr std::uint64_t kVoll = std::numeric_limits<std::uint64_t>::max();
    return a > kVoll - b ? kVoll : a + b;
}

// The bytes the process may still take, in the two measures of the limits:
// `adressraum` what its address-space and data-segment limits leave, which
// count every page mapped; `speicher` what the memory limits of its control
// groups (v1 and v2, up to their roots) leave and the memory the system has
// available, free swap included, which count the pages written; both with
// the memory the C library holds freed for reuse. A limit that cannot be
// read counts as none, so that the answer errs on the side of more.
struct FreierSpeicher {
    std::uint64_t adressraum, speicher;
};
FreierSpeicher speicherFrei();

// Where a run whose estimate writes `geschrieben` bytes keeps its blocks,
// with `frei` bytes of memory left to write: in memory where the estimate
// fits; on disk where it does not and a folder for the disk is open, and
// refused (Zuwenig) where none is. The estimate is a lower bound of the peak,
// so that a run without a folder is never refused where it would have fitted;
// with a folder, where the estimate fits but not with a quarter more, the run
// goes to disk where the folder has the space and stays in memory where not
// (PlatteOderSpeicher), so that it is not killed by the system for what the
// estimate leaves out.
enum class Ablage { Speicher, Platte, PlatteOderSpeicher, Zuwenig };
Ablage ablageFuer(std::uint64_t geschrieben, std::uint64_t frei, bool platteOffen) noexcept;

// The parts read from files, with `wurzel` put before every path (empty for
// the system's own files), for tests on a tree of their own.
std::uint64_t speicherFreiLautCgroups(const std::string& wurzel);
std::uint64_t speicherFreiLautMeminfo(const std::string& wurzel);

}  // namespace Mirtabo

// The command line's options, apart from its two arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MirtaboCli {

struct Optionen {
    // Everything that is no option, in order: the radicand and the places, or
    // "--help" alone.
    std::vector<std::string_view> argumente;
    // --threads N: the threads the computation may use.
    std::optional<unsigned> faeden;
    // --quiet: no progress line.
    bool leise = false;
    // --root-only: "Wurzel=" and the root line alone.
    bool nurWurzel = false;
    // --output DATEI: the lines into DATEI, by way of DATEI.teil; empty for
    // standard output.
    std::string_view ausgabe;
};

inline constexpr unsigned kMaxFaeden = 1024;

// Reads --threads N (or --threads=N), --quiet, --root-only and --output DATEI
// (or --output=DATEI) wherever they stand; every other argument is kept, in
// order, even when it starts with "-" (a radicand "-4" earns the message
// about its sign). A bad value of --threads or a missing name of --output
// gives the message to show instead.
std::optional<Optionen> optionenLesen(int argc, const char* const* argv, std::string& meldung);

}  // namespace MirtaboCli

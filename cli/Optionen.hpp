// The command line's options, apart from its two arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MirtaboCli {

struct Optionen {
    // Everything that is no option, in order: the radicand and the places.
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
    // --scratch ORDNER: where a run too large for memory keeps its numbers;
    // empty for nowhere.
    std::string_view auslagerung;
    // --help and --version, wherever they stand.
    bool hilfe = false, version = false;
};

inline constexpr unsigned kMaxFaeden = 1024;

// What is wrong with the options: the message, and whether the call itself
// is wrong (an option unknown or without its value), which the usage line
// follows, rather than a value.
struct Optionsfehler {
    std::string meldung;
    bool aufruf = false;
};

// Reads --threads N (or --threads=N), --quiet, --root-only, --output DATEI
// (or --output=DATEI), --scratch ORDNER (or --scratch=ORDNER), --help and
// --version wherever they stand, which then count alone, however wrong the
// rest may be; every other
// argument is kept, in order, unless it looks like an option: "-" or "--",
// then a letter. So "-" (standard input) and a radicand "-4" or places
// "--5", which earn the window's messages, stay arguments.
std::optional<Optionen> optionenLesen(int argc, const char* const* argv, Optionsfehler& ersterFehler);

}  // namespace MirtaboCli

#include "Optionen.hpp"

#include <charconv>

namespace MirtaboCli {
namespace {

std::optional<unsigned> anzahlFaeden(std::string_view text) {
    unsigned n = 0;
    const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (fehler != std::errc() || ende != text.data() + text.size() || n < 1 || n > kMaxFaeden)
        return std::nullopt;
    return n;
}

// "-" or "--", then a letter.
bool siehtAusWieOption(std::string_view a) {
    const std::size_t n = a.starts_with("--") ? 2 : a.starts_with('-') ? 1 : 0;
    return n > 0 && a.size() > n && ((a[n] >= 'a' && a[n] <= 'z') || (a[n] >= 'A' && a[n] <= 'Z'));
}

// The options that take a name, --output DATEI and --scratch ORDNER: what
// each names, with the indefinite and the definite article, and where it goes.
struct Namensoption {
    std::string_view option, einen, den;
    std::string_view Optionen::*ziel;
};
constexpr Namensoption kNamensoptionen[] = {
    {"--output", "einer Datei", "der Datei", &Optionen::ausgabe},
    {"--scratch", "eines Ordners", "des Ordners", &Optionen::auslagerung},
};

// Where argv[i] is an option that takes a name, reads the name into `o`,
// from the same argument after "=" or from the next one (moving i on), and
// gives true, or false with `fehler` told where the name is missing;
// otherwise nothing.
std::optional<bool> nameLesen(Optionen& o, int argc, const char* const* argv, int& i, Optionsfehler& fehler) {
    const std::string_view a = argv[i];
    for (const Namensoption& n : kNamensoptionen) {
        const bool mitGleich =
            a.starts_with(n.option) && a.size() > n.option.size() && a[n.option.size()] == '=';
        if (a != n.option && !mitGleich) continue;
        if (!mitGleich && i + 1 == argc) {
            fehler = {std::string(n.option) + " braucht den Namen " + std::string(n.einen), true};
            return false;
        }
        const std::string_view name = mitGleich ? a.substr(n.option.size() + 1) : std::string_view(argv[++i]);
        if (name.empty()) {
            fehler = {std::string(n.option) + ": Der Name " + std::string(n.den) + " fehlt", false};
            return false;
        }
        o.*n.ziel = name;
        return true;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Optionen> optionenLesen(int argc, const char* const* argv, Optionsfehler& ersterFehler) {
    constexpr std::string_view kFaeden = "--threads";
    Optionen o;
    // The first fault is kept, and the reading goes on: a --help or
    // --version after it still counts.
    std::optional<Optionsfehler> gefunden;
    Optionsfehler fehler;
    const auto gescheitert = [&] {
        if (!gefunden) gefunden = fehler;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--quiet") {
            o.leise = true;
            continue;
        }
        if (a == "--root-only") {
            o.nurWurzel = true;
            continue;
        }
        if (a == "--help" || a == "--version") {
            (a == "--help" ? o.hilfe : o.version) = true;
            continue;
        }
        if (const auto gelesen = nameLesen(o, argc, argv, i, fehler)) {
            if (!*gelesen) gescheitert();
            continue;
        }
        if (a != kFaeden && !a.starts_with("--threads=")) {
            if (siehtAusWieOption(a)) {
                fehler = {"Unbekannte Option '" + std::string(a) + "'", true};
                gescheitert();
                continue;
            }
            o.argumente.push_back(a);
            continue;
        }
        const bool mitGleich = a.size() > kFaeden.size();
        if (!mitGleich && i + 1 == argc) {
            fehler = {"--threads braucht eine Zahl von 1 bis " + std::to_string(kMaxFaeden), true};
            gescheitert();
            continue;
        }
        const std::string_view wert = mitGleich ? a.substr(kFaeden.size() + 1) : std::string_view(argv[++i]);
        o.faeden = anzahlFaeden(wert);
        if (!o.faeden) {
            fehler = {"--threads: '" + std::string(wert) + "' ist keine Zahl von 1 bis " +
                          std::to_string(kMaxFaeden),
                      false};
            gescheitert();
        }
    }
    if (gefunden && !o.hilfe && !o.version) {
        ersterFehler = *gefunden;
        return std::nullopt;
    }
    return o;
}

}  // namespace MirtaboCli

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

}  // namespace

std::optional<Optionen> optionenLesen(int argc, const char* const* argv, Optionsfehler& fehler) {
    constexpr std::string_view kFaeden = "--threads";
    Optionen o;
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
        if (a == "--output" && i + 1 == argc) {
            fehler = {"--output braucht den Namen einer Datei", true};
            return std::nullopt;
        }
        if (a == "--output" || a.starts_with("--output=")) {
            o.ausgabe = a != "--output" ? a.substr(9) : std::string_view(argv[++i]);
            if (o.ausgabe.empty()) {
                fehler = {"--output: Der Name der Datei fehlt", false};
                return std::nullopt;
            }
            continue;
        }
        if (a != kFaeden && !a.starts_with("--threads=")) {
            if (siehtAusWieOption(a)) {
                fehler = {"Unbekannte Option '" + std::string(a) + "'", true};
                return std::nullopt;
            }
            o.argumente.push_back(a);
            continue;
        }
        const bool mitGleich = a.size() > kFaeden.size();
        if (!mitGleich && i + 1 == argc) {
            fehler = {"--threads braucht eine Zahl von 1 bis " + std::to_string(kMaxFaeden), true};
            return std::nullopt;
        }
        const std::string_view wert = mitGleich ? a.substr(kFaeden.size() + 1) : std::string_view(argv[++i]);
        o.faeden = anzahlFaeden(wert);
        if (!o.faeden) {
            fehler = {"--threads: '" + std::string(wert) + "' ist keine Zahl von 1 bis " +
                          std::to_string(kMaxFaeden),
                      false};
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace MirtaboCli

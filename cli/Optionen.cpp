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

}  // namespace

std::optional<Optionen> optionenLesen(int argc, const char* const* argv, std::string& meldung) {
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
        if (a == "--output" || a.starts_with("--output=")) {
            o.ausgabe = a != "--output" ? a.substr(9) : i + 1 < argc ? std::string_view(argv[++i]) : "";
            if (o.ausgabe.empty()) {
                meldung = "--output: Der Name der Datei fehlt";
                return std::nullopt;
            }
            continue;
        }
        if (a != kFaeden && !a.starts_with("--threads=")) {
            o.argumente.push_back(a);
            continue;
        }
        const bool mitGleich = a.size() > kFaeden.size();
        const std::string_view wert = mitGleich      ? a.substr(kFaeden.size() + 1)
                                      : i + 1 < argc ? std::string_view(argv[++i])
                                                     : std::string_view();
        o.faeden = anzahlFaeden(wert);
        if (!o.faeden) {
            meldung = "--threads: '" + std::string(wert) + "' ist keine Zahl von 1 bis " +
                      std::to_string(kMaxFaeden);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace MirtaboCli

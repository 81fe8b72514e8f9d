#include "Radikand.hpp"

#include "LangZahlRechnen.hpp"
#include "Schreiben.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace MirtaboCli {
namespace {

std::string liesAlles(std::FILE* quelle, const std::string& was) {
    std::string inhalt;
    char puffer[1 << 16];
    std::size_t gelesen;
    errno = 0;
    while ((gelesen = std::fread(puffer, 1, sizeof puffer, quelle)) > 0) inhalt.append(puffer, gelesen);
    if (std::ferror(quelle)) throw Lesefehler(was + " ließ sich nicht lesen: " + systemgrund(errno));
    return inhalt;
}

// The number without the blanks and tabs around it and one final line break.
std::string zahlDarin(std::string inhalt) {
    if (inhalt.ends_with('\n')) {
        inhalt.pop_back();
        if (inhalt.ends_with('\r')) inhalt.pop_back();
    }
    const std::size_t anfang = inhalt.find_first_not_of(" \t");
    if (anfang == std::string::npos) throw LangZahlRechnen::Fehler::keinInteger("");
    inhalt.erase(inhalt.find_last_not_of(" \t") + 1);
    inhalt.erase(0, anfang);
    return inhalt;
}

}  // namespace

std::string radikandAus(std::string_view argument) {
    if (argument == "-") return zahlDarin(liesAlles(stdin, "Die Standardeingabe"));
    if (!argument.starts_with('@')) return std::string(argument);
    const std::string pfad(argument.substr(1));
    const std::string was = "Die Datei '" + pfad + "'";
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> datei(std::fopen(pfad.c_str(), "rb"), std::fclose);
    if (!datei) throw Lesefehler(was + " ließ sich nicht lesen: " + systemgrund(errno));
    return zahlDarin(liesAlles(datei.get(), was));
}

}  // namespace MirtaboCli

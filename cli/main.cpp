// mirtabo-cli RADIKAND NACHKOMMASTELLEN: the window's run on the command line.
// The four lines go to standard output, the label's text to standard error.
// Unlike the window it takes any radicand text, also from a file or standard
// input, and any number of places an unsigned 32-bit integer holds; memory is
// the only bound. Messages name what was given with its control characters
// escaped, so that a terminal shows them rather than acting on them.
#include "Schreiben.hpp"
#include "Maskierung.hpp"
#include "Radikand.hpp"

#include "LangZahlRechnen.hpp"
#include "Wurzellauf.hpp"

#include <clocale>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr int kErfolg = 0;
constexpr int kFehler = 1;
constexpr int kAufruf = 2;

constexpr std::string_view kAufrufZeile =
    "Aufruf: mirtabo-cli RADIKAND NACHKOMMASTELLEN (mehr mit --help)\n";

constexpr std::string_view kHilfe =
    "Aufruf: mirtabo-cli RADIKAND NACHKOMMASTELLEN\n"
    "\n"
    "Berechnet die Quadratwurzel der nicht negativen ganzen Zahl RADIKAND auf\n"
    "NACHKOMMASTELLEN Stellen hinter dem Komma, abgeschnitten und nie gerundet,\n"
    "und schreibt wie das Fenster vier Zeilen auf die Standardausgabe:\n"
    "\"Wurzel=\", die Wurzel, \"Kontrolle=\" und das Quadrat der berechneten Wurzel.\n"
    "Die Rechenzeit der Wurzel steht auf der Standardfehlerausgabe, etwa \"0,05 sek.\"\n"
    "(mit dem Dezimaltrenner der eingestellten Locale).\n"
    "\n"
    "  RADIKAND          Dezimalziffern, beliebig viele; @DATEI liest sie aus der\n"
    "                    Datei DATEI, - von der Standardeingabe (Leerzeichen und\n"
    "                    Tabulatoren davor und dahinter und ein Zeilenumbruch am\n"
    "                    Ende zählen dort nicht)\n"
    "  NACHKOMMASTELLEN  0 bis 4294967295; begrenzt nur durch den Arbeitsspeicher\n"
    "\n"
    "Beispiele: mirtabo-cli 2 1000000 > wurzel2.txt\n"
    "           mirtabo-cli @radikand.txt 1000 > wurzel.txt\n"
    "\n"
    "Meldungen zeigen Steuerzeichen und ungültige Bytes der genannten Texte als\n"
    "Escape-Folgen wie in $'...' der Shell: \\e, \\n, \\t, \\x07, \\\\ für \\.\n"
    "\n"
    "Exit-Status: 0 Erfolg; 1 ungültige Eingabe, unlesbare Datei, zu wenig\n"
    "Arbeitsspeicher oder Schreibfehler (die Meldung steht auf der\n"
    "Standardfehlerausgabe); 2 falsche Zahl von Argumenten.\n";

int melde(std::string_view meldung) {
    MirtaboCli::schreibe(stderr, {MirtaboCli::maskiert(Mirtabo::meldungMitPunkt(meldung)), "\n"});
    return kFehler;
}

int schreibfehler(const std::string& grund) {
    return melde("Die Ausgabe ließ sich nicht schreiben: " + grund);
}

int hilfe() {
    const std::string grund = MirtaboCli::schreibe(stdout, {kHilfe});
    return grund.empty() ? kErfolg : schreibfehler(grund);
}

int rechne(std::string_view radikand, std::string_view nachkommastellen) {
    Mirtabo::Laufbegleiter begleiter;
    const Mirtabo::Laufergebnis e = Mirtabo::wurzelLauf(radikand, nachkommastellen, begleiter);
    const auto& z = e.zeilen;
    if (const std::string grund =
            MirtaboCli::schreibe(stdout, {z[0], "\n", z[1], "\n", z[2], "\n", z[3], "\n"});
        !grund.empty())
        return schreibfehler(grund);
    const std::string label = Mirtabo::sekundenText(e.sekunden, std::localeconv()->decimal_point);
    return MirtaboCli::schreibe(stderr, {label, "\n"}).empty() ? kErfolg : kFehler;
}

}  // namespace

int main(int argc, char** argv) {
    // The user's locale gives the seconds their decimal separator and the
    // system's reasons their language; the digits follow no locale.
    std::setlocale(LC_ALL, "");
    if (argc == 2 && std::string_view(argv[1]) == "--help") return hilfe();
    if (argc != 3) {
        MirtaboCli::schreibe(stderr, {kAufrufZeile});
        return kAufruf;
    }
    try {
        return rechne(MirtaboCli::radikandAus(argv[1]), argv[2]);
    } catch (const LangZahlRechnen::Fehler& f) {
        return melde(f.meldung());
    } catch (const MirtaboCli::Lesefehler& f) {
        return melde(f.what());
    } catch (const std::bad_alloc&) {
        return melde(LangZahlRechnen::Fehler::speicher().meldung());
    }
}

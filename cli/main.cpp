// mirtabo-cli RADIKAND NACHKOMMASTELLEN: the window's run on the command line.
// The four lines go to standard output, the label's text to standard error.
// Unlike the window it takes any radicand text, also from a file or standard
// input, and any number of places an unsigned 64-bit integer holds; memory is
// the only bound. Messages name what was given with its control characters
// escaped, so that a terminal shows them rather than acting on them.
#include "Ausgabedatei.hpp"
#include "Fortschritt.hpp"
#include "Maskierung.hpp"
#include "Optionen.hpp"
#include "Radikand.hpp"
#include "Schreiben.hpp"

#include "LangZahlRechnen.hpp"
#include "Wurzellauf.hpp"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kErfolg = 0;
constexpr int kFehler = 1;
constexpr int kAufruf = 2;
constexpr int kInternerFehler = 3;

constexpr std::string_view kAufrufZeile =
    "Aufruf: mirtabo-cli RADIKAND NACHKOMMASTELLEN [--threads N] [--quiet] (mehr mit --help)\n";

constexpr std::string_view kHilfe =
    "Aufruf: mirtabo-cli RADIKAND NACHKOMMASTELLEN [--threads N] [--quiet]\n"
    "                    [--root-only] [--output DATEI] [--scratch ORDNER]\n"
    "       mirtabo-cli --version\n"
    "\n"
    "Berechnet die Quadratwurzel der nicht negativen ganzen Zahl RADIKAND auf\n"
    "NACHKOMMASTELLEN Stellen hinter dem Komma, abgeschnitten und nie gerundet,\n"
    "und schreibt wie das Fenster vier Zeilen auf die Standardausgabe:\n"
    "\"Wurzel=\", die Wurzel, \"Kontrolle=\" und das Quadrat der berechneten Wurzel.\n"
    "Die Rechenzeit der Wurzel steht auf der Standardfehlerausgabe, etwa \"0,05 sek.\"\n"
    "(mit dem Dezimaltrenner der eingestellten Locale).\n"
    "\n"
    "  RADIKAND          Dezimalziffern, beliebig viele; @DATEI liest sie aus der\n"
    "                    Datei DATEI, - von der Standardeingabe (eine Byte-Order-\n"
    "                    Markierung am Anfang, Leerzeichen und Tabulatoren davor\n"
    "                    und dahinter und ein Zeilenumbruch am Ende zählen dort\n"
    "                    nicht; das erste andere Zeichen beendet das Lesen)\n"
    "  NACHKOMMASTELLEN  0 bis 18446744073709551615; begrenzt nur durch den\n"
    "                    Arbeitsspeicher\n"
    "  --threads N       rechnet mit N Fäden, 1 bis 1024 (sonst mit so vielen,\n"
    "                    wie der Prozess Kerne nutzen darf); 0 ist ein Fehler\n"
    "  --quiet           keine Fortschrittszeile\n"
    "  --root-only       schreibt nur \"Wurzel=\" und die Wurzel; bewiesen wird\n"
    "                    das Ergebnis wie sonst, mit dem Quadrat\n"
    "  --output DATEI    schreibt die Zeilen in DATEI.teil, das erst DATEI heißt,\n"
    "                    wenn alles auf der Platte steht; nach einem Fehler oder\n"
    "                    einem Signal wie SIGINT (nicht SIGKILL) ist es fort und\n"
    "                    DATEI wie zuvor; den Platz für Zeilen ab 256 MiB belegt\n"
    "                    es vor dem Lauf\n"
    "  --scratch ORDNER  reicht der Arbeitsspeicher nicht, hält der Lauf seine\n"
    "                    großen Zahlen in Dateien in ORDNER, die dort nie mit\n"
    "                    einem Namen stehen und mit ihm enden, wie er auch endet;\n"
    "                    vorher prüft er, ob dort genug Platz frei ist\n"
    "  --help, --version diese Hilfe oder die Version, wo immer sie stehen\n"
    "\n"
    "Bevor ein Lauf beginnt, prüft das Programm, ob der Arbeitsspeicher reicht,\n"
    "den der Prozess noch haben darf (mit --scratch sonst der Platz in ORDNER);\n"
    "vor der Ausgabe beweist es das Ergebnis:\n"
    "K = W·W und 0 <= N·100^NACHKOMMASTELLEN - K <= 2W.\n"
    "Dauert ein Lauf länger als eine Sekunde und ist die Standardfehlerausgabe ein\n"
    "Terminal, zeigt das Programm dort in einer Zeile, was der Lauf gerade tut, wie\n"
    "weit er ist und, wo sich das sagen lässt, wie lange dieser Teil noch dauert.\n"
    "\n"
    "Beispiele: mirtabo-cli 2 1000000 > wurzel2.txt\n"
    "           mirtabo-cli @radikand.txt 1000 > wurzel.txt\n"
    "\n"
    "Meldungen zeigen Steuerzeichen und ungültige Bytes der genannten Texte als\n"
    "Escape-Folgen wie in $'...' der Shell: \\e, \\n, \\t, \\x07, \\\\ für \\.\n"
    "\n"
    "Exit-Status: 0 Erfolg; 1 ungültige Eingabe, unlesbare Datei, zu wenig\n"
    "Arbeitsspeicher, zu wenig Platz in ORDNER, Schreib- oder Lesefehler (die\n"
    "Meldung steht auf der Standardfehlerausgabe); 2 falscher Aufruf: falsche Zahl\n"
    "von Argumenten, unbekannte Option, --threads, --output oder --scratch am\n"
    "Ende ohne ihren Wert (--threads=, --output=, --scratch= mit leerem Wert\n"
    "ergeben 1); 3 interner Fehler: das Ergebnis bestand seine Probe nicht und\n"
    "wurde nicht ausgegeben.\n";

// What the run is doing goes to the progress line, if there is one; the
// clock is the run's own. With the lines going to a terminal too, the
// progress line ends before them: digits on the same terminal would run into
// it.
class Begleiter : public Mirtabo::Laufbegleiter {
public:
    // datei, if given, takes the lines of `wahl`.
    Begleiter(MirtaboCli::Fortschrittsanzeige* anzeige, bool zeilenAmTerminal, MirtaboCli::Ausgabedatei* datei,
              Mirtabo::Zeilenwahl wahl)
        : anzeige_(anzeige), zeilenAmTerminal_(zeilenAmTerminal), datei_(datei), wahl_(wahl) {}
    void zeilenAngekuendigt(std::uint64_t wurzelZiffern, std::uint64_t kontrollZiffern) override {
        if (datei_)
            datei_->reserviere(wahl_ == Mirtabo::Zeilenwahl::Alle ? wurzelZiffern + kontrollZiffern
                                                                   : wurzelZiffern);
    }
    void abschnitt(Mirtabo::Laufabschnitt a) noexcept override {
        if (anzeige_ && a == Mirtabo::Laufabschnitt::Text && zeilenAmTerminal_) anzeige_->beenden();
        if (anzeige_) anzeige_->abschnitt(a);
    }
    void fortschritt(double anteil) noexcept override {
        if (anzeige_) anzeige_->anteil(anteil);
    }

private:
    MirtaboCli::Fortschrittsanzeige* anzeige_;
    bool zeilenAmTerminal_;
    MirtaboCli::Ausgabedatei* datei_;
    Mirtabo::Zeilenwahl wahl_;
};

int melde(std::string_view meldung) {
    MirtaboCli::schreibe(stderr, {MirtaboCli::maskiert(Mirtabo::meldungMitPunkt(meldung)), "\n"});
    return kFehler;
}

// What is wrong with the call, if it is told, then the usage line.
int aufrufFehler(std::string_view meldung = {}) {
    const std::string zeile =
        meldung.empty() ? "" : MirtaboCli::maskiert(Mirtabo::meldungMitPunkt(meldung)) + "\n";
    MirtaboCli::schreibe(stderr, {zeile, kAufrufZeile});
    return kAufruf;
}

int schreibfehler(const std::string& grund) {
    return melde("Die Ausgabe ließ sich nicht schreiben: " + grund);
}

int zeige(std::string_view text) {
    const std::string grund = MirtaboCli::schreibe(stdout, {text});
    return grund.empty() ? kErfolg : schreibfehler(grund);
}

// The seconds take the decimal separator of the user's locale; the digits
// follow none. The category loads only here, for the label (the system's
// reasons take a German locale of their own), and not at all for a locale
// named C with a character set of its own, such as C.UTF-8: that is C with
// other characters, whose separator is the point, and setlocale looks up its
// files as for any other, a share of a short run's time. The name is the one
// setlocale(LC_NUMERIC, "") takes: the first of these variables set and not
// empty.
std::string dezimaltrenner() {
    std::string_view name;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        if (const char* wert = std::getenv(variable); wert != nullptr && *wert != '\0') {
            name = wert;
            break;
        }
    }
    if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return ".";
    std::setlocale(LC_NUMERIC, "");
    return std::localeconv()->decimal_point;
}

// Opens the folder of --scratch; the message why it cannot take the files,
// or none.
std::string auslagerungOeffnen(const std::string& ordner) {
    const int grund = LangZahlRechnen::oeffneAuslagerung(ordner);
    if (grund == 0) {
        // What a SIGBUS means while blocks are on disk: a page of theirs
        // could not be read or written.
        static const std::string busfehler =
            MirtaboCli::maskiert(Mirtabo::meldungMitPunkt(
                "Die Dateien in '" + ordner +
                "' (--scratch) ließen sich nicht lesen oder schreiben, der Lauf ist abgebrochen")) +
            "\n";
        MirtaboCli::busfehlerFangen(busfehler.c_str());
        return {};
    }
    if (grund == EOPNOTSUPP)
        return "--scratch: Das Dateisystem des Ordners '" + ordner +
               "' legt keine unbenannten Dateien an (O_TMPFILE); ext4, XFS, Btrfs und tmpfs können es";
    if (grund == ENOENT || grund == ENOTDIR)
        return "--scratch: Der Ordner '" + ordner +
               "' ließ sich nicht öffnen: " + MirtaboCli::systemgrund(grund);
    return "--scratch: In den Ordner '" + ordner +
           "' lässt sich nicht schreiben: " + MirtaboCli::systemgrund(grund);
}

int rechne(std::string_view radikand, std::string_view nachkommastellen, const MirtaboCli::Optionen& o) {
    // Made before the run, so that a name that cannot be written fails at
    // once rather than after the root.
    std::optional<MirtaboCli::Ausgabedatei> datei;
    if (!o.ausgabe.empty()) datei.emplace(std::string(o.ausgabe));
    const Mirtabo::Zeilenwahl wahl = o.nurWurzel ? Mirtabo::Zeilenwahl::NurWurzel : Mirtabo::Zeilenwahl::Alle;
    const bool mitFortschritt = !o.leise && isatty(STDERR_FILENO);
    std::optional<MirtaboCli::Fortschrittsanzeige> anzeige;
    if (mitFortschritt)
        anzeige.emplace(STDERR_FILENO, std::chrono::seconds(1), std::chrono::milliseconds(250));
    Begleiter begleiter(anzeige ? &*anzeige : nullptr,
                        mitFortschritt && isatty(datei ? fileno(datei->strom()) : STDOUT_FILENO),
                        datei ? &*datei : nullptr, wahl);
    Mirtabo::Wurzelergebnis e = Mirtabo::wurzelRechnung(radikand, nachkommastellen, begleiter);
    // The check value, proven, is not written: its limbs go back to the
    // module's block cache, where the text takes them.
    if (wahl == Mirtabo::Zeilenwahl::NurWurzel) e.kontrolle = LangZahlRechnen::TLangzahl();
    // What the lines and the label need is had before the first byte, so
    // that a run short of memory writes its lines whole or none: the label
    // with its locale, the stream's buffer, which stdio would make with the
    // first byte, the writeback thread, and the text's buffers
    // (zeilenSchreiben).
    const std::string label = Mirtabo::sekundenText(e.sekunden, dezimaltrenner()) + "\n";
    std::FILE* const ziel = datei ? datei->strom() : stdout;
    static char puffer[BUFSIZ];
    std::setvbuf(ziel, puffer, isatty(fileno(ziel)) ? _IOLBF : _IOFBF, sizeof puffer);
    MirtaboCli::Strom aus(ziel);
    aus.festschreibenNebenher(LangZahlRechnen::FeldStellen(e.wurzel) +
                              LangZahlRechnen::FeldStellen(e.kontrolle));
    Mirtabo::zeilenSchreiben(
        e, [&](std::string_view s) { aus.schreibe(s); }, begleiter, wahl);
    if (anzeige) anzeige->beenden();
    if (const std::string grund = aus.ende(); !grund.empty()) return schreibfehler(grund);
    if (datei)
        if (const std::string meldung = datei->fertig(); !meldung.empty()) return melde(meldung);
    return MirtaboCli::schreibe(stderr, {label}).empty() ? kErfolg : kFehler;
}

}  // namespace

int main(int argc, char** argv) {
    MirtaboCli::Optionsfehler fehler;
    const std::optional<MirtaboCli::Optionen> optionen = MirtaboCli::optionenLesen(argc, argv, fehler);
    if (!optionen) return fehler.aufruf ? aufrufFehler(fehler.meldung) : melde(fehler.meldung);
    if (optionen->hilfe) return zeige(kHilfe);
    if (optionen->version) return zeige("mirtabo-cli " MIRTABO_VERSION "\n");
    const auto& argumente = optionen->argumente;
    if (argumente.size() != 2) return aufrufFehler();
    if (optionen->faeden) LangZahlRechnen::setzeFaeden(*optionen->faeden);
    if (!optionen->auslagerung.empty())
        if (const std::string meldung = auslagerungOeffnen(std::string(optionen->auslagerung));
            !meldung.empty())
            return melde(meldung);
    try {
        return rechne(MirtaboCli::radikandAus(argumente[0]), argumente[1], *optionen);
    } catch (const LangZahlRechnen::Fehler& f) {
        return melde(f.meldung());
    } catch (const MirtaboCli::Lesefehler& f) {
        return melde(f.what());
    } catch (const MirtaboCli::Dateifehler& f) {
        return melde(f.what());
    } catch (const Mirtabo::Auslagerungsfehler& f) {
        return melde(f.grund() == 0 ? f.what() : f.what() + (": " + MirtaboCli::systemgrund(f.grund())));
    } catch (const std::bad_alloc&) {
        return melde(LangZahlRechnen::Fehler::speicher().meldung());
    } catch (const Mirtabo::Probenfehler& f) {
        melde(f.what());
        return kInternerFehler;
    } catch (const std::exception& f) {
        // Nothing else is expected; a message beats std::terminate's abort.
        return melde(std::string("Interner Fehler: ") + f.what());
    }
}

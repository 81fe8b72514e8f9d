// The root computation run, free of any window toolkit: it turns the texts of
// the two inputs into the four output lines and the seconds the root took.
// The window and the command line are its faces.
#pragma once

#include "LangZahlRechnen.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Mirtabo {

// The parts of a run's work, in their order.
enum class Laufabschnitt {
    Wurzel,     // the root, the part the seconds measure
    Kontrolle,  // the check value, the square of the root, from the root's remainder
    Probe,      // the proof that both are right
    Text,       // the four lines
};

// What a face does around a run: the busy sign and the clock for the timed
// part, and, if it likes, what the run is doing.
class Laufbegleiter {
public:
    using Uhr = std::chrono::steady_clock;

    virtual ~Laufbegleiter() = default;
    // Called right before the first clock reading (the busy pointer goes on).
    virtual void rechnungBeginnt() {}
    // Called once after the second clock reading, or when the run fails after
    // rechnungBeginnt() (the busy pointer goes off again).
    virtual void rechnungEndet() noexcept {}
    // The clock the seconds are measured with. It is monotonic: the time of
    // day jumps at midnight, at a change to or from daylight saving time and
    // when the system's clock is set, and a run across such a jump takes no
    // more time than any other.
    virtual Uhr::time_point uhr() { return Uhr::now(); }
    // The run begins a part of its work.
    virtual void abschnitt(Laufabschnitt) noexcept {}
    // The share of the current part done, from 0 to 1, for the parts that can
    // tell (the root, the proof and the text); the root's shares never fall,
    // and its last is 1.
    virtual void fortschritt(double) noexcept {}
    // Called once the run's memory is checked and before the disk for blocks
    // is, with the digits that the root line and the check line hold at
    // least: a face that writes the lines to a file may take the room for
    // them there, and raise to end the run before it starts.
    virtual void zeilenAngekuendigt(std::uint64_t /*wurzelZiffern*/, std::uint64_t /*kontrollZiffern*/) {}
};

struct Laufergebnis {
    // "Wurzel=", the root line, "Kontrolle=", the check line.
    std::array<std::string, 4> zeilen;
    // Seconds the root took.
    long double sekunden = 0;
};

// A run's numbers before they become text: the root W = floor(sqrt(N * 100^NK))
// and the check value W^2, both proven.
struct Wurzelergebnis {
    LangZahlRechnen::TLangzahl wurzel, kontrolle;
    std::uint64_t nachkommastellen = 0;
    // Seconds the root took.
    long double sekunden = 0;
};

// The proof of a result failed: the run computed something wrong, and nothing
// of it may be shown.
class Probenfehler : public std::runtime_error {
public:
    Probenfehler();
};

// The disk ran short for a run's large numbers, before it started or while
// it ran: nothing of the run is shown. grund() is the system's errno value,
// 0 where the message says all.
class Auslagerungsfehler : public std::runtime_error {
public:
    Auslagerungsfehler(const std::string& meldung, int grund);
    int grund() const noexcept { return grund_; }

private:
    int grund_;
};

// The local time of day in seconds, to the millisecond: from 0 at midnight
// to just under 86,400. What the window's TimeSekunden reads; a run measures
// its seconds with Laufbegleiter::uhr().
long double tageszeitSekunden();

// The number of decimal places written in text: optional leading blanks, an
// optional sign, decimal digits, leading zeros too. A negative value raises
// the range error, no number the conversion error naming text, and a number
// beyond 2^64 - 1 = 18,446,744,073,709,551,615 the error of the count naming
// text.
std::uint64_t nachkommastellenAusText(std::string_view text);

// The label text of a run's seconds: "%0.2f" with the given decimal separator,
// then " sek.".
std::string sekundenText(long double sekunden, std::string_view dezimaltrenner);

// The bytes as whole megabytes (10^6 bytes), rounded up or down, then " MB".
std::string megabyte(std::uint64_t bytes, bool aufrunden);

// An error message as the user reads it: with a full stop appended when its
// last character sorts after the full stop (as letters and digits do).
std::string meldungMitPunkt(std::string_view meldung);

// One run: the root of the radicand text to the given number of places,
// truncated, and its square as the check line. Errors are LangZahlRechnen::Fehler,
// Probenfehler and Auslagerungsfehler. A run that the memory left to the
// process cannot hold fails with Fehler::speicher() before it starts, unless
// a folder for blocks on disk is open (LangZahlRechnen::oeffneAuslagerung):
// it then keeps the module's blocks there while it computes
// (LangZahlRechnen::lagereAus), if the folder's disk has what the estimate
// asks (speicherbedarf's `adressraum`, as every block's file is reserved
// whole), and fails with Auslagerungsfehler before it starts where it has
// not, or as soon as the disk refuses a block.
Laufergebnis wurzelLauf(std::string_view radikand, std::string_view nachkommastellen,
                        Laufbegleiter& begleiter);

// The same run up to its numbers, for a face that writes the lines piece by
// piece with zeilenSchreiben rather than holding them.
Wurzelergebnis wurzelRechnung(std::string_view radikand, std::string_view nachkommastellen,
                              Laufbegleiter& begleiter);

// What a run of a radicand of `radikandStellen` digits without leading zeros
// (0 for the radicand 0) to `nachkommastellen` places takes at its peak
// beyond the radicand's limbs, which it holds before it asks, in bytes, at
// least: `geschrieben` in memory it writes, `adressraum` in address space it
// maps; with `zeilenImSpeicher` as wurzelLauf, which holds the lines as text,
// else as wurzelRechnung and zeilenSchreiben. A run refuses to start when the
// process cannot have it. Figures beyond 2^64 - 1 give 2^64 - 1, which no
// process can have: a run is refused rather than its need wrapped around to
// a small one.
struct Speicherbedarf {
    std::uint64_t geschrieben, adressraum;
};
Speicherbedarf speicherbedarf(std::uint64_t radikandStellen, std::uint64_t nachkommastellen,
                              bool zeilenImSpeicher);

// Which lines of a result zeilenSchreiben writes: all four, or "Wurzel="
// and the root line alone (the check value is proven all the same).
enum class Zeilenwahl { Alle, NurWurzel };

// The lines of a result, each with its line break, handed to `ziel` in
// pieces of at most a megabyte, in order, on the calling thread. The memory
// the text takes is had before the first piece: running out of it raises
// Fehler::speicher() before `ziel` is called.
void zeilenSchreiben(const Wurzelergebnis& ergebnis, const std::function<void(std::string_view)>& ziel,
                     Laufbegleiter& begleiter, Zeilenwahl wahl = Zeilenwahl::Alle);

}  // namespace Mirtabo

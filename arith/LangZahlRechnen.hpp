// LangZahlRechnen: non-negative integers of any length in base 10^9, each limb
// held in a long double: the 80-bit x87 extended real on x86-64, IEEE binary128
// on 64-bit ARM.
//
// A TFeld of length n >= 2 holds n - 1 limbs, least significant first, at
// indices 1 .. n - 1; index 0 is a reserved slot that is not part of the number.
// Operations take their operands by value and write an output variable that may
// be the very variable passed as an operand.
//
// Threads: any number of threads may call the module at once, each on numbers
// of its own (a number is not shared between threads while one writes it); the
// kernels lock the caches of working memory and transform tables they share.
// The large operations also split their own work among threads: setzeFaeden
// below sets how many, for the whole process; a thread that the system does not
// let start leaves the work to the others. The limbs never depend on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace LangZahlRechnen {

// Every limb, carry, sum and product the operations form is a whole number
// below 2^64, so a significand of 64 bits (x87) or more (113 in binary128)
// holds each of them exactly and every operation gives the same limbs.
static_assert(std::numeric_limits<long double>::radix == 2 && std::numeric_limits<long double>::digits >= 64,
              "limbs need a long double that holds every integer below 2^64 exactly");

inline constexpr long double kBasis = 1'000'000'000.0L;  // B = 10^9

// The errors a user can meet, each with its fixed German message.
class Fehler : public std::runtime_error {
public:
    enum class Art {
        Konvertierung,      // "'%s' ist kein gültiger Integerwert"
        Speicher,           // "Zu wenig Arbeitsspeicher"
        DivisionDurchNull,  // "Gleitkommadivision durch Null"
        Bereich,            // "Fehler bei Bereichsprüfung"
        Stellenzahl,        // "'%s' ist größer als die größte mögliche Stellenzahl 18446744073709551615"
    };

    Fehler(Art art, const std::string& meldung) : std::runtime_error(meldung), art_(art), meldung_(meldung) {}
    Art art() const noexcept { return art_; }
    // The whole message; what() ends at a NUL that a named character may be.
    const std::string& meldung() const noexcept { return meldung_; }

    static Fehler keinInteger(std::string_view text);
    static Fehler speicher();
    static Fehler divisionDurchNull();
    static Fehler bereich();
    static Fehler stellenzahl(std::string_view text);

private:
    Art art_;
    std::string meldung_;
};

// The cores this process may run on: the CPUs of its affinity mask, lowered to
// its cgroup's CPU quota where one is set. At least 1. Reads the current state
// each call.
unsigned verfuegbareKerne();

// Threads for the module's parallel work from now on, in every thread of the
// process; 0 restores the default, verfuegbareKerne() as read at its first use
// after the process's start or maschineNeuLesen().
void setzeFaeden(unsigned n);
unsigned faeden();

// At the start of a run: the cores are read again at their next use, and
// threads that failed to start before are tried again.
void maschineNeuLesen() noexcept;

// The address space that the stacks of the module's threads started from now
// on may take, in all (none is bound at the process's start): a thread whose
// stack would not fit does not start, and the work goes on without it.
void setzeStapelraum(std::uint64_t bytes) noexcept;

// The module's large numbers and working blocks on disk: while lagereAus is
// on, each new one is an unnamed file of the folder opened by
// oeffneAuslagerung, mapped into memory, which the system writes out and
// reads back as memory runs short; no name appears in the folder, and the
// files go with the blocks or with the process, however it ends. The disk
// space of each is reserved as it is made: a full disk fails the allocation
// (std::bad_alloc, or Fehler::speicher() from the operations) and
// auslagerungsfehler() then gives ENOSPC, the errno value of the first
// refusal since lagereAus(true), or 0. oeffneAuslagerung returns 0, or the
// errno value why the folder cannot hold the files (ENOENT, ENOTDIR, EACCES,
// EROFS; EOPNOTSUPP where its file system makes no unnamed files); an empty
// name closes it, and it may only change while no block is on disk.
// lagereAus turns it on only where a folder is open, and says whether it is
// on. auslagerungFrei() is the space left there to an unprivileged user.
int oeffneAuslagerung(const std::string& ordner);
bool lagereAus(bool an) noexcept;
std::uint64_t auslagerungFrei() noexcept;
int auslagerungsfehler() noexcept;

// The memory a run may hold while its blocks are on disk: its products take
// transforms only as long as their working set fits in a share of it, and
// the longer ones go by Karatsuba's split, each piece within it; the blocks
// of a transform stay in memory, so that its strided passes never go through
// the files. UINT64_MAX, the default, for no bound; not while a computation
// runs.
void setzeArbeitsspeicher(std::uint64_t bytes) noexcept;

// f(), with running out of memory (std::bad_alloc) raised as Fehler::speicher().
template <class F>
decltype(auto) alsSpeicherfehler(F&& f) {
    try {
        return std::forward<F>(f)();
    } catch (const std::bad_alloc&) {
        throw Fehler::speicher();
    }
}

// The length of the well-formed UTF-8 sequence that starts at text[i] (1 for
// an ASCII character), with its code point in zeichen; 0 where none starts
// there, zeichen then unspecified. i < text.size().
std::size_t utf8Folge(std::string_view text, std::size_t i, char32_t& zeichen) noexcept;

// A resizable array of extended reals with value semantics. Growing keeps every
// element (the reserved slot included) and sets the new ones to +0.0; running
// out of memory raises Fehler::speicher().
class TFeld {
public:
    TFeld() = default;
    TFeld(const TFeld& other);
    TFeld(TFeld&&) noexcept = default;
    TFeld& operator=(const TFeld& other);
    TFeld& operator=(TFeld&&) noexcept = default;

    std::size_t size() const noexcept { return elemente_.size(); }
    long double& operator[](std::size_t i) noexcept { return elemente_[i]; }
    const long double& operator[](std::size_t i) const noexcept { return elemente_[i]; }
    void resize(std::size_t n);

    long double* data() noexcept { return elemente_.data(); }
    const long double* data() const noexcept { return elemente_.data(); }

    friend bool operator==(const TFeld&, const TFeld&) = default;

private:
    std::vector<long double> elemente_;
};

// r := n. r's reserved slot is kept (0 for a variable that held no array).
void FeldFromCardinal(TFeld& r, std::uint32_t n);

// r := the number written in the decimal digits of s, ceil(|s| / 9) limbs,
// leading zero limbs kept. Any other character raises Fehler::keinInteger,
// naming the rightmost one (a whole UTF-8 sequence where it is one).
void FeldFromStr(std::string_view s, TFeld& r);

// s := the decimal text of a; the top limb without leading zeros, every lower
// limb as nine digits. A TFeld of length 1 prints its reserved slot.
void FeldToStr(TFeld a, std::string& s);

// a < b, comparing lengths before limbs.
bool FeldLess(TFeld a, TFeld b);

// r := a + b, untrimmed.
void FeldAdd(TFeld& r, TFeld a, TFeld b);

// r := a - b, trimmed; when FeldLess(a, b), the negative-result marker
// (length 2, reserved slot and limb -1). The operands are to be normalized:
// as FeldLess ranks the longer array as the greater, zero top limbs raise no
// error but give this. A subtrahend longer than the minuend gives the marker
// even when its extra limbs are zero; a minuend of n limbs, longer than the
// subtrahend but smaller in value, gives a - b + B^n with no marker
// ("0000000005" minus "7" is 10^18 - 2).
void FeldSub(TFeld& r, TFeld a, TFeld b);

// r := a * b, trimmed.
void FeldMul(TFeld& r, TFeld a, TFeld b);

// q := a div b, rem := a mod b, both trimmed. Either operand may carry zero
// top limbs; the division is by b's value, its zero top limbs ignored (on a
// copy: the caller's b stays as it is). When a is the smaller (by FeldLess
// after lengthening a and that trimmed divisor by a zero limb) rem is the
// lengthened a and q is 0. A zero divisor gives 999,999,999 for every leading
// zero limb of a and raises Fehler::divisionDurchNull() at the first nonzero
// one.
void FeldDivMod(TFeld& q, TFeld& rem, TFeld a, TFeld b);

// r := floor(sqrt(a)), trimmed; a may carry zero top limbs.
void FeldISqrt(TFeld& r, TFeld a);

// A non-negative integer for long runs, in the kernels' own layout: base 10^9
// limbs in 32 bits each, a quarter of a TFeld, so that the kernels compute on
// it without conversions, times a power of the base that takes no memory (the
// zeros of N * 100^NK). It moves but is never copied: its values are the
// largest a run holds. Default-constructed, it is zero.
class TLangzahl {
public:
    TLangzahl() noexcept = default;
    TLangzahl(TLangzahl&&) noexcept = default;
    TLangzahl& operator=(TLangzahl&&) noexcept = default;
    TLangzahl(const TLangzahl&) = delete;
    TLangzahl& operator=(const TLangzahl&) = delete;

private:
    friend struct LangzahlZugriff;
    // The limbs come from the kernels' block cache and go back to it, so that
    // a number made after a root takes the pages the root let go.
    struct Rueckgabe {
        std::size_t bytes;
        void operator()(std::uint32_t* limbs) const noexcept;
    };
    std::unique_ptr<std::uint32_t[], Rueckgabe> limbs_;
    std::size_t anzahl_ = 0;          // limbs held, the top one nonzero; 0 for zero
    std::uint64_t verschiebung_ = 0;  // the value is the limbs times B^verschiebung_
};

// Called now and then by long operations with the share of their work done,
// from 0 to 1. May be empty.
using Fortschritt = std::function<void(double anteil)>;

// r := the number written in the decimal digits of s (0 for an empty text).
// Any other character raises the error that FeldFromStr into a TFeld raises.
void FeldFromStr(std::string_view s, TLangzahl& r);

// r := r * 10^exponent. A result of 2^64 decimal digits or more, which no
// memory holds, raises Fehler::speicher(): every TLangzahl's digits are
// counted in 64 bits.
void FeldMalZehnHoch(TLangzahl& r, std::uint64_t exponent);

// r := floor(sqrt(a)). r may be a.
void FeldISqrt(TLangzahl& r, const TLangzahl& a);

// w := floor(sqrt(m)) and r := m - w * w, which lies in [0, 2 w]: the root's
// last step finds the remainder anyway, so it costs a few linear passes more
// than FeldISqrt, where w * w would cost a square. w and r are two distinct
// variables; either may be m. `fortschritt` is told, on the calling thread,
// the share of the root's work done after each of its steps (and a few
// times in the last, which take most of it): shares that never fall, the
// last exactly 1, told once the root is known.
void FeldISqrtRem(TLangzahl& w, TLangzahl& r, const TLangzahl& m, const Fortschritt& fortschritt = {});

// r := a - b, in linear time. b > a raises Fehler::bereich(). r may be a or b.
void FeldDifferenz(TLangzahl& r, const TLangzahl& a, const TLangzahl& b);

// r := a * a. r may be a. An operand of 2^63 decimal digits or more, whose
// square may have 2^64, raises Fehler::speicher().
void FeldSqr(TLangzahl& r, const TLangzahl& a);

// The number of decimal digits of a without leading zeros (1 for zero).
std::uint64_t FeldStellen(const TLangzahl& a) noexcept;

// The memory FeldToStr writes a text with, the line's buffer and the ring of
// its digits, had at once: made for the longest of several texts, it lets a
// caller write them one after another without asking for memory between the
// first piece and the last. Running out of memory raises Fehler::speicher().
class Textpuffer {
public:
    // For the texts of numbers of up to `ziffern` digits with up to
    // `nachkommastellen` places.
    Textpuffer(std::uint64_t ziffern, std::uint64_t nachkommastellen);

private:
    friend void FeldToStr(const TLangzahl&, std::uint64_t, Textpuffer&,
                          const std::function<void(std::string_view)>&, const Fortschritt&);
    struct Rueckgabe {
        std::size_t bytes;
        void operator()(char* ring) const noexcept;
    };
    std::string zeile_;
    std::unique_ptr<char[], Rueckgabe> ring_;
};

// The decimal text of a with a "," before its last `nachkommastellen` digits,
// leading zeros filling in so that at least one digit stands before it,
// handed to `ziel` in pieces of at most a megabyte, in order, on the calling
// thread (the module's other threads meanwhile write the digits of the pieces
// to come), and `fortschritt` called on it too. What either throws ends the
// text there and comes out of FeldToStr. With a Textpuffer made for at least
// a's digits and these places, it asks for no memory of its own.
void FeldToStr(const TLangzahl& a, std::uint64_t nachkommastellen, Textpuffer& puffer,
               const std::function<void(std::string_view)>& ziel, const Fortschritt& fortschritt = {});
void FeldToStr(const TLangzahl& a, std::uint64_t nachkommastellen,
               const std::function<void(std::string_view)>& ziel, const Fortschritt& fortschritt = {});

// Whether w = floor(sqrt(m)) and k = w * w, in linear time: 0 <= m - k <= 2 w
// shows the first once k = w * w, and k = w * w holds modulo four primes drawn
// at random from `zufall`.
bool FeldWurzelStimmt(const TLangzahl& m, const TLangzahl& w, const TLangzahl& k, std::uint64_t zufall,
                      const Fortschritt& fortschritt = {});

// What FeldISqrtRem of a radicand of `stellen` decimal digits takes at its
// peak beyond what the module holds already, root and remainder included, in
// bytes: FeldISqrtRemBytes the memory it writes, FeldISqrtRemAdressraum the
// address space it maps, written or not, without the stacks of its threads,
// which take what is left to them (setzeStapelraum). Lower bounds for every radicand
// of that length, so that a caller who compares them with the memory and the
// address space left never refuses work that would have fitted. A root that
// no 64-bit process can map (beyond 2^57 bytes) gives 2^64 - 1.
std::uint64_t FeldISqrtRemBytes(std::uint64_t stellen) noexcept;
std::uint64_t FeldISqrtRemAdressraum(std::uint64_t stellen) noexcept;

}  // namespace LangZahlRechnen

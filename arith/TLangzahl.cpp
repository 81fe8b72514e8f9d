// Long numbers for long runs: built from decimal digits, scaled by powers of
// ten, rooted (with the remainder) and squared by the kernels in place,
// subtracted, and written back as text.
#include "FeldIntern.hpp"
#include "LangZahlRechnenTesthaken.hpp"
#include "Linearzeit.hpp"
#include "Parallel.hpp"
#include "Vorrat.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstring>
#include <exception>
#include <string>

namespace LangZahlRechnen {
namespace {

using Zugriff = LangzahlZugriff;
using Kern::Limb;

// The value of the digits s[von, bis), at most nine.
Limb limbAusZiffern(std::string_view s, std::size_t von, std::size_t bis) {
    Limb l = 0;
    for (std::size_t i = von; i < bis; ++i) l = l * 10 + static_cast<Limb>(s[i] - '0');
    return l;
}

std::uint64_t stellenVon(Limb l) noexcept {
    std::uint64_t n = 1;
    while (n < 9 && l >= Intern::kZehnerpotenz[n]) ++n;
    return n;
}

// "00", "01", ... "99".
constexpr std::array<char, 200> kPaare = [] {
    std::array<char, 200> p{};
    for (int i = 0; i < 100; ++i) {
        p[2 * i] = static_cast<char>('0' + i / 10);
        p[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return p;
}();

// The nine digits of l < B, leading zeros included.
void neunZiffern(char* aus, Limb l) noexcept {
    const Limb oben = l / 100'000'000, rest = l % 100'000'000;
    const Limb a = rest / 10'000, b = rest % 10'000;
    aus[0] = static_cast<char>('0' + oben);
    std::memcpy(aus + 1, &kPaare[2 * (a / 100)], 2);
    std::memcpy(aus + 3, &kPaare[2 * (a % 100)], 2);
    std::memcpy(aus + 5, &kPaare[2 * (b / 100)], 2);
    std::memcpy(aus + 7, &kPaare[2 * (b % 100)], 2);
}

// Digits in, pieces of text out, with the comma at its place: after the
// first `vorKomma` digits, or, when there are no more digits than places,
// "0," and zeros in front of them all.
class Textschreiber {
public:
    // The buffer a text of `ziffern` digits with `nachkommastellen` places
    // gathers its short stretches in: no more than the text needs, up to
    // max(ziffern + 1, nachkommastellen + 2) characters, so that a short
    // line maps no kPuffer bytes whose pages would be touched anew each time.
    static std::size_t puffergroesse(std::uint64_t ziffern, std::uint64_t nachkommastellen) noexcept {
        return static_cast<std::size_t>(
                   std::min<std::uint64_t>(kPuffer, std::max(ziffern, nachkommastellen))) +
               2;
    }

    // puffer: empty, with room for puffergroesse(ziffern, nachkommastellen).
    Textschreiber(std::uint64_t ziffern, std::uint64_t nachkommastellen, std::string& puffer,
                  const std::function<void(std::string_view)>& ziel)
        : ziel_(ziel), puffer_(puffer) {
        assert(puffer_.empty() && puffer_.capacity() >= puffergroesse(ziffern, nachkommastellen));
        if (ziffern > nachkommastellen) {
            bisKomma_ = ziffern - nachkommastellen;
        } else {
            puffer_.append("0,");
            nullen(nachkommastellen - ziffern);
        }
    }

    void ziffern(const char* p, std::size_t n) {
        if (bisKomma_ > 0 && n >= bisKomma_) {
            const auto vorne = static_cast<std::size_t>(bisKomma_);
            anhaengen(p, vorne);
            puffer_.push_back(',');
            bisKomma_ = 0;
            p += vorne;
            n -= vorne;
        } else if (bisKomma_ > 0) {
            bisKomma_ -= n;
        }
        anhaengen(p, n);
    }

    void nullen(std::uint64_t n) {
        static constexpr char kNullen[64] = "000000000000000000000000000000000000000000000000000000000000000";
        while (n > 0) {
            const auto stueck = static_cast<std::size_t>(std::min<std::uint64_t>(n, 63));
            ziffern(kNullen, stueck);
            n -= stueck;
        }
    }

    void ende() {
        if (!puffer_.empty()) ziel_(puffer_);
        puffer_.clear();
    }

private:
    static constexpr std::size_t kPuffer = std::size_t{256} << 10, kStueck = std::size_t{1} << 20;

    // Stretches of the buffer's size and more go to the target where they
    // lie, in pieces of at most kStueck: no copy, and a writer's system calls
    // of a megabyte, which the page cache takes faster than a few hundred
    // kilobytes (bench/micro/README.md). Shorter ones gather in the buffer.
    void anhaengen(const char* p, std::size_t n) {
        if (n >= kPuffer) {
            ende();
            for (; n > kStueck; p += kStueck, n -= kStueck) ziel_({p, kStueck});
            ziel_({p, n});
            return;
        }
        while (n > 0) {
            const std::size_t stueck = std::min(n, kPuffer - puffer_.size());
            puffer_.append(p, stueck);
            p += stueck;
            n -= stueck;
            if (puffer_.size() >= kPuffer) ende();
        }
    }

    const std::function<void(std::string_view)>& ziel_;
    std::string& puffer_;
    std::uint64_t bisKomma_ = 0;
};

}  // namespace

namespace Intern {

// From the kernels' block cache, on huge pages as its blocks are: a root or
// square of 10^9 places would otherwise take a fault for every 4 KiB when
// first written, and the check value made after the root reuses the root's
// pages instead of new ones.
LangzahlZugriff::Speicher neueLimbs(std::size_t n) {
    const std::size_t bytes = std::max<std::size_t>(n, 1) * sizeof(Limb);
    return alsSpeicherfehler(
        [bytes] { return LangzahlZugriff::Speicher(static_cast<Limb*>(Kern::nimmBlock(bytes)), {bytes}); });
}

}  // namespace Intern

void TLangzahl::Rueckgabe::operator()(std::uint32_t* limbs) const noexcept { Kern::gibBlock(limbs, bytes); }

void FeldFromStr(std::string_view s, TLangzahl& r) {
    for (std::size_t i = s.size(); i-- > 0;)
        if (s[i] < '0' || s[i] > '9') throw Fehler::keinInteger(Intern::zeichenBei(s, i));
    s.remove_prefix(std::min(s.find_first_not_of('0'), s.size()));
    const std::size_t anzahl = (s.size() + 8) / 9;
    auto limbs = Intern::neueLimbs(anzahl);
    for (std::size_t j = 0; j < anzahl; ++j) {
        const std::size_t bis = s.size() - 9 * j;
        limbs[j] = limbAusZiffern(s, bis >= 9 ? bis - 9 : 0, bis);
    }
    Zugriff::setze(r, std::move(limbs), anzahl, 0);
}

void FeldMalZehnHoch(TLangzahl& r, std::uint64_t exponent) {
    const auto alt = Zugriff::limbs(r);
    if (alt.empty()) return;
    if (FeldStellen(r) > ~std::uint64_t{0} - exponent) throw Fehler::speicher();
    const Limb faktor = Intern::kZehnerpotenz[exponent % 9];
    if (faktor > 1) {
        auto limbs = Intern::neueLimbs(alt.size() + 1);
        std::uint64_t uebertrag = 0;
        for (std::size_t i = 0; i < alt.size(); ++i) {
            const std::uint64_t t = std::uint64_t{alt[i]} * faktor + uebertrag;
            limbs[i] = static_cast<Limb>(t % Kern::kBasis);
            uebertrag = t / Kern::kBasis;
        }
        limbs[alt.size()] = static_cast<Limb>(uebertrag);
        Zugriff::setze(r, std::move(limbs), alt.size() + 1, Zugriff::verschiebung(r));
    }
    Zugriff::verschiebe(r, exponent / 9);
}

namespace {

// w := floor(sqrt(a)) and, when r is given, *r := a - w^2.
void radiziere(TLangzahl& w, TLangzahl* r, const TLangzahl& a, const Fortschritt& fortschritt = {}) {
    const auto oben = Zugriff::limbs(a);
    if (oben.empty()) {
        w = TLangzahl();
        if (r) *r = TLangzahl();
        if (fortschritt) fortschritt(1.0);
        return;
    }
    const std::size_t unten = Zugriff::verschiebung(a);
    // Made when the kernel asks for them, once the root is known: the blocks
    // of its steps are free by then, and they take their pages.
    LangzahlZugriff::Speicher wurzel, rest;
    const auto ziel = [](LangzahlZugriff::Speicher& speicher) {
        return [&speicher](std::size_t limbs) {
            speicher = Intern::neueLimbs(limbs);
            return std::span<Limb>(speicher.get(), limbs);
        };
    };
    const std::size_t wurzelLaenge = (unten + oben.size() + 1) / 2;
    alsSpeicherfehler([&] {
        Kern::radiziere(oben, unten, ziel(wurzel), r ? Kern::Ziel(ziel(rest)) : Kern::Ziel(), fortschritt);
    });
    Zugriff::setze(w, std::move(wurzel), wurzelLaenge, 0);
    if (r) Zugriff::setze(*r, std::move(rest), wurzelLaenge + 1, 0);
}

}  // namespace

void FeldISqrt(TLangzahl& r, const TLangzahl& a) { radiziere(r, nullptr, a); }

void FeldISqrtRem(TLangzahl& w, TLangzahl& r, const TLangzahl& m, const Fortschritt& fortschritt) {
    assert(&w != &r);
    radiziere(w, &r, m, fortschritt);
}

void FeldDifferenz(TLangzahl& r, const TLangzahl& a, const TLangzahl& b) {
    const auto la = Zugriff::limbs(a), lb = Zugriff::limbs(b);
    const std::uint64_t va = Zugriff::verschiebung(a), vb = Zugriff::verschiebung(b);
    // Top limbs are nonzero, so the number that reaches higher is the larger.
    if (!lb.empty() && (la.empty() || vb + lb.size() > va + la.size())) throw Fehler::bereich();
    const std::uint64_t unten = lb.empty() ? va : std::min(va, vb);
    const auto laenge = static_cast<std::size_t>(va + la.size() - unten);
    // The free ranges that the computations of a and b left written go back
    // as the difference is written, rather than stay beside it.
    const Kern::Schreibgrenze grenze(0);
    auto limbs = Intern::neueLimbs(laenge);
    const auto nullen = static_cast<std::size_t>(va - unten);
    Kern::fuelle({limbs.get(), nullen}, 0);
    Kern::kopiere({limbs.get() + nullen, la.size()}, la);
    const auto ab = static_cast<std::size_t>(vb - unten);
    if (!lb.empty() && Kern::subtrahiere({limbs.get() + ab, laenge - ab}, lb) != 0) throw Fehler::bereich();
    Zugriff::setze(r, std::move(limbs), laenge, unten);
}

void FeldSqr(TLangzahl& r, const TLangzahl& a) {
    const auto limbs = Zugriff::limbs(a);
    if (limbs.empty()) {
        r = TLangzahl();
        return;
    }
    if (FeldStellen(a) > ~std::uint64_t{0} / 2) throw Fehler::speicher();
    auto quadrat = Intern::neueLimbs(2 * limbs.size());
    alsSpeicherfehler([&] { Kern::quadriere({quadrat.get(), 2 * limbs.size()}, limbs); });
    Zugriff::setze(r, std::move(quadrat), 2 * limbs.size(), 2 * Zugriff::verschiebung(a));
}

std::uint64_t FeldStellen(const TLangzahl& a) noexcept {
    const auto limbs = Zugriff::limbs(a);
    if (limbs.empty()) return 1;
    return stellenVon(limbs.back()) + 9 * (limbs.size() - 1 + Zugriff::verschiebung(a));
}

namespace {

// The digits of limbs that each have nine, from the top down, a block of
// kBlock limbs at a time, into a ring of kPlaetze rounds of kRunde blocks.
// The calling thread hands the rounds to the writer in order while the
// module's other threads write the digits of the next ones: the writer's
// system calls then hide the conversion instead of taking turns with it.
// Whenever its next round is not done, the calling thread writes digits too,
// and all of them when it runs alone.
class Ziffernring {
public:
    static constexpr std::size_t kBlock = 4096, kRunde = 64, kPlaetze = 4;

    // The bytes of the ring for `limbs` limbs.
    static std::size_t ringBytes(std::uint64_t limbs) noexcept {
        return static_cast<std::size_t>(9 * std::min<std::uint64_t>(limbs, kBlock * kRunde * kPlaetze));
    }

    // ring: ringBytes(limbs.size()) bytes at least, written by the ring alone.
    Ziffernring(std::span<const Limb> limbs, char* ring)
        : limbs_(limbs),
          bloecke_(static_cast<std::uint32_t>((limbs.size() + kBlock - 1) / kBlock)),
          runden_((bloecke_ + kRunde - 1) / kRunde),
          ring_(ring) {}

    // The digits to `text`, round by round, on up to `faeden` threads. What
    // `text` or `fortschritt` throws comes out here, after every thread has
    // stopped.
    void schreibe(Textschreiber& text, const Fortschritt& fortschritt, unsigned faeden) {
        std::exception_ptr fehler;
        Kern::jederFaden(faeden, [&](std::size_t faden) {
            if (faden > 0) return helfe();
            try {
                for (std::uint32_t r = 0; r < runden_; ++r) {
                    warteAuf(r);
                    const std::size_t von = kBlock * kRunde * r,
                                      bis = std::min(limbs_.size(), von + kBlock * kRunde);
                    text.ziffern(ring_ + 9 * (von % (kBlock * kRunde * kPlaetze)), 9 * (bis - von));
                    if (fortschritt)
                        fortschritt(static_cast<double>(bis) / static_cast<double>(limbs_.size()));
                    gib(r);
                }
            } catch (...) {
                fehler = std::current_exception();
                abbruch_.store(true, std::memory_order_relaxed);
                geschrieben_.store(runden_, std::memory_order_release);
                geschrieben_.notify_all();
            }
        });
        if (fehler) std::rethrow_exception(fehler);
    }

private:
    std::uint32_t bloeckeIn(std::uint32_t r) const noexcept {
        return std::min<std::uint32_t>(bloecke_ - kRunde * r, kRunde);
    }

    // The digits of block j to their place in the ring, counted in its round.
    void block(std::size_t j) noexcept {
        char* p = ring_ + 9 * kBlock * (j % (kRunde * kPlaetze));
        const std::size_t oberstes = limbs_.size() - kBlock * j, ende = oberstes - std::min(kBlock, oberstes);
        for (std::size_t i = oberstes; i-- > ende; p += 9) neunZiffern(p, limbs_[i]);
        const auto r = static_cast<std::uint32_t>(j / kRunde);
        if (fertig_[r % kPlaetze].fetch_add(1, std::memory_order_release) + 1 == bloeckeIn(r))
            fertig_[r % kPlaetze].notify_one();
    }

    // The other threads: the next block, once its round's place in the ring
    // is written out.
    void helfe() noexcept {
        for (;;) {
            const std::size_t j = naechster_.fetch_add(1, std::memory_order_relaxed);
            if (j >= bloecke_) return;
            const auto r = static_cast<std::uint32_t>(j / kRunde);
            for (std::uint32_t g = geschrieben_.load(std::memory_order_acquire); g + kPlaetze <= r;
                 g = geschrieben_.load(std::memory_order_acquire))
                geschrieben_.wait(g, std::memory_order_acquire);
            if (abbruch_.load(std::memory_order_relaxed)) return;
            block(j);
        }
    }

    // The calling thread: until round r is done, blocks of rounds whose places
    // are free, or else waiting for those the others have taken.
    void warteAuf(std::uint32_t r) noexcept {
        std::atomic<std::uint32_t>& fertig = fertig_[r % kPlaetze];
        for (std::uint32_t f = fertig.load(std::memory_order_acquire); f < bloeckeIn(r);
             f = fertig.load(std::memory_order_acquire)) {
            std::size_t j = naechster_.load(std::memory_order_relaxed);
            if (j < bloecke_ && j / kRunde < r + kPlaetze) {
                if (naechster_.compare_exchange_weak(j, j + 1, std::memory_order_relaxed)) block(j);
            } else {
                fertig.wait(f, std::memory_order_acquire);
            }
        }
    }

    // Round r is written out: its place takes round r + kPlaetze.
    void gib(std::uint32_t r) noexcept {
        fertig_[r % kPlaetze].store(0, std::memory_order_relaxed);
        geschrieben_.store(r + 1, std::memory_order_release);
        geschrieben_.notify_all();
    }

    std::span<const Limb> limbs_;
    std::uint32_t bloecke_, runden_;
    char* ring_;
    std::atomic<std::size_t> naechster_{0};                      // the next block to take
    std::array<std::atomic<std::uint32_t>, kPlaetze> fertig_{};  // blocks done, by place
    std::atomic<std::uint32_t> geschrieben_{0};                  // rounds written out
    std::atomic<bool> abbruch_{false};
};

}  // namespace

// The ring comes from the kernels' block cache: after a root its free ranges
// hold pages touched already, and a ring of megabytes takes huge pages there.
// Fresh from the C library, its 4 KiB pages would be faulted by the threads
// that write it first, side by side, queuing on the lock of their page
// table. The limbs below the top one go
// through the ring, on a team of the module's threads from kParallelAb of
// them on (linearesTeam), which starts here too.
Textpuffer::Textpuffer(std::uint64_t ziffern, std::uint64_t nachkommastellen) {
    const std::uint64_t limbs = (ziffern + 8) / 9, imRing = limbs > 0 ? limbs - 1 : 0;
    const std::size_t ring = Ziffernring::ringBytes(imRing);
    alsSpeicherfehler([&] {
        zeile_.reserve(Textschreiber::puffergroesse(ziffern, nachkommastellen));
        if (ring > 0) ring_ = {static_cast<char*>(Kern::nimmBlock(ring)), Rueckgabe{ring}};
    });
    if (const unsigned team = Intern::linearesTeam(imRing); team > 1)
        Kern::jederFaden(team, [](std::size_t) {});
}

void Textpuffer::Rueckgabe::operator()(char* ring) const noexcept { Kern::gibBlock(ring, bytes); }

// The text goes to `ziel` on the calling thread, in order; the module's
// other threads only write digits into memory the calling thread owns.
void FeldToStr(const TLangzahl& a, std::uint64_t nachkommastellen, Textpuffer& puffer,
               const std::function<void(std::string_view)>& ziel, const Fortschritt& fortschritt) {
    puffer.zeile_.clear();
    Textschreiber text(FeldStellen(a), nachkommastellen, puffer.zeile_, ziel);
    const auto limbs = Zugriff::limbs(a);
    if (limbs.empty()) {
        text.ziffern("0", 1);
        text.ende();
        return;
    }
    char ziffern[9];
    neunZiffern(ziffern, limbs.back());
    const auto oben = static_cast<std::size_t>(stellenVon(limbs.back()));
    text.ziffern(ziffern + 9 - oben, oben);
    const auto unter = limbs.first(limbs.size() - 1);
    if (!unter.empty()) {
        assert(puffer.ring_ && puffer.ring_.get_deleter().bytes >= Ziffernring::ringBytes(unter.size()));
        Ziffernring(unter, puffer.ring_.get())
            .schreibe(text, fortschritt, Intern::linearesTeam(unter.size()));
    }
    text.nullen(9 * Zugriff::verschiebung(a));
    text.ende();
}

void FeldToStr(const TLangzahl& a, std::uint64_t nachkommastellen,
               const std::function<void(std::string_view)>& ziel, const Fortschritt& fortschritt) {
    Textpuffer puffer(FeldStellen(a), nachkommastellen);
    FeldToStr(a, nachkommastellen, puffer, ziel, fortschritt);
}

namespace {

// What the kernels take, the root and the remainder included, which they
// ask for at the end; their blocks come from the block cache, which gives
// what it holds already again rather than anew.
struct ISqrtRemBedarf {
    std::uint64_t geschrieben, adressraum;
};

// A root of more than 2^54 limbs and its remainder alone take 2^57 bytes,
// the most that a process of 64-bit Linux can map (five-level page tables),
// so that no process can have them; below, the kernels' figures are small
// multiples of k and stay below 2^64.
constexpr std::uint64_t kMaxWurzelLimbs = std::uint64_t{1} << 54;

ISqrtRemBedarf isqrtRemBedarf(std::uint64_t stellen) noexcept {
    const std::uint64_t limbs = stellen / 9 + (stellen % 9 != 0);
    const std::uint64_t k = limbs / 2 + limbs % 2;
    if (k > kMaxWurzelLimbs) return {~std::uint64_t{0}, ~std::uint64_t{0}};
    const Kern::Wurzelbedarf kern = Kern::wurzelbedarf(k);
    const std::uint64_t gehalten = Kern::vorratBytes();
    const auto neu = [gehalten](std::uint64_t bytes) { return bytes > gehalten ? bytes - gehalten : 0; };
    return {kern.tafeln + neu(kern.bloecke),
            kern.tafeln + neu(std::max<std::uint64_t>(kern.bloecke, kern.reserviert))};
}

}  // namespace

std::uint64_t FeldISqrtRemBytes(std::uint64_t stellen) noexcept {
    return isqrtRemBedarf(stellen).geschrieben;
}

std::uint64_t FeldISqrtRemAdressraum(std::uint64_t stellen) noexcept {
    return isqrtRemBedarf(stellen).adressraum;
}

void FeldKippeBit(TLangzahl& a, std::size_t index) noexcept { Zugriff::limbs(a)[index] ^= 1; }

}  // namespace LangZahlRechnen

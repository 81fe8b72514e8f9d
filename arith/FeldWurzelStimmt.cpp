// The proof of a root in linear time. For integers m, w >= 0,
// w = floor(sqrt(m)) exactly when w^2 <= m < (w + 1)^2, that is when
// 0 <= m - w^2 <= 2 w. With k the square that was computed, the first pass
// checks 0 <= m - k <= 2 w limb by limb, the second that k = w^2 modulo random
// primes p (w mod p squared against k mod p): a wrong k passes it only when
// every p divides k - w^2. A single wrong limb changes k by d B^i with
// 0 < |d| < B, whose prime factors are 2, 5 and those of d, all below the
// primes drawn here; a wrong w changes k - w^2 by a number that a random
// prime of 31 bits divides with a chance of about 10^-9.
#include "FeldIntern.hpp"
#include "Parallel.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace LangZahlRechnen {
namespace {

using Zugriff = LangzahlZugriff;
using Kern::Limb;

constexpr std::int64_t kB = Kern::kBasis;

// Limbs between two progress reports, and of one piece of the work shared
// among threads.
constexpr std::size_t kStueck = std::size_t{1} << 16;

// Zeros to read where a number holds no limbs.
constexpr std::array<Limb, kStueck> kNullen{};

// A number as limbs at their places: the held limbs from `verschiebung` up,
// zeros below and above.
struct Stellen {
    std::span<const Limb> limbs;
    std::uint64_t verschiebung;

    explicit Stellen(const TLangzahl& a) : limbs(Zugriff::limbs(a)), verschiebung(Zugriff::verschiebung(a)) {}
    std::uint64_t ende() const noexcept { return verschiebung + limbs.size(); }
    // The limbs from place `von` on, within a stretch where the number is held
    // throughout or not at all.
    const Limb* ab(std::uint64_t von) const noexcept {
        return von >= verschiebung && von < ende() ? limbs.data() + (von - verschiebung) : kNullen.data();
    }
};

// Calls arbeit(s) for every s < anzahl, the pieces of work on `limbs` limbs in
// all, shared among the module's threads. The calling thread, which takes its share, reports the share of
// pieces done, mapped into [von, bis].
template <class Arbeit>
void verteilt(std::size_t anzahl, std::uint64_t limbs, const Arbeit& arbeit, const Fortschritt& fortschritt,
              double von, double bis) {
    std::atomic<std::size_t> fertig{0};
    const std::thread::id rufer = std::this_thread::get_id();
    Kern::jedes(anzahl, Intern::linearesTeam(limbs), [&](std::size_t s) {
        arbeit(s);
        const std::size_t f = fertig.fetch_add(1) + 1;
        if (fortschritt && std::this_thread::get_id() == rufer)
            fortschritt(von + (bis - von) * static_cast<double>(f) / static_cast<double>(anzahl));
    });
    if (fortschritt) fortschritt(bis);
}

// A stretch of places [von, von + laenge) within which each number is held
// throughout or not at all.
struct Strecke {
    std::uint64_t von;
    std::size_t laenge;
};

// What a stretch does to the two carries that run from the lowest place up,
// those of m - k and of k + 2 w - m, in base B or, two limbs at a time, in
// base B^2. With every limb below B, the borrow of m - k is 0 or 1 and the
// carry of k + 2 w - m lies between -1 and 2; the sign of each difference is
// that of its last carry. Each stretch follows every carry that may enter
// it, so that the stretches run at once and are joined in order afterwards.
struct Wirkung {
    std::array<std::int64_t, 2> borgen{0, 1};            // for the borrow 0 and 1 entering
    std::array<std::int64_t, 4> uebertrag{-1, 0, 1, 2};  // for the carry -1 to 2 entering
    bool zuGross = false;

    void schritt(std::int64_t m, std::int64_t w, std::int64_t k, std::int64_t basis) noexcept {
        for (std::int64_t& b : borgen) b = m - k - b < 0;
        for (std::int64_t& c : uebertrag) {
            const std::int64_t e = k + 2 * w - m + c;
            c = (e >= basis) + (e >= 2 * basis) - (e < 0);
        }
    }
};

Wirkung wirkung(const Stellen& m, const Stellen& w, const Stellen& k, const Strecke& s) {
    const Limb *pm = m.ab(s.von), *pw = w.ab(s.von), *pk = k.ab(s.von);
    Wirkung r;
    std::size_t i = 0;
    for (; i + 1 < s.laenge; i += 2) {
        r.zuGross |= (pm[i] >= kB) | (pm[i + 1] >= kB) | (pw[i] >= kB) | (pw[i + 1] >= kB) | (pk[i] >= kB) |
                     (pk[i + 1] >= kB);
        r.schritt(pm[i + 1] * kB + pm[i], pw[i + 1] * kB + pw[i], pk[i + 1] * kB + pk[i], kB * kB);
    }
    if (i < s.laenge) {
        r.zuGross |= (pm[i] >= kB) | (pw[i] >= kB) | (pk[i] >= kB);
        r.schritt(pm[i], pw[i], pk[i], kB);
    }
    return r;
}

// 0 <= m - k and 0 <= k + 2 w - m, once every limb is known to be below B (a
// larger one is wrong anyway).
bool zwischenQuadraten(const Stellen& m, const Stellen& w, const Stellen& k, const Fortschritt& fortschritt,
                       double anteil) {
    std::array<std::uint64_t, 7> grenzen = {0,        m.verschiebung, m.ende(), w.verschiebung,
                                            w.ende(), k.verschiebung, k.ende()};
    std::sort(grenzen.begin(), grenzen.end());
    std::vector<Strecke> strecken;
    for (std::size_t g = 0; g + 1 < grenzen.size(); ++g)
        for (std::uint64_t von = grenzen[g]; von < grenzen[g + 1]; von += kStueck)
            strecken.push_back(
                {von, static_cast<std::size_t>(std::min<std::uint64_t>(grenzen[g + 1] - von, kStueck))});
    std::vector<Wirkung> wirkungen(strecken.size());
    verteilt(
        strecken.size(), grenzen.back(), [&](std::size_t s) { wirkungen[s] = wirkung(m, w, k, strecken[s]); },
        fortschritt, 0, anteil);
    std::int64_t borgen = 0, uebertrag = 0;
    for (const Wirkung& x : wirkungen) {
        if (x.zuGross) return false;
        borgen = x.borgen[static_cast<std::size_t>(borgen)];
        uebertrag = x.uebertrag[static_cast<std::size_t>(uebertrag + 1)];
    }
    return borgen == 0 && uebertrag >= 0;
}

// Limbs taken together in one step of Horner's rule below.
constexpr std::size_t kBlock = 8;

// Arithmetic modulo a prime p < 2^31, with Barrett's reduction by the
// precomputed floor(2^64 / p), and the powers of B that Horner's rule needs.
class Modul {
public:
    explicit Modul(std::uint64_t p) : p_(p), kehrwert_(~std::uint64_t{0} / p) {
        potenz_[0] = 1 % p;
        for (std::size_t t = 1; t <= kBlock; ++t) potenz_[t] = mal(potenz_[t - 1], kB % p);
    }

    std::uint64_t p() const noexcept { return p_; }
    // x mod p for any 64-bit x: the estimated quotient is at most one short.
    std::uint64_t rest(std::uint64_t x) const noexcept {
        const auto q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(x) * kehrwert_) >> 64);
        const std::uint64_t r = x - q * p_;
        return r >= p_ ? r - p_ : r;
    }
    std::uint64_t mal(std::uint64_t a, std::uint64_t b) const noexcept { return rest(a * b); }
    std::uint64_t hoch(std::uint64_t a, std::uint64_t e) const noexcept {
        std::uint64_t r = 1 % p_;
        for (; e > 0; e >>= 1, a = mal(a, a))
            if (e & 1) r = mal(r, a);
        return r;
    }
    std::uint64_t b() const noexcept { return potenz_[1]; }
    // r B^kBlock + the block's limbs l[0] + l[1] B + ..., each below B: every
    // product of a limb and a power below p is below 2^61, and their sum
    // below 2^64.
    std::uint64_t block(std::uint64_t r, const Limb* l) const noexcept {
        std::uint64_t summe = 0;
        for (std::size_t t = 0; t < kBlock; ++t) summe += l[t] * potenz_[t];
        return rest(r * potenz_[kBlock] + rest(summe));
    }

private:
    std::uint64_t p_, kehrwert_;
    std::array<std::uint64_t, kBlock + 1> potenz_{};  // B^t mod p
};

constexpr std::size_t kPrimzahlen = 4;
using Module = std::array<Modul, kPrimzahlen>;

// Miller and Rabin's test with the bases 2, 3, 5 and 7, which decide every
// n < 3,215,031,751 (Pomerance, Selfridge and Wagstaff, 1980).
bool istPrim(std::uint64_t n) {
    if (n < 2) return false;
    for (const std::uint64_t q : {2, 3, 5, 7})
        if (n % q == 0) return n == q;
    std::uint64_t d = n - 1;
    int s = 0;
    for (; d % 2 == 0; d /= 2) ++s;
    const Modul mod(n);
    for (const std::uint64_t a : {2, 3, 5, 7}) {
        std::uint64_t x = mod.hoch(a, d);
        if (x == 1 || x == n - 1) continue;
        bool zeuge = true;
        for (int i = 1; i < s && zeuge; ++i) {
            x = mod.mal(x, x);
            zeuge = x != n - 1;
        }
        if (zeuge) return false;
    }
    return true;
}

// Distinct primes between 2^30 and 2^31, drawn from `zufall`.
Module zufallsPrimzahlen(std::uint64_t zufall) {
    std::mt19937_64 erzeuger(zufall);
    std::array<std::uint64_t, kPrimzahlen> p{};
    for (std::size_t gefunden = 0; gefunden < kPrimzahlen;) {
        const std::uint64_t kandidat =
            (erzeuger() & ((std::uint64_t{1} << 30) - 1)) | (std::uint64_t{1} << 30) | 1;
        if (istPrim(kandidat) && std::find(p.begin(), p.begin() + gefunden, kandidat) == p.begin() + gefunden)
            p[gefunden++] = kandidat;
    }
    return {Modul(p[0]), Modul(p[1]), Modul(p[2]), Modul(p[3])};
}

using Reste = std::array<std::uint64_t, kPrimzahlen>;

// The limbs x as a number, modulo each prime, by Horner's rule from the
// top: single limbs down to a multiple of kBlock, then kBlock limbs a step.
// The primes' chains run side by side. Every limb is below B.
Reste reste(std::span<const Limb> x, const Module& mod) {
    Reste r{};
    std::size_t i = x.size();
    for (; i % kBlock != 0; --i)
        for (std::size_t j = 0; j < kPrimzahlen; ++j) r[j] = mod[j].rest(r[j] * mod[j].b() + x[i - 1]);
    for (; i > 0; i -= kBlock)
        for (std::size_t j = 0; j < kPrimzahlen; ++j) r[j] = mod[j].block(r[j], x.data() + i - kBlock);
    return r;
}

// w and k modulo each prime. Both are cut into pieces, computed at once,
// whose residues, each times B to the power of its place, add up to the whole
// number's.
std::array<Reste, 2> resteVonWundK(const Stellen& w, const Stellen& k, const Module& mod,
                                   const Fortschritt& fortschritt, double von, double bis) {
    struct Stueck {
        int zahl;  // 0 for w, 1 for k
        std::size_t anfang, laenge;
    };
    std::vector<Stueck> stuecke;
    const Stellen* zahlen[2] = {&w, &k};
    for (int z = 0; z < 2; ++z)
        for (std::size_t a = 0; a < zahlen[z]->limbs.size(); a += kStueck)
            stuecke.push_back({z, a, std::min(kStueck, zahlen[z]->limbs.size() - a)});
    std::vector<Reste> ergebnis(stuecke.size());
    verteilt(
        stuecke.size(), w.limbs.size() + k.limbs.size(),
        [&](std::size_t s) {
            ergebnis[s] =
                reste(zahlen[stuecke[s].zahl]->limbs.subspan(stuecke[s].anfang, stuecke[s].laenge), mod);
        },
        fortschritt, von, bis);

    std::array<Reste, 2> r{};
    for (std::size_t s = 0; s < stuecke.size(); ++s) {
        const Stellen& x = *zahlen[stuecke[s].zahl];
        for (std::size_t j = 0; j < kPrimzahlen; ++j) {
            const std::uint64_t stelle = mod[j].hoch(mod[j].b(), x.verschiebung + stuecke[s].anfang);
            r[stuecke[s].zahl][j] = mod[j].rest(r[stuecke[s].zahl][j] + mod[j].mal(ergebnis[s][j], stelle));
        }
    }
    return r;
}

}  // namespace

bool FeldWurzelStimmt(const TLangzahl& m, const TLangzahl& w, const TLangzahl& k, std::uint64_t zufall,
                      const Fortschritt& fortschritt) {
    const Stellen sm(m), sw(w), sk(k);
    // The shares of the work: the first pass reads all three, the second w and k.
    const double n = static_cast<double>(std::max({sm.ende(), sw.ende(), sk.ende()}));
    const double nw = static_cast<double>(sw.limbs.size()), nk = static_cast<double>(sk.limbs.size());
    const double gesamt = std::max(1.0, n + nw + nk);
    if (!zwischenQuadraten(sm, sw, sk, fortschritt, n / gesamt)) return false;
    const Module mod = zufallsPrimzahlen(zufall);
    const auto [rw, rk] = resteVonWundK(sw, sk, mod, fortschritt, n / gesamt, 1.0);
    for (std::size_t j = 0; j < kPrimzahlen; ++j)
        if (mod[j].mal(rw[j], rw[j]) != rk[j]) return false;
    return true;
}

}  // namespace LangZahlRechnen

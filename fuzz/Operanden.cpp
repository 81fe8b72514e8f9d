#include "Operanden.hpp"

#include "Kerne.hpp"
#include "Multiplikation.hpp"
#include "Pruefung.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace Fuzz {
namespace {

using LangZahlRechnen::TFeld;
using Ganz = std::vector<std::uint32_t>;  // limbs, least significant first

constexpr std::uint32_t kB = 1'000'000'000;

// Limb counts where an algorithm changes: FeldMul's own loop and the kernels'
// Karatsuba and transform products (by the shorter factor, or a square's
// factor), the transform lengths (powers of two, by the sum of the lengths),
// FeldISqrt's Newton iteration (by the radicand) and the kernel root, whose
// wrapped squares of about a half and a quarter of the radicand's length turn
// to the transform. Half and twice each are visited too, since a factor splits
// into halves and a root has half its radicand's length.
namespace Kern = LangZahlRechnen::Kern;
constexpr std::array<std::size_t, 10> kSchwellen = {
    LangZahlRechnen::kMulSchwelle,
    Kern::kKaratsubaSchwelle,
    Kern::kKaratsubaQuadratSchwelle,
    Kern::kNttSchwelle,
    Kern::kNttQuadratSchwelle,
    1024,
    2048,
    4096,
    LangZahlRechnen::kWurzelSchwelle,
    4 * Kern::kNttQuadratSchwelle,
};

// Upper bounds that keep one input well below a second under the sanitizers.
constexpr std::size_t kMaxSumme = 3000;
constexpr std::size_t kMaxFaktor = 5000;
constexpr std::size_t kMaxDivision = 1200;
constexpr std::size_t kMaxRadikand = 9000;

std::size_t laenge(Leser& in, std::size_t max) {
    const std::uint8_t art = in.u8();
    if (art < 96) return 1 + art % 48;
    if (art < 224) {
        const std::size_t schwelle = kSchwellen[(art - 96) % kSchwellen.size()];
        const std::size_t mitte =
            std::array{schwelle, 2 * schwelle, (schwelle + 1) / 2}[(art - 96) / kSchwellen.size() % 3];
        const int abstand = in.u8() % 9 - 4;
        return std::clamp<std::size_t>(mitte + abstand, 1, max);
    }
    return 1 + in.u16() % max;
}

class Zufall {
public:
    explicit Zufall(std::uint64_t saat) : z_(saat) {}
    std::uint64_t naechste() {  // splitmix64
        std::uint64_t x = (z_ += 0x9E3779B97F4A7C15ull);
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    std::uint32_t limb() { return naechste() % kB; }

private:
    std::uint64_t z_;
};

// One limb as the mixtures draw it: mostly the extremes 0, 1 and B - 1.
std::uint32_t extremesLimb(Zufall& z) {
    switch (z.naechste() % 8) {
        case 0: return z.limb();
        case 1: return 1;
        case 2:
        case 3: return kB - 1;
        default: return 0;
    }
}

// A normalized number of `laenge` limbs in one of eight forms; `vorbild`, when
// given, is the other operand, which form 6 copies.
Ganz normalisiert(Leser& in, std::size_t max, const Ganz* vorbild = nullptr) {
    const std::uint8_t form = in.u8() % 8;
    if (form == 6 && vorbild) return *vorbild;
    Ganz limbs(laenge(in, max));
    Zufall z(in.u64());
    switch (form) {
        case 0:  // literal
            for (auto& l : limbs) l = in.u32() % kB;
            break;
        case 1:  // B^n - 1
            std::fill(limbs.begin(), limbs.end(), kB - 1);
            break;
        case 3:
            for (auto& l : limbs) l = extremesLimb(z);
            break;
        case 4:  // c B^(n-1)
            limbs.back() = in.u32() % kB;
            break;
        case 5:  // B^n - 1 - c
            std::fill(limbs.begin(), limbs.end(), kB - 1);
            limbs.front() = kB - 1 - in.u32() % kB;
            break;
        case 7:  // random ends around a run of B - 1 or of zeros
            std::fill(limbs.begin(), limbs.end(), in.u8() % 2 ? kB - 1 : 0);
            limbs.front() = z.limb();
            limbs.back() = z.limb();
            break;
        default:
            for (auto& l : limbs) l = z.limb();
            break;
    }
    if (limbs.size() > 1 && limbs.back() == 0) limbs.back() = 1;
    return limbs;
}

Ganz ganzVon(const mpz_class& x) {
    const Limbs limbs = limbsVon(x);
    return Ganz(limbs.begin(), limbs.end());
}

// The TFeld of these limbs, with an arbitrary reserved slot and, where the
// operation takes them, up to three zero top limbs or no limb at all.
TFeld alsFeld(Leser& in, Ganz limbs, bool nullLimbs, bool limblos) {
    const std::uint8_t art = in.u8();
    const long double reservat = static_cast<std::int8_t>(in.u8());
    if (limblos && art % 16 == 15)
        limbs.clear();
    else if (nullLimbs)
        limbs.resize(limbs.size() + art % 4, 0);
    return feld(limbs, reservat);
}

struct Freiheit {
    bool nullLimbs, limblos;
};
constexpr Freiheit kFrei = {true, true};

void paar(Leser& in, TFeld& a, TFeld& b, std::size_t max, Freiheit fa, Freiheit fb) {
    const Ganz x = normalisiert(in, max);
    const Ganz y = normalisiert(in, max, &x);
    a = alsFeld(in, x, fa.nullLimbs, fa.limblos);
    b = alsFeld(in, y, fb.nullLimbs, fb.limblos);
}

// What a dividend b c adds: a remainder of 0, 1, b - 1 or anything below b, or -1.
mpz_class rest(Leser& in, std::uint8_t art, const mpz_class& b, const mpz_class& produkt) {
    switch (art) {
        case 1: return 0;
        case 2: return 1;
        case 3: return b - 1;
        case 4: return wertVon(normalisiert(in, kMaxDivision)) % b;
        default: return produkt > 0 ? -1 : 0;
    }
}

// What a radicand s^2 adds: -1, 0, 1, 2s (the largest with the root s) or anything.
mpz_class abstandZumQuadrat(Leser& in, std::uint8_t art, const mpz_class& s) {
    switch (art) {
        case 1: return s > 0 ? -1 : 0;
        case 2: return 0;
        case 3: return 1;
        case 4: return 2 * s;
        default: return wertVon(normalisiert(in, kMaxRadikand / 2));
    }
}

}  // namespace

std::uint16_t Leser::u16() { return static_cast<std::uint16_t>(u8() | u8() << 8); }
std::uint32_t Leser::u32() { return u16() | static_cast<std::uint32_t>(u16()) << 16; }
std::uint64_t Leser::u64() { return u32() | static_cast<std::uint64_t>(u32()) << 32; }

void summanden(Leser& in, TFeld& a, TFeld& b) { paar(in, a, b, kMaxSumme, kFrei, kFrei); }

void faktoren(Leser& in, TFeld& a, TFeld& b) { paar(in, a, b, kMaxFaktor, kFrei, kFrei); }

void minuendUndSubtrahend(Leser& in, TFeld& a, TFeld& b) {
    paar(in, a, b, kMaxSumme, {false, false}, {false, true});
}

void dividendUndDivisor(Leser& in, TFeld& a, TFeld& b) {
    const Ganz teiler = normalisiert(in, kMaxDivision);
    const std::uint8_t art = in.u8() % 6;
    Ganz dividend = normalisiert(in, kMaxDivision);
    const mpz_class y = wertVon(teiler);
    if (art > 0 && y > 0) {
        const mpz_class produkt = y * wertVon(dividend);
        dividend = ganzVon(produkt + rest(in, art, y, produkt));
    }
    a = alsFeld(in, dividend, true, false);
    b = alsFeld(in, teiler, true, false);
}

void radikand(Leser& in, TFeld& a) {
    const std::uint8_t art = in.u8() % 6;
    Ganz zahl = normalisiert(in, art == 0 ? kMaxRadikand : kMaxRadikand / 2);
    if (art > 0) {
        const mpz_class s = wertVon(zahl);
        zahl = ganzVon(s * s + abstandZumQuadrat(in, art, s));
    }
    a = alsFeld(in, zahl, true, true);
}

}  // namespace Fuzz

// FeldAdd, FeldSub, FeldMul, FeldDivMod and FeldISqrt on operands in their
// contract, every result checked against GMP: its limbs, its length (trimmed or
// not, as each operation gives it), the reserved slot the output variable held,
// and operands that are not the output left as they were. The bytes choose the
// operation, which variables alias, and how each operand is built (see
// Operanden.hpp); lengths gather around every point where the multiplication
// or the square root changes its algorithm.
#include "Operanden.hpp"
#include "Pruefung.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace {

using Fuzz::Limbs;
using LangZahlRechnen::Fehler;
using LangZahlRechnen::TFeld;

// The variables of one call: two outputs that held anything and the operands.
enum Var { R, Q, A, B, kVars };
using Variablen = std::array<TFeld, kVars>;

constexpr std::uint32_t kB = 1'000'000'000;

TFeld altesErgebnis(Fuzz::Leser& in) {
    TFeld r;
    const std::uint8_t art = in.u8();
    r.resize(art % 6);
    if (r.size() > 0) r[0] = static_cast<std::int8_t>(in.u8());
    for (std::size_t i = 1; i < r.size(); ++i) r[i] = art & 0x80 ? kB - 1 : i * 12345;
    return r;
}

// The reserved slot an output keeps: what it held there, 0 if it held no array.
long double reservat(const TFeld& f) { return f.size() > 0 ? f[0] : 0; }

Limbs aufgefuellt(Limbs limbs, std::size_t laenge) {
    if (limbs.size() < laenge) limbs.resize(laenge, 0);
    return limbs;
}

// Every variable but the output(s) must be as it was.
void pruefeUnberuehrt(const Variablen& vorher, const Variablen& nachher, Var aus1, Var aus2) {
    for (int v = 0; v < kVars; ++v)
        if (v != aus1 && v != aus2) Fuzz::pruefe(vorher[v] == nachher[v], "an operand changed");
}

struct Zweier {
    Var aus, x, y;
};
constexpr Zweier kZweier[] = {{R, A, B}, {A, A, B}, {B, A, B}, {R, A, A}, {A, A, A}};

void addieren(Variablen& v, std::uint8_t variante) {
    const Zweier z = kZweier[variante % std::size(kZweier)];
    const Variablen vorher = v;
    const TFeld &x = vorher[z.x], &y = vorher[z.y];
    const std::size_t n = std::max(x.size(), y.size()) - 1;
    const Limbs soll = n == 0 ? Limbs{} : aufgefuellt(Fuzz::limbsVon(Fuzz::wertVon(x) + Fuzz::wertVon(y)), n);
    LangZahlRechnen::FeldAdd(v[z.aus], v[z.x], v[z.y]);
    Fuzz::pruefeFeld(v[z.aus], soll, reservat(vorher[z.aus]), "FeldAdd");
    pruefeUnberuehrt(vorher, v, z.aus, z.aus);
}

void subtrahieren(Variablen& v, std::uint8_t variante) {
    const Zweier z = kZweier[variante % std::size(kZweier)];
    const Variablen vorher = v;
    const mpz_class x = Fuzz::wertVon(vorher[z.x]), y = Fuzz::wertVon(vorher[z.y]);
    LangZahlRechnen::FeldSub(v[z.aus], v[z.x], v[z.y]);
    if (x < y)
        Fuzz::pruefeFeld(v[z.aus], {-1.0L}, -1.0L, "FeldSub marker");
    else
        Fuzz::pruefeFeld(v[z.aus], Fuzz::limbsVon(x - y), reservat(vorher[z.aus]), "FeldSub");
    pruefeUnberuehrt(vorher, v, z.aus, z.aus);
}

void multiplizieren(Variablen& v, std::uint8_t variante) {
    const Zweier z = kZweier[variante % std::size(kZweier)];
    const Variablen vorher = v;
    const TFeld &x = vorher[z.x], &y = vorher[z.y];
    const Limbs soll =
        x.size() == 1 && y.size() == 1 ? Limbs{} : Fuzz::limbsVon(Fuzz::wertVon(x) * Fuzz::wertVon(y));
    LangZahlRechnen::FeldMul(v[z.aus], v[z.x], v[z.y]);
    Fuzz::pruefeFeld(v[z.aus], soll, reservat(vorher[z.aus]), "FeldMul");
    pruefeUnberuehrt(vorher, v, z.aus, z.aus);
}

struct Division {
    Var q, rest;
};
constexpr Division kDivisionen[] = {{Q, R}, {A, R}, {Q, A}, {B, R}, {Q, B}, {A, B}, {B, A}};

// A zero divisor (single limb 0) yields B - 1 for each limb of the dividend and
// the lowest limb as the remainder, as long as every higher limb is 0; the first
// nonzero one raises the division error.
bool nullteilerFehler(const TFeld& a) {
    for (std::size_t i = 2; i < a.size(); ++i)
        if (a[i] != 0) return true;
    return false;
}

void dividieren(Variablen& v, std::uint8_t variante) {
    const Division d = kDivisionen[variante % std::size(kDivisionen)];
    const Variablen vorher = v;
    const TFeld &a = vorher[A], &b = vorher[B];
    const mpz_class x = Fuzz::wertVon(a), y = Fuzz::wertVon(b);
    const long double reservatQ = reservat(vorher[d.q]);
    const long double reservatRest = reservat(vorher[d.rest]);
    const bool nullteiler = y == 0;
    try {
        LangZahlRechnen::FeldDivMod(v[d.q], v[d.rest], v[A], v[B]);
    } catch (const Fehler& e) {
        Fuzz::pruefe(nullteiler && nullteilerFehler(a) && e.art() == Fehler::Art::DivisionDurchNull,
                     std::string("FeldDivMod raised ") + e.what());
        pruefeUnberuehrt(vorher, v, kVars, kVars);
        return;
    }
    if (nullteiler) {
        Fuzz::pruefe(!nullteilerFehler(a), "FeldDivMod by zero gave no error");
        Fuzz::pruefeFeld(v[d.q], Limbs(a.size() - 1, kB - 1), reservatQ, "FeldDivMod by zero: quotient");
        Fuzz::pruefeFeld(v[d.rest], {a[1]}, reservatRest, "FeldDivMod by zero: remainder");
    } else if (const std::size_t teiler = Fuzz::limbsVon(y).size() + 1;
               a.size() < teiler || (a.size() == teiler && x < y)) {
        // Early exit, against the divisor without its zero top limbs: the
        // dividend, lengthened by a zero limb, is the remainder.
        Limbs dividend(a.data() + 1, a.data() + a.size());
        dividend.push_back(0);
        Fuzz::pruefeFeld(v[d.q], {0}, reservatQ, "FeldDivMod early exit: quotient");
        Fuzz::pruefeFeld(v[d.rest], dividend, a[0], "FeldDivMod early exit: remainder");
    } else {
        const mpz_class quotient = x / y, rest = x % y;
        Fuzz::pruefeFeld(v[d.q], Fuzz::limbsVon(quotient), reservatQ, "FeldDivMod quotient");
        Fuzz::pruefeFeld(v[d.rest], Fuzz::limbsVon(rest), reservatRest, "FeldDivMod remainder");
    }
    pruefeUnberuehrt(vorher, v, d.q, d.rest);
}

void wurzelZiehen(Variablen& v, std::uint8_t variante) {
    const Var aus = variante % 2 ? A : R;
    const Variablen vorher = v;
    const mpz_class wurzel = sqrt(Fuzz::wertVon(vorher[A]));
    LangZahlRechnen::FeldISqrt(v[aus], v[A]);
    Fuzz::pruefeFeld(v[aus], Fuzz::limbsVon(wurzel), reservat(vorher[aus]), "FeldISqrt");
    pruefeUnberuehrt(vorher, v, aus, aus);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    Fuzz::Leser in({daten, groesse});
    const std::uint8_t wahl = in.u8();
    const std::uint8_t variante = wahl / 5;
    Variablen v;
    v[R] = altesErgebnis(in);
    v[Q] = altesErgebnis(in);
    switch (wahl % 5) {
        case 0:
            Fuzz::summanden(in, v[A], v[B]);
            addieren(v, variante);
            break;
        case 1:
            Fuzz::minuendUndSubtrahend(in, v[A], v[B]);
            subtrahieren(v, variante);
            break;
        case 2:
            Fuzz::faktoren(in, v[A], v[B]);
            multiplizieren(v, variante);
            break;
        case 3:
            Fuzz::dividendUndDivisor(in, v[A], v[B]);
            dividieren(v, variante);
            break;
        default:
            Fuzz::radikand(in, v[A]);
            wurzelZiehen(v, variante);
            break;
    }
    return 0;
}

// Exact integer square root by Newton's iteration on the reciprocal square root
// (R. P. Brent and P. Zimmermann, Modern Computer Arithmetic, Cambridge
// University Press 2010, on the reciprocal square root), finished by the step
// of A. H. Karp and P. Markstein (High-precision division and square root, ACM
// Transactions on Mathematical Software 23(4), 1997).
//
// Let the radicand a have 2k limbs, a >= B^(2k-2) (a zero limb on top when its
// length is odd), A = a / B^(2k) in [B^-2, 1) and z = A^(-1/2) in (1, B]. An
// approximation Y of z with f fractional limbs is held as the integer
// y = Y B^f (f + 2 limbs: Y < B + 1), and its error as eps = Y / z - 1.
//
// Newton's step from f to F <= 2f - 1 fractional limbs, with A_t the top
// t = F + 2 limbs of A (relative error alpha <= B^-t / A <= B^-F):
//   D' = 1 - A_t Y^2 cut to F + 2 fractional limbs (error beta < B^-(F+2)),
//   Y' = Y + Y D' / 2 cut to F fractional limbs (error gamma < B^-F).
// Exactly, Y (1 + D/2) = z (1 - 3/2 eps^2 - 1/2 eps^3 + alpha (1 + eps)^3 / 2), so
//   |eps'| <= 1.51 eps^2 + 0.51 alpha + 0.51 beta + gamma / z
//          <= 1.51 * 4 B^(-F-1) + 1.52 B^-F < 2 B^-F   when |eps| <= 2 B^-f.
// The seed, f = 2, comes from the top five limbs in long double arithmetic:
// relative error below 3 * 10^-19 from rounding and B^-3 from the limbs left
// out, plus B^-2 from cutting Y, so |eps| <= 2 B^-2. By induction the bound
// |eps| <= 2 B^-f holds at every step. Only multiplications are involved: the
// square of Y, the product with A_t and the product Y D'. As 1 - A_t Y^2 is
// small, the product with A_t may wrap around (Brent and Zimmermann's
// wrap-around trick): modulo B^N - 1 for N >= 3f + 2 it leaves no doubt about
// B^(t+2f) D, a product of three quarters the full product's length.
//
// Karp and Markstein's last step gives the root at twice Y's precision from
// f = ceil(k/2) + 2 (so 2f >= k + 4): with X0 = A_(f+2) Y cut to f
// fractional limbs, X0 = sqrt(A) (1 + eta), |eta| <= |eps| + B^-f + B^(1-f)
// <= 1.01 B^(1-f) (cutting X0 loses at most B^-f <= B^(1-f) sqrt(A)), and
//   X1 = X0 + Y (A - X0^2) / 2 = sqrt(A) (1 - eta^2/2 - eps eta (1 + eta/2)),
// a relative error below 0.52 B^(2-2f). In integers, with s0 = X0 B^f:
//   B^k X1 = s0 B^(k-f) + y (a - s0^2 B^(2k-2f)) / (2 B^(k+f)).
// The bracket is sigma B^(2k-2f) + a_lo with sigma = a_hi - s0^2 (a_hi the top
// 2f limbs of a); leaving out a_lo, below B^(2k-2f), changes the result by less
// than B^(k+1-2f) < B^-3. So s = s0 B^(k-f) + y sigma / (2 B^(3f-k)), cut to
// an integer, differs from sqrt(a) by less than 1 + 0.52 B^(k+2-2f) + B^-3,
// that is by less than 1.001: s is floor(sqrt(a)) - 1, floor(sqrt(a)) or that
// plus 1.
//
// Before the cut, s0 B^(k-f) +- y sigma / (2 B^(3f-k)) is within
// 0.52 B^(k+2-2f) + B^-3 < B^-2 of sqrt(a); when its fractional part is
// at least B^-1 from an integer, its floor is floor(sqrt(a)) for sure, and
// a root without its remainder takes no square.
//
// Final correction: with r = a - s^2, s = floor(sqrt(a)) exactly when
// 0 <= r <= 2s. If r < 0, s - 1 with r + 2s - 1 replaces s; if r > 2s, s + 1
// with r - 2s - 1. By the bound above each of these loops runs at most once.
// Both sigma and r are small: |sigma| < 2.1 B^(f+1) + 1 and
// |r| < 1.001 (2 sqrt(a) + 1.001) < 3 B^k, so they are found modulo B^N - 1
// for N >= f + 2 and N >= k + 1 respectively from products that wrap around
// (half the length of the full squares), their sign read off the top limb.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <ranges>
#include <vector>

#include "Faktor.hpp"
#include "Linearzeit.hpp"
#include "Multiplikation.hpp"
#include "Ntt.hpp"
#include "Schwellen.hpp"
#include "Transformgrenze.hpp"
#include "Vorrat.hpp"
#include "Wurzelanteil.hpp"

namespace LangZahlRechnen::Kern {
namespace {

// Smaller radicands are lifted by an even number of zero limbs: with
// a' = a B^(2j), floor(sqrt(a)) is floor(sqrt(a')) without its j low limbs.
// k >= 4 keeps every cut above within the radicand (2f <= 2k, k >= f).
constexpr std::size_t kMinWurzelLimbs = 4;

struct Vorzeichenzahl {
    bool negativ = false;
    Zahl betrag;
};

// x B^limbs in `groesse` limbs, cut or with zeros on top.
Zahl verschoben(std::span<const Limb> x, std::size_t limbs, std::size_t groesse) {
    Zahl r(groesse);
    const std::size_t n = std::min(x.size(), groesse - std::min(limbs, groesse));
    kopiere(std::span(r).subspan(limbs, n), x.first(n));
    return r;
}

Zahl kopie(std::span<const Limb> x, std::size_t groesse) { return verschoben(x, 0, groesse); }

Zahl verschoben(std::span<const Limb> x, std::size_t limbs) { return verschoben(x, limbs, x.size() + limbs); }

// ziel := the low limbs of x, zeros above them.
void setze(std::span<Limb> ziel, std::span<const Limb> x) {
    const std::size_t n = std::min(x.size(), ziel.size());
    kopiere(ziel.first(n), x.first(n));
    fuelle(ziel.subspan(n), 0);
}

Zahl gekuerzt(std::span<const Limb> x) { return kopie(x, std::max<std::size_t>(signifikant(x), 1)); }

// floor(x / B^limbs), at least one limb.
Zahl ohneUntere(std::span<const Limb> x, std::size_t limbs) {
    return limbs < x.size() ? kopie(x.subspan(limbs), x.size() - limbs) : Zahl(1);
}

// x - y with its sign.
Vorzeichenzahl differenz(std::span<const Limb> x, std::span<const Limb> y) {
    const bool negativ = vergleiche(x, y) < 0;
    if (negativ) std::swap(x, y);
    Zahl r = kopie(x, std::max(x.size(), y.size()));
    subtrahiere(r, y);
    return {negativ, std::move(r)};
}

// The value v of x - y modulo B^N - 1 (N = x.size() = y.size()) with
// |v| < B^N / 2 - 1: the residue below B^N / 2 or minus its complement.
Vorzeichenzahl kleinerRest(std::span<const Limb> x, std::span<const Limb> y) {
    Vorzeichenzahl d = differenz(x, y);
    if (d.negativ) {  // x - y + B^N - 1: each limb's complement to B - 1
        ergaenze(d.betrag);
        d.negativ = false;
    }
    if (d.betrag.back() >= kBasis / 2) {
        ergaenze(d.betrag);
        d.negativ = true;
    }
    return d;
}

// A number as the limbs held times B^unten.
struct Teil {
    std::span<const Limb> limbs;
    std::size_t unten;
};

// x B^unten reduced modulo B^n - 1 (B^n = 1).
Zahl falte(const Teil& x, std::size_t n) { return Kern::falte(x.limbs, n, x.unten % n); }

// The radicand as 2k limbs, read where the caller holds it: the zero limbs
// below the held ones and the zero top limb of an odd length are in no span,
// and a product with a part of it is that of its held limbs, shifted. A
// radicand N 100^P of a few digits thus costs none of the root's transforms.
class Radikand {
public:
    // a B^unten, a without zero top limbs.
    Radikand(std::span<const Limb> a, std::size_t unten)
        : limbs_(a), unten_(unten), k_((a.size() + unten + 1) / 2) {}

    std::size_t k() const noexcept { return k_; }
    Teil alle() const noexcept { return {limbs_, unten_}; }
    // The top t limbs, A_t B^t.
    Teil oben(std::size_t t) const noexcept {
        const std::size_t echt = t - (2 * k_ - limbs_.size() - unten_);
        const std::size_t gehalten = std::min(echt, limbs_.size());
        return {limbs_.last(gehalten), echt - gehalten};
    }

private:
    std::span<const Limb> limbs_;
    std::size_t unten_;
    std::size_t k_;
};

// y = floor(B^2 / sqrt(A_5)) = floor(sqrt(B^9 / v)) with v = A_5 B^5 < B^5.
Zahl saat(const Radikand& a) {
    const Teil oben = a.oben(5);
    long double v = 0;
    for (const Limb l : oben.limbs | std::views::reverse) v = v * kBasis + l;
    for (std::size_t i = 0; i < oben.unten; ++i) v *= kBasis;
    auto y = static_cast<unsigned __int128>(std::sqrt(1e81L / v));  // in (B^2, B^3]
    Zahl r(4);
    for (Limb& l : r) {
        l = static_cast<Limb>(y % kBasis);
        y /= kBasis;
    }
    return r;
}

// v / B^u cut toward zero for v = B^e - x B^h with |v| < B^n / 2 - 1, from x
// modulo B^n - 1 (n = x.size()).
Vorzeichenzahl abstandZuPotenz(std::span<const Limb> x, std::size_t h, std::size_t e, std::size_t u) {
    const std::size_t n = x.size();
    Zahl r = falte(Teil{x, h}, n);
    ergaenze(r);              // -x B^h
    const Limb eins[] = {1};  // + B^e; a carry out of the top is worth B^n = 1
    if (addiere(std::span(r).subspan(e % n), eins) != 0) addiere(r, eins);
    Vorzeichenzahl v{r.back() >= kBasis / 2, ohneUntere(r, u)};
    if (v.negativ) ergaenze(v.betrag);
    return v;
}

// The last move of either step: x B^hoch + q, q = y d / (2 B^unten), the
// quotient cut toward zero and added or, for negativ, subtracted; fy holds y
// at its last product, d goes with it, and so does y by yFrei when given.
// bruch, when given, takes floor(B frac(q)), the first limb that the cut
// leaves out: with p = y d, floor((B (floor(p / B^unten) mod 2) +
// p_(unten-1)) / 2).
Zahl korrigiert(const Zahl& x, std::size_t hoch, Faktor& fy, Zahl d, bool negativ, std::size_t unten,
                Limb* bruch = nullptr, const std::function<void()>& yFrei = {}) {
    Zahl produkt;
    {
        Faktor fd(d);
        multipliziereZuletzt(
            [&produkt](std::size_t n) {
                produkt = Zahl(n);
                return std::span<Limb>(produkt);
            },
            fy, yFrei, fd, [&d] { d = Zahl(); });
    }
    Zahl korrektur = ohneUntere(produkt, unten);
    if (bruch != nullptr) {
        const std::uint64_t darunter = unten - 1 < produkt.size() ? produkt[unten - 1] : 0;
        *bruch = static_cast<Limb>((korrektur[0] % 2 * std::uint64_t{kBasis} + darunter) / 2);
    }
    produkt = Zahl();
    halbiere(korrektur);
    Zahl neu = verschoben(x, hoch);
    if (negativ) {
        subtrahiere(neu, korrektur);
    } else {
        addiere(neu, korrektur);
    }
    return neu;
}

// Newton's step from f to F fractional limbs; y has f + 2 limbs, the result
// F + 2; aOben B^aUnten is A_t B^t, t = F + 2.
Zahl newtonSchritt(Faktor& aOben, std::size_t aUnten, const Zahl& y, std::size_t f, std::size_t F) {
    const std::size_t t = F + 2;
    Faktor fy(y, 2);
    Zahl quadrat(2 * y.size());  // Y^2 B^2f, given back once A_t Y^2 is there
    multipliziere(quadrat, fy, fy);
    // D' B^(F+2) = delta / B^2f cut toward zero, delta = B^(t+2f) - A_t Y^2
    // B^(t+2f) below 4.02 B^(3f+1) + B^2f in magnitude, found modulo B^n - 1.
    const Vorzeichenzahl d = [&] {
        const std::size_t n = zyklischeLaenge(3 * f + 2);
        Zahl p(n);  // A_t Y^2 B^(t+2f-aUnten) mod B^n - 1
        {
            Faktor fq(quadrat);
            multipliziereZyklisch(p, aOben, fq);
        }
        quadrat = Zahl();
        return abstandZuPotenz(p, aUnten, t + 2 * f, 2 * f);
    }();
    Zahl dKurz = gekuerzt(d.betrag);
    assert(dKurz.size() <= f + 2);
    return korrigiert(y, F - f, fy, std::move(dKurz), d.negativ, f + 2);  // y B^(F-f) + Y D' B^F / 2
}

// The precisions of Newton's steps to f: f, then ceil((f + 1) / 2), ... above 2.
std::vector<std::size_t> newtonStufen(std::size_t f) {
    std::vector<std::size_t> stufen;
    for (std::size_t g = f; g > 2; g = (g + 2) / 2) stufen.push_back(g);
    return stufen;
}

// y with f = stufen[0] fractional limbs, |eps| <= 2 B^-f.
Zahl reziprokeWurzel(const Radikand& a, std::span<const std::size_t> stufen, Wurzelanteil& anteil) {
    Zahl y = saat(a);
    std::size_t g = 2;
    for (const std::size_t G : stufen | std::views::reverse) {
        const Teil oben = a.oben(G + 2);
        Faktor fa(oben.limbs);
        y = newtonSchritt(fa, oben.unten, y, g, G);
        anteil.newtonSchritt(g);
        g = G;
    }
    return y;
}

// A root s of k + 1 limbs within 1.001 of sqrt(a); boden when s is
// floor(sqrt(a)) for sure.
struct Naeherung {
    Zahl s;
    bool boden;
};

// Karp and Markstein's step; y, its last use, goes with it. A_(f+2) takes
// its transform anew rather than keep the last Newton step's through that
// step's larger products: one more transform of the root's length for a
// lower peak of memory.
Naeherung karpMarkstein(const Radikand& a, Zahl y, std::size_t f, Wurzelanteil& anteil) {
    const std::size_t k = a.k();
    Faktor fy(y, 2);
    const Zahl s0 = [&] {
        Zahl x(f + 2 + y.size());  // A_(f+2) Y B^(2f+2)
        const Teil oben = a.oben(f + 2);
        Faktor aOben(oben.limbs);
        multipliziere(std::span(x).subspan(oben.unten, oben.limbs.size() + y.size()), aOben, fy);
        return Zahl(x.begin() + f + 2, x.end());  // X0 B^f, f + 2 limbs
    }();
    anteil.naeherung();
    bool negativ = false;
    Zahl sigmaKurz = [&] {
        const std::size_t n = zyklischeLaenge(f + 2);
        Zahl quadrat(n);
        {
            Faktor fs(s0);
            multipliziereZyklisch(quadrat, fs, fs);
        }
        const Vorzeichenzahl sigma = kleinerRest(falte(a.oben(2 * f), n), quadrat);
        negativ = sigma.negativ;
        return gekuerzt(sigma.betrag);
    }();
    anteil.sigma();
    Limb bruch = 0;
    Zahl s =
        korrigiert(s0, k - f, fy, std::move(sigmaKurz), negativ, 3 * f - k, &bruch, [&y] { y = Zahl(); });
    anteil.karpMarkstein();
    assert(s.back() == 0);  // s < sqrt(a) + 1.001 <= B^k
    s.pop_back();
    const bool boden = bruch >= 1 && bruch <= kBasis - 2;
    if (boden && negativ) {  // the cut raised s - frac(q) to s
        const Limb eins[] = {1};
        subtrahiere(s, eins);
    }
    return {std::move(s), boden};
}

// s := floor(sqrt(a)) from s within 1.001 of sqrt(a); s has k + 1 limbs.
// Returns a - s^2, which the correction finds on its way.
Zahl korrigiere(Zahl& s, const Radikand& a) {
    const std::size_t n = zyklischeLaenge(s.size());
    Zahl quadrat(n);
    {
        Faktor fs(s);
        multipliziereZyklisch(quadrat, fs, fs);
    }
    Vorzeichenzahl r = kleinerRest(falte(a.alle(), n), quadrat);
    const Limb eins[] = {1};
    while (r.negativ) {  // r + 2s - 1 with s - 1
        Zahl zweiSMinus1 = kopie(s, s.size());
        addiere(zweiSMinus1, s);
        subtrahiere(zweiSMinus1, eins);
        r = differenz(zweiSMinus1, r.betrag);
        subtrahiere(s, eins);
    }
    for (;;) {  // r - 2s - 1 with s + 1 while r > 2s
        Zahl zweiSPlus1 = kopie(s, s.size());
        addiere(zweiSPlus1, s);
        addiere(zweiSPlus1, eins);
        if (vergleiche(r.betrag, zweiSPlus1) < 0) break;
        subtrahiere(r.betrag, zweiSPlus1);
        addiere(s, eins);
    }
    return std::move(r.betrag);
}

// The range the root reserves for its largest step: three spectra of the
// root's length.
std::size_t groessterSchrittBytes(std::size_t k) {
    return k >= kNttSchwelle ? 3 * Ntt::spektrumBytes(std::min(k, laengsteTransformation())) : 0;
}

// What quadriere of n limbs holds beside its operand and its square, and the
// transform length of its squares (0 for none): by transform one spectrum;
// Karatsuba's level (Karatsuba.cpp) the square of the halves' sum, 2 (n - n/2
// + 1) limbs, while the square of that sum, its largest half-size square, is
// formed.
struct Quadratbedarf {
    std::size_t bytes, laenge;
};
Quadratbedarf quadratBedarf(std::size_t n) noexcept {
    if (mitTransform(n, n, true)) return {Ntt::spektrumBytes(2 * n - 1), Ntt::laengeFuer(2 * n - 1)};
    if (n < kKaratsubaQuadratSchwelle) return {0, 0};
    const std::size_t summe = n - n / 2 + 1;
    const Quadratbedarf innen = quadratBedarf(summe);
    return {2 * summe * sizeof(Limb) + innen.bytes, innen.laenge};
}

// What a square modulo B^n - 1 past the longest transform holds beside its
// operand and its residue (multipliziereKaratsubaZyklisch): the halves' sum,
// n/2 limbs, while its square is formed in the residue, then a square of
// g + 1 limbs, g = ceil(n/4), with that factor's own sum.
Quadratbedarf zyklischesQuadratBedarf(std::size_t n) noexcept {
    const std::size_t h = n / 2, g = (h + 1) / 2;
    const Quadratbedarf summe = quadratBedarf(h), viertel = quadratBedarf(g + 1);
    return {std::max(h * sizeof(Limb) + summe.bytes, 3 * (g + 1) * sizeof(Limb) + viertel.bytes),
            std::max(summe.laenge, viertel.laenge)};
}

}  // namespace

// The peak that every root with its remainder reaches is the final
// correction's square of s (k + 1 limbs) modulo B^n - 1, with
// n = zyklischeLaenge(k + 1): one spectrum of length n, which takes the
// inverse transform too, and the square, while s is held, and the tables of
// the transform's rows; past the longest transform, Karatsuba's split modulo
// B^n - 1 takes the spectrum's place, with the tables of its squares'
// transform; below the transform, the full square of 2k + 2 limbs. The outputs come after it, when
// s, the remainder (n limbs) and they are held, less than that. The steps
// before it hold more only where a value is long: Karp and Markstein's
// product y sigma, at the length of the root, costs 4/3 of a spectrum beside
// s0 and sigma's limbs, f or more for most radicands, but only a few where
// the top of the radicand is a square (N a square, N = 10 at some places); the
// products with the radicand's top cost transforms only where more than a
// few of its limbs are held.
Wurzelbedarf wurzelbedarf(std::size_t k) noexcept {
    const std::size_t n = zyklischeLaenge(k + 1);
    const bool passt = transformPasst(n);
    const bool transformiert = k + 1 >= kNttQuadratSchwelle && passt && Ntt::laengeFuer(n) == n;
    const Quadratbedarf split = !passt ? zyklischesQuadratBedarf(n) : Quadratbedarf{0, 0};
    const std::size_t statt = transformiert  ? Ntt::spektrumBytes(n)
                              : split.laenge ? split.bytes
                                             : 2 * (k + 1) * sizeof(Limb);
    const std::size_t tafeln = transformiert  ? Ntt::neueTafelBytes(n)
                               : split.laenge ? Ntt::neueTafelBytes(split.laenge)
                                              : 0;
    return {statt + (n + (k + 1)) * sizeof(Limb), groessterSchrittBytes(k), tafeln};
}

void radiziere(std::span<const Limb> a, std::size_t unten, const Ziel& wurzelZiel, const Ziel& restZiel,
               const Anteil& melde) {
    const std::size_t laenge = (a.size() + unten + 1) / 2;
    const std::size_t n = signifikant(a);
    if (n == 0) {
        if (melde) melde(1.0);
        fuelle(wurzelZiel(laenge), 0);
        if (restZiel) fuelle(restZiel(laenge + 1), 0);
        return;
    }
    const std::size_t kA = (n + unten + 1) / 2;
    const std::size_t hub = kA < kMinWurzelLimbs ? kMinWurzelLimbs - kA : 0;
    const std::size_t k = kA + hub;
    const Radikand radikand(a.first(n), unten + 2 * hub);
    reserviere(groessterSchrittBytes(k));
    // No more kept written than the final square holds, or than a step that
    // holds more has in use: the holes between the blocks of the largest
    // steps go back to the system.
    const Schreibgrenze grenze(wurzelbedarf(k).bloecke);
    const std::size_t f = (k + 1) / 2 + 2;
    const std::vector<std::size_t> stufen = newtonStufen(f);
    Wurzelanteil anteil(stufen, k, n, melde);
    Naeherung wurzel = karpMarkstein(radikand, reziprokeWurzel(radikand, stufen, anteil), f, anteil);
    Zahl r;
    if (restZiel || !wurzel.boden) {
        r = korrigiere(wurzel.s, radikand);
        anteil.korrektur();
    }
    anteil.fertig();
    const std::span<Limb> s = wurzelZiel(laenge);
    assert(s.size() == laenge && getrennt(s, a));
    setze(s, std::span(wurzel.s).subspan(hub, kA));
    wurzel.s = Zahl();
    if (!restZiel) return;
    const std::span<Limb> rest = restZiel(laenge + 1);
    assert(rest.size() == laenge + 1 && getrennt(rest, a) && getrennt(rest, s));
    if (hub == 0) {
        assert(signifikant(r) <= rest.size());
        setze(rest, r);
        return;
    }
    // The lifted radicand's remainder is not this one's; at these few limbs
    // the square itself is cheaper than the way back from it.
    const std::span<const Limb> wurzelKurz = s.first(kA);
    Zahl x(2 * kA), quadrat(2 * kA);
    std::copy(a.begin(), a.begin() + n, x.begin() + unten);
    quadriere(quadrat, wurzelKurz);
    subtrahiere(x, quadrat);
    setze(rest, x);
}

void radiziere(std::span<Limb> s, std::span<const Limb> a, std::size_t unten, std::span<Limb> rest) {
    assert(s.size() == (a.size() + unten + 1) / 2 && getrennt(s, a));
    assert((rest.empty() || rest.size() == s.size() + 1) && getrennt(rest, a) && getrennt(rest, s));
    radiziere(
        a, unten, [s](std::size_t) { return s; },
        rest.empty() ? Ziel() : Ziel([rest](std::size_t) { return rest; }));
}

}  // namespace LangZahlRechnen::Kern

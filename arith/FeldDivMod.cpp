// Long division in base B from the top limb down (D. E. Knuth, The Art of
// Computer Programming, vol. 2, 4.3.1, Algorithm D, here without normalizing),
// with working arrays held most significant first (index 0 an ordinary position).
//
// Each quotient limb is estimated as floor((U[j] B + U[j+1]) / V[1]), or B - 1
// when U[j] = V[1]. Such an estimate is never below the true limb q. One test
// against the second divisor limb catches most estimates that are too large;
// a failing one is replaced by floor(N3 / D2) of the three top remainder limbs
// and the two top divisor limbs, computed exactly in 128-bit integers
// (N3 < 10^27). That re-estimate is at least q, since truncating the divisor
// to D2 limbs can only raise the quotient, and at most q + 1, since it exceeds
// the exact ratio by less than 1 / V[1]. So after the test every trial limb is
// q or q + 1, and the single add-back corrects q + 1.
#include "FeldIntern.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace LangZahlRechnen {
namespace {

using Arbeitsfeld = std::vector<long double>;

Arbeitsfeld arbeitsfeld(std::size_t n) {
    return alsSpeicherfehler([n] { return Arbeitsfeld(n); });
}

long double reSchaetzung(const Arbeitsfeld& U, const Arbeitsfeld& V, std::size_t j) {
    using u128 = unsigned __int128;
    constexpr u128 basis = 1'000'000'000;
    const auto limb = [](long double x) { return static_cast<u128>(static_cast<std::uint64_t>(x)); };
    const u128 n3 = (limb(U[j]) * basis + limb(U[j + 1])) * basis + limb(U[j + 2]);
    const u128 d2 = limb(V[1]) * basis + limb(V[2]);
    return static_cast<long double>(static_cast<std::uint64_t>(n3 / d2));
}

long double probeQuotient(const Arbeitsfeld& U, const Arbeitsfeld& V, std::size_t j) {
    long double qt;
    if (U[j] == V[1]) {
        qt = kBasis - 1;
    } else {
        // The hardware would yield infinity here: a zero divisor is an error.
        if (V[1] == 0) throw Fehler::divisionDurchNull();
        qt = std::trunc((U[j] * kBasis + U[j + 1]) / V[1]);
    }
    const long double x = ((U[j] * kBasis + U[j + 1]) - qt * V[1]) * kBasis + U[j + 2];
    if (x < V[2] * qt) qt = reSchaetzung(U, V, j);
    return qt;
}

// U[j .. j+m] -= qt * V, leaving the borrow out of U[j].
long double subtrahiereVielfaches(Arbeitsfeld& U, const Arbeitsfeld& V, Arbeitsfeld& W, std::size_t j,
                                  std::size_t m, long double qt) {
    long double uebertrag = 0;
    for (std::size_t k = m; k >= 1; --k) {
        const long double p = V[k] * qt + uebertrag;
        uebertrag = std::trunc(p / kBasis);
        W[k] = p - uebertrag * kBasis;
    }
    W[0] = uebertrag;
    long double borgen = 0;
    for (std::size_t k = j + m + 1; k-- > j;) {
        const long double d = (U[k] - W[k - j]) - borgen;
        if (d < 0) {
            U[k] = d + kBasis;
            borgen = 1;
        } else {
            U[k] = d;
            borgen = 0;
        }
    }
    return borgen;
}

// U[j .. j+m] += V, the carry out of U[j] going into U[j - 1].
void addiereZurueck(Arbeitsfeld& U, const Arbeitsfeld& V, std::size_t j, std::size_t m) {
    long double uebertrag = 0;
    for (std::size_t k = j + m + 1; k-- > j;) {
        const long double s = (U[k] + V[k - j]) + uebertrag;
        uebertrag = std::trunc(s / kBasis);
        U[k] = s - uebertrag * kBasis;
    }
    if (j > 0) U[j - 1] += uebertrag;
}

}  // namespace

void FeldDivMod(TFeld& q, TFeld& rem, TFeld a, TFeld b) {
    Intern::mitReservat(a);
    Intern::mitReservat(b);
    // The estimates read the divisor's top limb: it must be its highest nonzero
    // one. A divisor without limbs, or of zeros only, keeps one zero limb and
    // divides as zero.
    b.resize(std::max<std::size_t>(1, Intern::signifikanteLimbs(b)) + 1);
    a.resize(a.size() + 1);
    b.resize(b.size() + 1);
    const std::size_t n = a.size() - 2;
    const std::size_t m = b.size() - 2;

    if (Intern::kleiner(a, b)) {
        FeldFromCardinal(q, 0);
        rem = std::move(a);
        return;
    }

    Arbeitsfeld U = arbeitsfeld(n + 2), V = arbeitsfeld(m + 2), W = arbeitsfeld(m + 2),
                Q = arbeitsfeld(n - m + 1);
    for (std::size_t i = 1; i <= n; ++i) U[i] = a[n + 1 - i];
    for (std::size_t i = 1; i <= m; ++i) V[i] = b[m + 1 - i];

    for (std::size_t j = 0; j <= n - m; ++j) {
        const long double qt = probeQuotient(U, V, j);
        const long double borgen = subtrahiereVielfaches(U, V, W, j, m, qt);
        Q[j] = qt;
        if (borgen == 1) {
            Q[j] = Q[j] - 1;
            addiereZurueck(U, V, j, m);
        }
    }

    std::size_t z = 0;
    while (z < n - m && Q[z] == 0) ++z;
    q.resize(n - m - z + 2);
    for (std::size_t i = 1; i <= n - m - z + 1; ++i) q[i] = Q[n - m + 1 - i];

    std::size_t l = n - m + 1;
    while (l < n && U[l] == 0) ++l;
    rem.resize(n - l + 2);
    for (std::size_t i = 1; i <= n - l + 1; ++i) rem[i] = U[n + 1 - i];
}

}  // namespace LangZahlRechnen

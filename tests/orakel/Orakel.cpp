#include "Orakel.hpp"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace Orakel {
namespace {

constexpr unsigned long kBasis = 1'000'000'000;

// Through the decimal text, which base 10^9 spells nine digits a limb.
template <class L>
mpz_class ausZiffern(std::span<const L> limbs) {
    if (limbs.empty()) return 0;
    std::string ziffern;
    ziffern.reserve(9 * limbs.size());
    for (std::size_t i = limbs.size(); i-- > 0;) {
        if constexpr (std::is_floating_point_v<L>) assert(limbs[i] >= 0 && std::trunc(limbs[i]) == limbs[i]);
        assert(limbs[i] < kBasis);
        char gruppe[16];
        std::snprintf(gruppe, sizeof gruppe, "%09lu", static_cast<unsigned long>(limbs[i]));
        ziffern += gruppe;
    }
    return mpz_class(ziffern, 10);
}

}  // namespace

mpz_class wert(std::span<const std::uint32_t> limbs) { return ausZiffern(limbs); }
mpz_class wert(std::span<const long double> limbs) { return ausZiffern(limbs); }

std::vector<std::uint32_t> limbs(const mpz_class& z) {
    assert(z >= 0);
    const std::string ziffern = z.get_str(10);
    std::vector<std::uint32_t> r;
    r.reserve(ziffern.size() / 9 + 1);
    for (std::size_t ende = ziffern.size(); ende > 0; ende = ende > 9 ? ende - 9 : 0) {
        const std::size_t anfang = ende > 9 ? ende - 9 : 0;
        r.push_back(static_cast<std::uint32_t>(std::stoul(ziffern.substr(anfang, ende - anfang))));
    }
    return r;
}

std::vector<std::uint32_t> limbs(const mpz_class& z, std::size_t n) {
    std::vector<std::uint32_t> r = limbs(z);
    if (z == 0) r.clear();
    assert(r.size() <= n);
    r.resize(n, 0);
    return r;
}

mpz_class potenzVonB(std::size_t n) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), kBasis, n);
    return r;
}

std::string mitKomma(std::string ziffern, std::uint64_t stellen) {
    if (ziffern.size() <= stellen) ziffern.insert(0, stellen + 1 - ziffern.size(), '0');
    ziffern.insert(ziffern.size() - stellen, 1, ',');
    return ziffern;
}

std::array<std::string, 4> vierZeilen(std::string_view radikand, std::uint64_t nk) {
    mpz_class n = radikand.empty() ? mpz_class(0) : mpz_class(std::string(radikand), 10), w, k;
    mpz_ui_pow_ui(w.get_mpz_t(), 100, nk);
    n *= w;
    mpz_sqrt(w.get_mpz_t(), n.get_mpz_t());
    k = w * w;
    return {"Wurzel=", mitKomma(w.get_str(10), nk), "Kontrolle=", mitKomma(k.get_str(10), 2 * nk)};
}

}  // namespace Orakel

#include "GmpHilfe.hpp"

#include <cassert>
#include <cstdio>
#include <string>

namespace LangZahlRechnen::Kern::Test {

// Through the decimal text, which base 10^9 spells nine digits per limb.
Gmp::Gmp(std::span<const Limb> limbs) {
    std::string text;
    text.reserve(9 * limbs.size() + 1);
    char stueck[16];
    for (std::size_t i = limbs.size(); i-- > 0;) {
        std::snprintf(stueck, sizeof stueck, "%09u", static_cast<unsigned>(limbs[i]));
        text += stueck;
    }
    mpz_init_set_str(z_, text.empty() ? "0" : text.c_str(), 10);
}

Limbfolge Gmp::limbs(std::size_t n) const {
    assert(mpz_sgn(z_) >= 0);
    std::string text(mpz_sizeinbase(z_, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, z_);
    text.resize(text.find('\0'));
    Limbfolge r(n, 0);
    std::size_t i = 0;
    for (std::size_t ende = text.size(); ende > 0; ende = ende >= 9 ? ende - 9 : 0, ++i) {
        const std::size_t anfang = ende >= 9 ? ende - 9 : 0;
        assert(i < n);
        r[i] = static_cast<Limb>(std::stoul(text.substr(anfang, ende - anfang)));
    }
    return r;
}

Gmp potenzVonB(std::size_t n) {
    Gmp r;
    mpz_ui_pow_ui(r.z(), kBasis, n);
    return r;
}

Limbfolge operand(std::mt19937_64& zufall, std::size_t n, Muster muster) {
    std::uniform_int_distribution<Limb> limb(0, kBasis - 1);
    Limbfolge r(n);
    switch (muster) {
        case Muster::Zufall:
            for (Limb& l : r) l = limb(zufall);
            break;
        case Muster::AlleNeunen:
            for (Limb& l : r) l = kBasis - 1;
            break;
        case Muster::Laeufe: {
            std::geometric_distribution<std::size_t> lauf(0.05);
            for (std::size_t i = 0; i < n;) {
                const std::size_t ende = std::min(n, i + 1 + lauf(zufall));
                const int art = static_cast<int>(zufall() % 3);
                for (; i < ende; ++i) r[i] = art == 0 ? 0 : art == 1 ? kBasis - 1 : limb(zufall);
            }
            break;
        }
    }
    if (n > 0 && r.back() == 0) r.back() = 1;
    return r;
}

}  // namespace LangZahlRechnen::Kern::Test

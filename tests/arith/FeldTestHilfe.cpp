#include "FeldTestHilfe.hpp"

namespace Testhilfe {

TFeld feld(const std::vector<long double>& limbs, long double reservat) {
    TFeld f;
    f.resize(limbs.size() + 1);
    f[0] = reservat;
    for (std::size_t i = 0; i < limbs.size(); ++i) f[i + 1] = limbs[i];
    return f;
}

TFeld feld(std::initializer_list<long double> limbs, long double reservat) {
    return feld(std::vector<long double>(limbs), reservat);
}

std::vector<long double> limbs(const TFeld& f) {
    std::vector<long double> v;
    for (std::size_t i = 1; i < f.size(); ++i) v.push_back(f[i]);
    return v;
}

std::string Mpz::str() const {
    std::string s(mpz_sizeinbase(z, 10) + 2, '\0');
    mpz_get_str(s.data(), 10, z);
    s.resize(s.find('\0'));
    return s;
}

void wert(mpz_t out, const TFeld& f) {
    mpz_set_ui(out, 0);
    for (std::size_t i = f.size(); i-- > 1;) {
        mpz_mul_ui(out, out, 1'000'000'000UL);
        mpz_add_ui(out, out, static_cast<unsigned long>(f[i]));
    }
}

TFeld ausMpz(const mpz_t z, long double reservat) {
    std::vector<long double> v;
    Mpz rest;
    mpz_set(rest.z, z);
    do {
        v.push_back(static_cast<long double>(mpz_fdiv_q_ui(rest.z, rest.z, 1'000'000'000UL)));
    } while (mpz_sgn(rest.z) != 0);
    return feld(v, reservat);
}

}  // namespace Testhilfe

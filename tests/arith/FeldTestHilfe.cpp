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

mpz_class wert(const TFeld& f) {
    return f.size() < 2 ? mpz_class(0)
                        : Orakel::wert(std::span<const long double>(f.data() + 1, f.size() - 1));
}

TFeld ausMpz(const mpz_class& z, long double reservat) {
    const std::vector<std::uint32_t> l = Orakel::limbs(z);
    return feld(std::vector<long double>(l.begin(), l.end()), reservat);
}

}  // namespace Testhilfe

#include "GmpWurzel.hpp"

#include <gmp.h>

#include <string>

namespace {

class Gmp {
public:
    Gmp() { mpz_init(z_); }
    ~Gmp() { mpz_clear(z_); }
    Gmp(const Gmp&) = delete;
    Gmp& operator=(const Gmp&) = delete;
    mpz_ptr z() { return z_; }

    std::string dezimal() const {
        std::string s(mpz_sizeinbase(z_, 10) + 1, '\0');
        mpz_get_str(s.data(), 10, z_);
        s.resize(s.find('\0'));
        return s;
    }

private:
    mpz_t z_;
};

QString mitKomma(std::string ziffern, std::uint64_t stellen) {
    if (ziffern.size() < stellen + 1)
        ziffern.insert(0, stellen + 1 - ziffern.size(), '0');
    ziffern.insert(ziffern.size() - stellen, 1, ',');
    return QString::fromStdString(ziffern);
}

}  // namespace

QStringList gmpZeilen(const QString& radikand, std::uint32_t nk) {
    Gmp n, skala, w, k;
    mpz_set_str(n.z(), radikand.isEmpty() ? "0" : radikand.toLatin1().constData(), 10);
    mpz_ui_pow_ui(skala.z(), 10, 2 * std::uint64_t{nk});
    mpz_mul(n.z(), n.z(), skala.z());
    mpz_sqrt(w.z(), n.z());
    mpz_mul(k.z(), w.z(), w.z());
    return {QStringLiteral("Wurzel="), mitKomma(w.dezimal(), nk), QStringLiteral("Kontrolle="),
            mitKomma(k.dezimal(), 2 * std::uint64_t{nk})};
}

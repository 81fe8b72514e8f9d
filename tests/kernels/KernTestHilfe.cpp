#include "KernTestHilfe.hpp"

namespace LangZahlRechnen::Kern::Test {

mpz_class gmpWurzel(std::span<const Limb> a) {
    mpz_class r;
    mpz_sqrt(r.get_mpz_t(), wert(a).get_mpz_t());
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

std::vector<const Ntt::Rechenwerk*> rechenwerke() {
    std::vector<const Ntt::Rechenwerk*> r = {&Ntt::kSkalar};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) r.push_back(&Ntt::kAvx2);
#endif
    return r;
}

std::vector<const Ntt::Rechenwerk*> langeRechenwerke() {
    std::vector<const Ntt::Rechenwerk*> r;
    for (const Ntt::Rechenwerk* kurz : rechenwerke()) r.push_back(kurz->lang);
    return r;
}

std::vector<const Ntt::Rechenwerk*> alleRechenwerke() {
    std::vector<const Ntt::Rechenwerk*> r = rechenwerke();
    for (const Ntt::Rechenwerk* lang : langeRechenwerke()) r.push_back(lang);
    return r;
}

}  // namespace LangZahlRechnen::Kern::Test

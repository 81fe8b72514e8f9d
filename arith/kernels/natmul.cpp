// The choice among the multiplication algorithms by the sizes of the factors.
#include <algorithm>

#include "limbops.hpp"
#include "natmul.hpp"
#include "ntt.hpp"

namespace LangZahlRechnen::kern {
namespace {

bool passtInNtt(std::size_t na, std::size_t nb) { return na + nb - 1 <= ntt::kMaxLaenge; }

// a much longer than b: the products of b with pieces of a of b's length.
void mulUnbalanciert(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b) {
    std::fill(out.begin(), out.end(), 0);
    Zahl teil(2 * b.size());
    for (std::size_t start = 0; start < a.size(); start += b.size()) {
        const auto stueck = a.subspan(start, std::min(b.size(), a.size() - start));
        const std::span<Limb> t = std::span<Limb>(teil).first(stueck.size() + b.size());
        mul(t, stueck, b);
        addiere(out.subspan(start), t);
    }
}

}  // namespace

void mulNtt(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b) {
    const std::size_t laenge = ntt::laengeFuer(a.size() + b.size() - 1);
    const ntt::Spektrum sb(b, laenge);
    ntt::produkt(out, ntt::Spektrum(a, laenge), sb);
}

void sqrNtt(std::span<Limb> out, std::span<const Limb> a) {
    ntt::Spektrum sa(a, ntt::laengeFuer(2 * a.size() - 1));
    ntt::produkt(out, std::move(sa), sa);
}

void mul(std::span<Limb> out, std::span<const Limb> a, std::span<const Limb> b) {
    if (a.size() < b.size()) std::swap(a, b);
    if (b.size() >= kNttSchwelle && passtInNtt(a.size(), b.size())) {
        mulNtt(out, a, b);
    } else if (b.size() < kKaratsubaSchwelle) {
        mulSchule(out, a, b);
    } else if (a.size() >= 2 * b.size()) {
        mulUnbalanciert(out, a, b);
    } else {
        // Past the longest transform: the halves fit.
        mulKaratsuba(out, a, b);
    }
}

void sqr(std::span<Limb> out, std::span<const Limb> a) {
    if (a.size() >= kNttQuadratSchwelle && passtInNtt(a.size(), a.size())) {
        sqrNtt(out, a);
    } else if (a.size() < kKaratsubaQuadratSchwelle) {
        sqrSchule(out, a);
    } else {
        sqrKaratsuba(out, a);
    }
}

}  // namespace LangZahlRechnen::kern

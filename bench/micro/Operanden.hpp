// Random operands for the micro benchmarks.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

#include "Limbs.hpp"

namespace LangZahlRechnen::kern::bench {

inline std::vector<Limb> zufallsLimbs(std::size_t n, std::uint64_t saat) {
    std::mt19937_64 zufall(saat);
    std::uniform_int_distribution<Limb> limb(1, kBase - 1);
    std::vector<Limb> r(n);
    for (Limb& l : r) l = limb(zufall);
    return r;
}

}  // namespace LangZahlRechnen::kern::bench

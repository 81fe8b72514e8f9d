// The kernels keep the thread setting, as they do most of the parallel work;
// the module hands it on.
#include "LangZahlRechnen.hpp"

#include <algorithm>
#include <cstdint>

#include "Faeden.hpp"
#include "Parallel.hpp"

namespace LangZahlRechnen {

unsigned verfuegbareKerne() { return Kern::verfuegbareKerne(); }

void setzeFaeden(unsigned n) { Kern::setzeFaeden(n); }

unsigned faeden() { return Kern::faeden(); }

void maschineNeuLesen() noexcept { Kern::maschineNeuLesen(); }

void setzeStapelraum(std::uint64_t bytes) noexcept {
    Kern::setzeStapelraum(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, SIZE_MAX)));
}

}  // namespace LangZahlRechnen

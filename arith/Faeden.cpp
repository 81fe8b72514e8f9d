// The kernels keep the thread setting, as they do most of the parallel work;
// the module hands it on.
#include "LangZahlRechnen.hpp"

#include "Faeden.hpp"

namespace LangZahlRechnen {

unsigned verfuegbareKerne() { return Kern::verfuegbareKerne(); }

void setzeFaeden(unsigned n) { Kern::setzeFaeden(n); }

unsigned faeden() { return Kern::faeden(); }

void maschineNeuLesen() noexcept { Kern::maschineNeuLesen(); }

}  // namespace LangZahlRechnen

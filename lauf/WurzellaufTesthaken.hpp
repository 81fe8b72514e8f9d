// A hook for the tests of the proof, apart from the run's interface: only the
// tests and the run's source include this header.
#pragma once

#include "LangZahlRechnen.hpp"

namespace Mirtabo {

// Called, when set, between computing a result and proving it, on the
// thread of the run.
extern void (*vorDerProbe)(LangZahlRechnen::TLangzahl& wurzel, LangZahlRechnen::TLangzahl& kontrolle);

}  // namespace Mirtabo

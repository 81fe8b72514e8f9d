// Hooks for the tests of the proof and of the memory limits, apart from the
// run's interface: only the tests and the run's source include this header.
#pragma once

#include "LangZahlRechnen.hpp"
#include "Speichergrenze.hpp"

namespace Mirtabo {

// Called, when set, between computing a result and proving it, on the
// thread of the run.
extern void (*vorDerProbe)(LangZahlRechnen::TLangzahl& wurzel, LangZahlRechnen::TLangzahl& kontrolle);

// Called, when set, in place of speicherFrei() by a run that holds its need
// against the limits.
extern FreierSpeicher (*speicherFreiHaken)();

// Called, when set, in place of LangZahlRechnen::auslagerungFrei() by a run
// that keeps its blocks on disk.
extern std::uint64_t (*plattePlatzHaken)();

}  // namespace Mirtabo

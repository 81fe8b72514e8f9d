// A result corrupted between computing and proving it never becomes lines:
// the run raises Probenfehler, for the window as for the command line.
#include "LangZahlRechnenTesthaken.hpp"
#include "Wurzellauf.hpp"
#include "WurzellaufTesthaken.hpp"

#include <gtest/gtest.h>

namespace {

// Flips one bit in either the root or the control value through the hook vorDerProbe and expects
// the run to throw Probenfehler, with its start and end still reported once each. A final run
// without the hook must deliver the correct root line.
struct Begleiter : Mirtabo::Laufbegleiter {
    int begonnen = 0, beendet = 0;
    void rechnungBeginnt() override { ++begonnen; }
    void rechnungEndet() noexcept override { ++beendet; }
};

void kippeWurzel(LangZahlRechnen::TLangzahl& wurzel, LangZahlRechnen::TLangzahl&) {
    LangZahlRechnen::FeldKippeBit(wurzel, 0);
}

void kippeKontrolle(LangZahlRechnen::TLangzahl&, LangZahlRechnen::TLangzahl& kontrolle) {
    LangZahlRechnen::FeldKippeBit(kontrolle, 1);
}

TEST(Probe, VerfaelschtesErgebnisWirdZumProbenfehler) {
    for (auto* haken : {&kippeWurzel, &kippeKontrolle}) {
        for (const char* nk : {"23", "100000"}) {
            Mirtabo::vorDerProbe = haken;
            Begleiter begleiter;
            EXPECT_THROW(Mirtabo::wurzelLauf("2", nk, begleiter), Mirtabo::Probenfehler) << nk;
            // The hook outlives the run, so leaving it set would corrupt the final run too.
            // EXPECT_THROW records a failure without leaving the test, so this reset is reached.
            Mirtabo::vorDerProbe = nullptr;
            EXPECT_EQ(begleiter.begonnen, 1);
            EXPECT_EQ(begleiter.beendet, 1);
        }
    }
    Begleiter begleiter;
    EXPECT_EQ(Mirtabo::wurzelLauf("2", "23", begleiter).zeilen[1], "1,41421356237309504880168");
}

}  // namespace

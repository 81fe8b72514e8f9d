// The run: its lines against the digit-by-digit passes it replaces and against
// GMP, its input conversion, its clock and its errors.
#include "Wurzellauf.hpp"

#include "LangZahlRechnen.hpp"

#include <gtest/gtest.h>

#include "Faelle.hpp"
#include "Orakel.hpp"
#include "Umgebung.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

using namespace LangZahlRechnen;
using Mirtabo::Laufbegleiter;
using Mirtabo::wurzelLauf;

namespace {

using Zeitpunkt = Laufbegleiter::Uhr::time_point;
using namespace std::chrono_literals;

class Testbegleiter : public Laufbegleiter {
public:
    Zeitpunkt zeiten[2] = {Zeitpunkt(100s), Zeitpunkt(100'250ms)};
    int gelesen = 0, begonnen = 0, beendet = 0;
    void rechnungBeginnt() override { ++begonnen; }
    void rechnungEndet() noexcept override { ++beendet; }
    Zeitpunkt uhr() override { return zeiten[gelesen++ % 2]; }
};

std::string text(const TFeld& f) {
    std::string s;
    FeldToStr(f, s);
    return s;
}

// The root line as one pass per decimal place finds it: the candidates 10w,
// 10w + 1, ... squared anew until the square is no longer below N * 100^k.
std::string wurzelZeileDerDurchlaeufe(const std::string& radikand, std::uint32_t nk) {
    TFeld r, w, q, hundert, zehn, eins;
    FeldFromStr(radikand, r);
    FeldFromCardinal(hundert, 100);
    FeldFromCardinal(zehn, 10);
    FeldFromCardinal(eins, 1);
    FeldISqrt(w, r);
    std::string zeile = text(w) + ",";
    for (std::uint32_t k = 0; k < nk; ++k) {
        FeldMul(w, w, zehn);
        FeldMul(q, w, w);
        FeldMul(r, r, hundert);
        int d = 0;
        while (FeldLess(q, r)) {
            ++d;
            FeldAdd(w, w, eins);
            FeldMul(q, w, w);
        }
        if (d > 0) {
            --d;
            FeldSub(w, w, eins);
        }
        zeile += static_cast<char>('0' + d);
    }
    return zeile;
}

std::array<std::string, 4> zeilen(const std::string& radikand, const std::string& nk) {
    Testbegleiter begleiter;
    return wurzelLauf(radikand, nk, begleiter).zeilen;
}

TEST(Wurzellauf, ZeilenDerBekanntenFaelle) {
    for (const Faelle::BekannterLauf& f : Faelle::kBekannteLaeufe) {
        const auto z = zeilen(std::string(f.radikand), std::string(f.nachkommastellen));
        EXPECT_EQ(z[0], "Wurzel=");
        EXPECT_EQ(z[1], f.wurzel) << f.radikand << " / " << f.nachkommastellen;
        EXPECT_EQ(z[2], "Kontrolle=");
        EXPECT_EQ(z[3], f.kontrolle) << f.radikand << " / " << f.nachkommastellen;
    }
}

TEST(Wurzellauf, WurzelzeileGleichDenZiffernweisenDurchlaeufen) {
    std::mt19937_64 zufall(7);
    for (int runde = 0; runde < 300; ++runde) {
        std::string radikand;
        const std::size_t stellen = zufall() % 31;
        for (std::size_t i = 0; i < stellen; ++i) radikand += static_cast<char>('0' + zufall() % 10);
        const auto nk = static_cast<std::uint32_t>(zufall() % 201);
        ASSERT_EQ(zeilen(radikand, std::to_string(nk))[1], wurzelZeileDerDurchlaeufe(radikand, nk))
            << radikand << " / " << nk;
    }
}

TEST(Wurzellauf, GrosseLaeufeWieGmp) {
#if defined(__SANITIZE_ADDRESS__)
    const std::uint32_t groessen[] = {1'000, 20'000};
#else
    const std::uint32_t groessen[] = {1'000, 20'000, 300'000};
#endif
    for (const std::uint32_t nk : groessen) {
        const std::string radikand = "123456789012345678901234567890";
        const auto z = zeilen(radikand, std::to_string(nk));
        EXPECT_EQ(z, Orakel::vierZeilen(radikand, nk)) << nk;
        EXPECT_EQ(z[1].substr(0, 16), "351364182882014,");
    }
}

// The root tells its share as the proof and the text do: from 0 on, never
// falling, and 1 before the next part begins, for a radicand 0, a run of no
// places and runs whose roots take several Newton steps.
TEST(Wurzellauf, WurzelNenntSeinenAnteilBisEins) {
    struct Mitschrift : Testbegleiter {
        Mirtabo::Laufabschnitt jetzt = Mirtabo::Laufabschnitt::Text;
        std::vector<double> wurzel;
        void abschnitt(Mirtabo::Laufabschnitt a) noexcept override { jetzt = a; }
        void fortschritt(double anteil) noexcept override {
            if (jetzt == Mirtabo::Laufabschnitt::Wurzel) wurzel.push_back(anteil);
        }
    };
    const struct {
        const char* radikand;
        const char* nk;
        std::size_t mindestens;  // shares told
    } faelle[] = {
        {"0", "1000", 1}, {"5", "0", 1}, {"2", "300000", 10}, {"123456789012345678901234567890", "20000", 5}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.radikand) + " / " + f.nk);
        Mitschrift m;
        Mirtabo::wurzelRechnung(f.radikand, f.nk, m);
        ASSERT_GE(m.wurzel.size(), f.mindestens);
        EXPECT_GE(m.wurzel.front(), 0.0);
        EXPECT_TRUE(std::is_sorted(m.wurzel.begin(), m.wurzel.end()));
        EXPECT_EQ(m.wurzel.back(), 1.0);
    }
}

// Threads of this process, from /proc/self/status.
int faedenDesProzesses() {
    std::ifstream status("/proc/self/status");
    for (std::string zeile; std::getline(status, zeile);)
        if (zeile.starts_with("Threads:")) return std::stoi(zeile.substr(8));
    return -1;
}

// A small run in a fresh process, with four threads asked for: exit status 0
// when its lines are GMP's and it started no thread.
[[noreturn]] void kleinerLaufOhneFaeden(const char* nk) {
    setzeFaeden(4);
    const std::string radikand = "123456789012345678901234567890";
    const bool wieGmp = zeilen(radikand, nk) == Orakel::vierZeilen(radikand, std::stoul(nk));
    std::exit(wieGmp && faedenDesProzesses() == 1 ? 0 : 1);
}

TEST(Wurzellauf, KleineLaeufeStartenKeinenFaden) {
    if (Umgebung::kEmuliert)
        GTEST_SKIP() << "the fresh process of a threadsafe death test cannot be started under qemu-user";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* nk : {"1000", "10000", "100000"})
        EXPECT_EXIT(kleinerLaufOhneFaeden(nk), ::testing::ExitedWithCode(0), "") << nk;
}

TEST(Wurzellauf, FehleingabeWirftFehlerOhneDieUhrZuStarten) {
    for (const Faelle::Fehleingabe& f : Faelle::kFehleingaben) {
        Testbegleiter begleiter;
        try {
            wurzelLauf(f.radikand, f.nachkommastellen, begleiter);
            ADD_FAILURE() << "no error for " << f.radikand << " / " << f.nachkommastellen;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.art(), f.art == Faelle::Fehlerart::Negativ   ? Fehler::Art::Bereich
                               : f.art == Faelle::Fehlerart::ZuGross ? Fehler::Art::Stellenzahl
                                                                     : Fehler::Art::Konvertierung);
            EXPECT_EQ(e.meldung(), Faelle::meldung(f)) << f.radikand << " / " << f.nachkommastellen;
        }
        EXPECT_EQ(begleiter.begonnen, 0);
        EXPECT_EQ(begleiter.gelesen, 0);
    }
}

TEST(Wurzellauf, StellenMitLeerzeichenUndVorzeichen) {
    const std::pair<const char*, std::uint64_t> faelle[] = {
        {"23", 23},
        {" 7", 7},
        {"+7", 7},
        {"  +0", 0},
        {"-0", 0},
        {"000012", 12},
        {"4294967295", 4'294'967'295u},
        {"4294967296", std::uint64_t{1} << 32},
        {"18446744073709551615", ~std::uint64_t{0}},
        {"  +000000000000000000000000018446744073709551615", ~std::uint64_t{0}},
    };
    for (const auto& [text, wert] : faelle) EXPECT_EQ(Mirtabo::nachkommastellenAusText(text), wert);
}

// Places whose counts pass 64 bits on the way (2 NK, the radicand's digits
// beside them, the estimate) are refused before the clock starts, whatever
// memory the process may have, rather than counted around to a few.
TEST(Wurzellauf, StellenDieUeber64BitFuehrenScheiternVorDerUhr) {
    const std::pair<const char*, const char*> faelle[] = {
        {"2", "9223372036854775808"},    // 2^63: 2 NK is 2^64
        {"123", "9223372036854775807"},  // 2 NK is 2^64 - 2, the radicand's digits beside it pass
        {"0", "18446744073709551615"},  {"2", "18446744073709551615"},
        {"2", "1152921504606846976"},  // 2^60: a root beyond any address space
    };
    for (const auto& [radikand, nk] : faelle) {
        Testbegleiter begleiter;
        try {
            Mirtabo::wurzelRechnung(radikand, nk, begleiter);
            ADD_FAILURE() << "no error for " << radikand << " / " << nk;
        } catch (const Fehler& e) {
            EXPECT_EQ(e.art(), Fehler::Art::Speicher) << radikand << " / " << nk;
        }
        EXPECT_EQ(begleiter.begonnen, 0) << radikand << " / " << nk;
    }
}

// The clock a run reads moves on evenly whatever the time of day does
// meanwhile; each row gives its readings for a run across such a jump of the
// time of day, as a machine's monotonic clock counts them since boot.
TEST(Wurzellauf, SekundenSindDieVergangeneZeitUeberSpruengeDerUhrzeit) {
    const struct {
        const char* tageszeit;
        Laufbegleiter::Uhr::duration start, dauer;
        const char* label;
    } faelle[] = {
        {"within the day, 10:00:00.00 to 10:00:00.25", 36'000s, 250ms, "0.25 sek."},
        {"midnight, 23:59:59.50 to 00:00:00.25", 86'399'500ms, 750ms, "0.75 sek."},
        {"to winter time, 02:59:59.60 CEST to 02:00:00.41 CET", 3 * 86'400s + 123ms, 810ms, "0.81 sek."},
        {"to summer time, 01:59:59.60 CET to 03:00:00.40 CEST", 200 * 86'400s, 800ms, "0.80 sek."},
        {"clock set back by the time service, 12:00:05.00 to 12:00:00.30", 1'000'000s, 300ms, "0.30 sek."},
        {"clock set ahead by a day, 08:00:00.00 to 08:00:01.50 next day", 55s, 1500ms, "1.50 sek."},
    };
    for (const auto& f : faelle) {
        Testbegleiter begleiter;
        begleiter.zeiten[0] = Zeitpunkt(f.start);
        begleiter.zeiten[1] = Zeitpunkt(f.start + f.dauer);
        const auto ergebnis = wurzelLauf("2", "23", begleiter);
        EXPECT_EQ(Mirtabo::sekundenText(ergebnis.sekunden, "."), f.label) << f.tageszeit;
        EXPECT_EQ(ergebnis.sekunden, std::chrono::duration<long double>(f.dauer).count()) << f.tageszeit;
        EXPECT_EQ(begleiter.gelesen, 2);
        EXPECT_EQ(begleiter.begonnen, 1);
        EXPECT_EQ(begleiter.beendet, 1);
    }
}

TEST(Wurzellauf, LiestEineMonotoneUhrWennDieOberflaecheKeineGibt) {
    static_assert(Laufbegleiter::Uhr::is_steady);
    Laufbegleiter begleiter;
    const Zeitpunkt vorher = Laufbegleiter::Uhr::now();
    const long double sekunden = wurzelLauf("2", "100000", begleiter).sekunden;
    EXPECT_GE(sekunden, 0);
    EXPECT_LE(sekunden, std::chrono::duration<long double>(Laufbegleiter::Uhr::now() - vorher).count());
}

TEST(Wurzellauf, BeendetDasBeschaeftigtzeichenBeiSpeichermangel) {
    // Memory runs out at the first or at the second clock reading.
    for (const int fehlschlag : {0, 1}) {
        struct Erschoepft : Testbegleiter {
            int fehlschlag = 0;
            Zeitpunkt uhr() override {
                if (gelesen++ == fehlschlag) throw std::bad_alloc();
                return {};
            }
        } begleiter;
        begleiter.fehlschlag = fehlschlag;
        try {
            wurzelLauf("2", "1000", begleiter);
            ADD_FAILURE() << "no error";
        } catch (const Fehler& e) {
            EXPECT_EQ(e.art(), Fehler::Art::Speicher);
            EXPECT_STREQ(e.what(), "Zu wenig Arbeitsspeicher");
        }
        EXPECT_EQ(begleiter.begonnen, 1) << fehlschlag;
        EXPECT_EQ(begleiter.beendet, 1) << fehlschlag;
    }
}

TEST(Wurzellauf, SekundenUndMeldungenWieSieDerNutzerLiest) {
    EXPECT_EQ(Mirtabo::sekundenText(0.05L, ","), "0,05 sek.");
    EXPECT_EQ(Mirtabo::sekundenText(12.345L, "."), "12.35 sek.");
    EXPECT_EQ(Mirtabo::sekundenText(0, ","), "0,00 sek.");
    EXPECT_EQ(Mirtabo::meldungMitPunkt("Fehler bei Bereichsprüfung"), "Fehler bei Bereichsprüfung.");
    EXPECT_EQ(Mirtabo::meldungMitPunkt("'' ist kein gültiger Integerwert"),
              "'' ist kein gültiger Integerwert.");
    EXPECT_EQ(Mirtabo::meldungMitPunkt("Ende."), "Ende.");
    EXPECT_EQ(Mirtabo::meldungMitPunkt("Klammer)"), "Klammer)");
}

TEST(Wurzellauf, UhrLaeuftInnerhalbDesTages) {
    const long double t = Mirtabo::tageszeitSekunden();
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 86'400);
}

}  // namespace

// mirtabo-cli on long runs: the threads it may use, the progress line on a
// terminal and nowhere else, the proof that stops a wrong result, and the
// memory check before a run.
#include "Fortschritt.hpp"
#include "Prozess.hpp"

#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Orakel.hpp"
#include "Umgebung.hpp"

#include <string_view>
#include <thread>
#include <vector>

namespace {

using CliTest::Aufruf;
using CliTest::cli;
using CliTest::Ergebnis;
using Umgebung::kEmuliert;
using Umgebung::kMitAsan;

// The four lines of sqrt(2) to nk places, by GMP, as mirtabo-cli writes them.
std::string zeilenVonWurzelZwei(unsigned long nk) {
    std::string z;
    for (const std::string& zeile : Orakel::vierZeilen("2", nk)) z.append(zeile).append("\n");
    return z;
}

TEST(MirtaboCliLauf, FaedenUndQuietUeberallOhneEineZifferZuAendern) {
    const std::string erwartet = zeilenVonWurzelZwei(50'000);
    const std::vector<std::vector<std::string>> faelle = {
        {"--threads", "1", "2", "50000"},
        {"2", "50000", "--threads=3"},
        {"--quiet", "2", "--threads", "16", "50000"},
        {"2", "--quiet", "50000"},
        {"--threads", "1024", "2", "50000"},
    };
    for (const auto& argumente : faelle) {
        SCOPED_TRACE(argumente[0] + " " + argumente[1] + " " + argumente[2]);
        const Ergebnis e = cli(argumente);
        EXPECT_EQ(e.status, 0) << e.fehler;
        EXPECT_TRUE(e.aus == erwartet);
    }
}

TEST(MirtaboCliLauf, FadenzahlAusserhalbEinsBis1024IstMeldungUndStatusEins) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> faelle = {
        {{"--threads", "0", "2", "5"}, "0"},
        {{"--threads=0", "2", "5"}, "0"},
        {{"2", "5", "--threads", "-1"}, "-1"},
        {{"--threads", "x", "2", "5"}, "x"},
        {{"--threads", "1025", "2", "5"}, "1025"},
        {{"--threads", "2 ", "2", "5"}, "2 "},
        {{"--threads=", "2", "5"}, ""},
    };
    for (const auto& [argumente, wert] : faelle) {
        SCOPED_TRACE(wert);
        const Ergebnis e = cli(argumente);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.aus, "");
        EXPECT_EQ(e.fehler, "--threads: '" + wert + "' ist keine Zahl von 1 bis 1024.\n");
    }
}

// A result corrupted after it was computed fails its proof: no digit of it
// is shown, with --root-only too, which does not write the check value.
TEST(MirtaboCliLauf, ErgebnisOhneBestandeneProbeIstInternerFehlerMitStatusDrei) {
    for (const char* kippen : {"wurzel:0", "wurzel:5", "kontrolle:0", "kontrolle:17"}) {
        for (const std::vector<std::string>& argumente :
             {std::vector<std::string>{"2", "1000"}, {"2", "200000"}, {"2", "200000", "--root-only"}}) {
            SCOPED_TRACE(std::string(kippen) + " at " + argumente[1] + " places" +
                         (argumente.size() > 2 ? " " + argumente[2] : ""));
            Aufruf aufruf;
            aufruf.argumente = argumente;
            aufruf.umgebung = {std::string("MIRTABO_KIPPEN=") + kippen};
            const Ergebnis e = cli(aufruf, MIRTABO_CLI_KIPPT);
            EXPECT_EQ(e.status, 3);
            EXPECT_EQ(e.aus, "");
            EXPECT_EQ(
                e.fehler,
                "Interner Fehler: Die berechnete Wurzel hat ihre Probe nicht bestanden, das Ergebnis ist "
                "verworfen.\n");
        }
    }
    const Ergebnis unberuehrt = cli({"2", "1000"}, MIRTABO_CLI_KIPPT);
    EXPECT_EQ(unberuehrt.status, 0);
    EXPECT_TRUE(unberuehrt.aus == zeilenVonWurzelZwei(1000));
}

// An exception nobody expects ends the program with a message and status 1,
// not with std::terminate.
TEST(MirtaboCliLauf, UnerwarteteAusnahmeIstMeldungUndStatusEins) {
    Aufruf aufruf;
    aufruf.argumente = {"2", "1000"};
    aufruf.umgebung = {"MIRTABO_KIPPEN=werfen"};
    const Ergebnis e = cli(aufruf, MIRTABO_CLI_KIPPT);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.aus, "");
    EXPECT_EQ(e.fehler, "Interner Fehler: unerwartet.\n");
}

// A billion places are known to need more than 3,000,000 KiB of address space
// before any work, a million far less, and ten million of the root of 0,
// which takes nothing but its text, fit in 16 MiB. Ten million of sqrt(2)
// need about 54 MiB, on 16 threads too: their stacks, 8 MiB each, take what
// the run leaves, and where it leaves room for some, or for none, the others
// do not start. 48 MiB are refused at once with the memory error; 100 MiB
// complete, and so do a million places on 16 and 64 threads under 20 MiB.
TEST(MirtaboCliLauf, LaufOhneGenugSpeicherScheitertVorSeinemBeginn) {
    if (kMitAsan) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    const struct {
        std::vector<std::string> argumente;
        std::size_t adressraum;
        std::size_t ausgabe;  // bytes of the lines, or 0 when refused
    } faelle[] = {
        {{"2", "1000000000"}, std::size_t{3'000'000} << 10, 0},
        {{"2", "1000000"}, std::size_t{3'000'000} << 10, 3'000'025},
        {{"0", "10000000"}, std::size_t{16} << 20, 30'000'025},
        {{"2", "10000000", "--threads", "16"}, std::size_t{48} << 20, 0},
        {{"2", "10000000", "--threads", "16"}, std::size_t{100} << 20, 30'000'025},
        {{"2", "1000000", "--threads", "16"}, std::size_t{20} << 20, 3'000'025},
        {{"2", "1000000", "--threads", "64"}, std::size_t{20} << 20, 3'000'025},
    };
    for (const auto& f : faelle) {
        if (kEmuliert && f.argumente.size() > 2) continue;  // qemu-user maps a host stack for each thread too
        SCOPED_TRACE(f.argumente[1] + " places" + (f.argumente.size() > 2 ? " on 16 threads" : "") +
                     " under " + std::to_string(f.adressraum >> 20) + " MiB");
        Aufruf aufruf;
        aufruf.adressraum = f.adressraum;
        aufruf.argumente = f.argumente;
        const Ergebnis e = cli(aufruf);
        EXPECT_EQ(e.status, f.ausgabe == 0 ? 1 : 0) << e.fehler;
        EXPECT_EQ(e.aus.size(), f.ausgabe);
        if (f.ausgabe == 0) {
            EXPECT_EQ(e.fehler, "Zu wenig Arbeitsspeicher.\n");
        }
    }
}

// The least address space in KiB, to 10 KiB, that mirtabo-cli starts in: its
// code, mapped whole before main, and its stack.
std::size_t startgrenzeKiB() {
    std::size_t zuWenig = 256, genug = 65536;
    while (genug - zuWenig > 10) {
        const std::size_t mitte = (zuWenig + genug) / 2;
        Aufruf aufruf;
        aufruf.argumente = {"--version"};
        aufruf.adressraum = mitte << 10;
        (cli(aufruf).status == 0 ? genug : zuWenig) = mitte;
    }
    return genug;
}

// Memory that ends as the lines are to be written ends the run before their
// first byte: under every limit of these bands the lines come whole or not
// at all, on one thread and on five, whose stacks take only what the run
// leaves, so that their bands are one thread's. Each band holds limits where
// the lines broke off after "Wurzel=" or after the root's line, as the text's
// buffers, its ring of digits and the stream's buffer were asked for between
// them.
// The bands of ulimit -v lie above the least address space the program
// starts in, which moves with the size of its code; those of ulimit -d, which
// leaves the code out, lie where they are.
TEST(MirtaboCliLauf, ZeilenGanzOderGarNichtWennDerSpeicherEndet) {
    if (kMitAsan) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    if (kEmuliert) GTEST_SKIP() << "qemu-user needs address space of its own below the limit";
    const std::size_t start = startgrenzeKiB();
    const struct {
        const char *nk, *faeden;
        bool datensegment;  // ulimit -d rather than -v above the start
        std::size_t vonKiB, bisKiB, schrittKiB;
    } baender[] = {
        {"100000", "1", false, 1200, 1900, 20},     {"100000", "5", false, 1200, 1900, 20},
        {"1000000", "1", false, 7500, 8800, 100},   {"1000000", "1", true, 7600, 9100, 100},
        {"1000000", "5", false, 7500, 8800, 100},   {"1000000", "5", true, 7600, 9100, 100},
        {"3000000", "1", false, 16500, 18000, 250}, {"3000000", "1", true, 16500, 19000, 250},
        {"3000000", "5", false, 16500, 18000, 250}, {"3000000", "5", true, 16500, 19000, 250},
    };
    for (const auto& b : baender) {
        SCOPED_TRACE(std::string(b.nk) + " places on " + b.faeden + " threads under ulimit -" +
                     (b.datensegment ? "d" : "v, above the start at " + std::to_string(start) + " KiB,"));
        const std::size_t nk = std::stoul(b.nk), ganz = 8 + (nk + 3) + 11 + (2 * nk + 3);
        int ganze = 0, keine = 0;
        for (std::size_t kib = b.vonKiB; kib <= b.bisKiB; kib += b.schrittKiB) {
            SCOPED_TRACE(kib);
            Aufruf aufruf;
            aufruf.argumente = {"2", b.nk, "--threads", b.faeden, "--quiet"};
            if (b.datensegment)
                aufruf.datensegment = kib << 10;
            else
                aufruf.adressraum = (start + kib) << 10;
            const Ergebnis e = cli(aufruf);
            if (e.status == 0) {
                ++ganze;
                EXPECT_EQ(e.aus.size(), ganz);
            } else {
                ++keine;
                EXPECT_EQ(e.status, 1);
                EXPECT_EQ(e.aus.size(), 0u);
                EXPECT_EQ(e.fehler, "Zu wenig Arbeitsspeicher.\n");
            }
        }
        EXPECT_GT(ganze, 0) << "the band lies below the run's need";
        EXPECT_GT(keine, 0) << "the band lies above the run's need";
    }
}

// Long enough on one thread for the progress line to appear, with room for
// faster machines and kernels: about three seconds on this machine, under the
// sanitizers too, and longer under an emulator.
const char* const kLangeStellen = kEmuliert ? "6000000" : kMitAsan ? "25000000" : "100000000";

// The lines' shape for sqrt(2) to kLangeStellen places, without an oracle
// that would take longer than the run: the run proves its own digits.
void vierZeilenVonWurzelZwei(const std::string& aus) {
    const std::size_t nk = std::stoul(kLangeStellen);
    const std::string anfang = "Wurzel=\n1,4142135623730950488016887242096980785696718753769480731766797379";
    ASSERT_EQ(aus.size(), 8 + (nk + 3) + 11 + (2 * nk + 3));
    EXPECT_EQ(aus.substr(0, anfang.size()), anfang);
    EXPECT_EQ(aus.substr(nk + 10, 14), "\nKontrolle=\n1,");
    EXPECT_EQ(aus.back(), '\n');
}

TEST(MirtaboCliLauf, FortschrittAufDemTerminalUndAmEndeGeloescht) {
    Aufruf aufruf;
    aufruf.argumente = {"2", kLangeStellen, "--threads", "1"};
    aufruf.fehlerAufTerminal = true;
    const Ergebnis e = cli(aufruf);
    EXPECT_EQ(e.status, 0);
    vierZeilenVonWurzelZwei(e.aus);
    // A second into the run, the root has told a share of its work: "Wurzel", a
    // blank or more, digits, " %, ".
    const std::string_view anfang = "\r\033[KWurzel ";
    ASSERT_TRUE(e.fehler.starts_with(anfang)) << e.fehler;
    const std::size_t ziffern = e.fehler.find_first_not_of(' ', anfang.size());
    const std::size_t prozent = e.fehler.find_first_not_of("0123456789", ziffern);
    EXPECT_TRUE(prozent > ziffern && e.fehler.compare(prozent, 4, " %, ") == 0) << e.fehler;
    // The line cleared, then the seconds, which the terminal ends with CR LF.
    const std::size_t ende = e.fehler.rfind("\r\033[K");
    ASSERT_NE(ende, std::string::npos);
    const std::string label = e.fehler.substr(ende + 4);
    EXPECT_TRUE(label.ends_with(" sek.\r\n")) << label;
    EXPECT_EQ(label.find_first_not_of("0123456789."), label.size() - 7) << label;
}

// Lines that go to the terminal of the progress line by way of --output
// (/dev/stderr, /dev/tty) end it before they begin, as lines on standard
// output do: its drawing would run into the digits.
TEST(MirtaboCliLauf, FortschrittEndetVorZeilenAufSeinemTerminal) {
    Aufruf aufruf;
    aufruf.argumente = {"2", kLangeStellen, "--threads", "1", "--root-only", "--output", "/dev/stderr"};
    aufruf.fehlerAufTerminal = true;
    const Ergebnis e = cli(aufruf);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.aus, "");
    ASSERT_TRUE(e.fehler.starts_with("\r\033[KWurzel ")) << e.fehler.substr(0, 100);
    const std::size_t ende = e.fehler.rfind("\r\033[K");
    EXPECT_TRUE(e.fehler.compare(ende, 13, "\r\033[KWurzel=\r\n") == 0) << e.fehler.substr(ende, 100);
    EXPECT_EQ(e.fehler.find("Text"), std::string::npos);
}

TEST(MirtaboCliLauf, QuietOderKeinTerminalOhneFortschritt) {
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "--quiet on a terminal" : "standard error to a file");
        Aufruf aufruf;
        aufruf.argumente = {"2", kLangeStellen, "--threads", "1"};
        if (terminal) aufruf.argumente.push_back("--quiet");
        aufruf.fehlerAufTerminal = terminal;
        const Ergebnis e = cli(aufruf);
        EXPECT_EQ(e.status, 0);
        vierZeilenVonWurzelZwei(e.aus);
        EXPECT_EQ(e.fehler.find('\r', 0), terminal ? e.fehler.size() - 2 : std::string::npos) << e.fehler;
        EXPECT_EQ(e.fehler.find("\033"), std::string::npos) << e.fehler;
    }
}

// The line's text: the time left only for a part that tells its share, from
// 1 % on, and where it is known.
TEST(Fortschrittszeile, AbschnittAnteilSekundenUndRestzeit) {
    using Mirtabo::Laufabschnitt;
    const struct {
        Laufabschnitt abschnitt;
        double anteil, sekunden, rest;
        const char* zeile;
    } faelle[] = {
        {Laufabschnitt::Wurzel, -1, 12.3, -1, "Wurzel ..., 12 s"},
        {Laufabschnitt::Kontrolle, -1, 0.4, -1, "Kontrolle ..., 0 s"},
        {Laufabschnitt::Wurzel, 0.3, 10, -1, "Wurzel  30 %, 10 s"},
        {Laufabschnitt::Probe, 0.6, 15, 4, "Probe  60 %, 15 s, noch 4 s"},
        {Laufabschnitt::Text, 0.004, 16, 249, "Text   0 %, 16 s"},
        {Laufabschnitt::Text, 0.01, 20, 198, "Text   1 %, 20 s, noch 198 s"},
        {Laufabschnitt::Text, 0.25, 3600, 3600, "Text  25 %, 3600 s, noch 3600 s"},
        {Laufabschnitt::Text, 1, 30, 0, "Text 100 %, 30 s, noch 0 s"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(MirtaboCli::fortschrittszeile(f.abschnitt, f.anteil, f.sekunden, f.rest), f.zeile);
}

// The time left from the shares told: at the pace since the last share at or
// below half the latest (the part's start where none is), less the time
// since the latest; a part whose pace rises, as a root's does over its
// steps, is not held to the pace of its start.
TEST(Restzeit, TempoDerLetztenHaelfte) {
    struct Bericht {
        double anteil, sekunden;
    };
    const struct {
        const char* fall;
        std::vector<Bericht> berichte;
        double jetzt, rest;
    } faelle[] = {
        {"none told", {}, 1, -1},
        {"only 0", {{0, 1}}, 1, -1},
        {"even pace", {{0.1, 1}, {0.2, 2}, {0.5, 5}}, 5, 5},
        {"rising pace", {{0.01, 1}, {0.02, 1.5}, {0.04, 2}, {0.08, 2.4}}, 2.4, 9.2},
        {"from the start, less the time since", {{0.5, 10}}, 13, 7},
        {"overdue", {{0.5, 10}}, 30, 0},
        {"told twice", {{0.25, 1}, {0.5, 3}, {0.5, 3}}, 3, 4},
        {"the end", {{0.5, 1}, {1, 3}}, 3, 0},
    };
    for (const auto& f : faelle) {
        MirtaboCli::Restzeit r;
        for (const Bericht& b : f.berichte) r.bericht(b.anteil, b.sekunden);
        EXPECT_NEAR(r.sekunden(f.jetzt), f.rest, 1e-9) << f.fall;
    }
    // A thousand shares at an even pace, the reference carried along.
    MirtaboCli::Restzeit r;
    for (int i = 1; i <= 600; ++i) r.bericht(i / 1000.0, i);
    EXPECT_NEAR(r.sekunden(600), 400, 1e-6);
}

// The display on its own, on a pseudo-terminal: what it draws, and that it
// stays silent when the run ends before its delay.
class AnzeigeAmTerminal : public ::testing::Test {
protected:
    int leitung = -1, terminal = -1;
    void SetUp() override { ASSERT_EQ(openpty(&leitung, &terminal, nullptr, nullptr, nullptr), 0); }
    void TearDown() override {
        close(leitung);
        if (terminal >= 0) close(terminal);
    }
    std::string gelesen() {
        close(terminal);
        terminal = -1;
        std::string s;
        char puffer[4096];
        for (ssize_t n; (n = read(leitung, puffer, sizeof puffer)) > 0;)
            s.append(puffer, static_cast<std::size_t>(n));
        return s;
    }
};

TEST_F(AnzeigeAmTerminal, ZeileNenntAbschnittAnteilUndSekunden) {
    {
        MirtaboCli::Fortschrittsanzeige anzeige(terminal, std::chrono::milliseconds(0),
                                                std::chrono::milliseconds(5));
        anzeige.abschnitt(Mirtabo::Laufabschnitt::Probe);
        anzeige.anteil(0.5);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        anzeige.abschnitt(Mirtabo::Laufabschnitt::Kontrolle);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string s = gelesen();
    EXPECT_NE(s.find("\r\033[KProbe  50 %, 0 s, noch 0 s"), std::string::npos) << s;
    EXPECT_NE(s.find("\r\033[KKontrolle ..., 0 s"), std::string::npos) << s;
    EXPECT_TRUE(s.ends_with("0 s\r\033[K")) << s;
}

TEST_F(AnzeigeAmTerminal, NichtsWennDerLaufVorDerVerzoegerungEndet) {
    {
        MirtaboCli::Fortschrittsanzeige anzeige(terminal, std::chrono::seconds(60),
                                                std::chrono::milliseconds(5));
        anzeige.abschnitt(Mirtabo::Laufabschnitt::Text);
        anzeige.beenden();
        anzeige.beenden();
    }
    EXPECT_EQ(gelesen(), "");
}

}  // namespace

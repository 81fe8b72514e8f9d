// mirtabo-cli as a script meets it: the four lines on standard output, the
// seconds on standard error, the window's messages and the exit status.
#include "Prozess.hpp"

#include <gtest/gtest.h>

#include "Faelle.hpp"
#include "Maskierung.hpp"
#include "Orakel.hpp"
#include "Umgebung.hpp"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using CliTest::Aufruf;
using CliTest::aufrufMit;
using CliTest::cli;
using CliTest::Ergebnis;
using Umgebung::kMitAsan;

std::string vierZeilen(const std::string& wurzel, const std::string& kontrolle) {
    return "Wurzel=\n" + wurzel + "\nKontrolle=\n" + kontrolle + "\n";
}

// The label's text on a line of its own: digits, the separator, two digits,
// " sek.".
bool istLabel(const std::string& s, char trenner) {
    const std::string ende = " sek.\n";
    const auto ziffern = [&](std::size_t von, std::size_t bis) {
        for (std::size_t i = von; i < bis; ++i)
            if (s[i] < '0' || s[i] > '9') return false;
        return true;
    };
    if (s.size() < 4 + ende.size() || !s.ends_with(ende)) return false;
    const std::size_t punkt = s.size() - ende.size() - 3;
    return s[punkt] == trenner && ziffern(0, punkt) && ziffern(punkt + 1, punkt + 3);
}

TEST(MirtaboCli, SchreibtVierZeilenUndDieSekunden) {
    for (const Faelle::BekannterLauf& f : Faelle::kBekannteLaeufe) {
        const std::string radikand(f.radikand), nk(f.nachkommastellen);
        SCOPED_TRACE(radikand + " " + nk);
        const Ergebnis e = cli({radikand, nk});
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.aus, vierZeilen(std::string(f.wurzel), std::string(f.kontrolle)));
        EXPECT_TRUE(istLabel(e.fehler, '.')) << e.fehler;
    }
}

// The first two lines of the full run, wherever the option stands: the
// known runs, and long ones whose root line spans many pieces of text.
TEST(MirtaboCli, NurDieWurzelSindDieErstenZweiZeilenDesGanzenLaufs) {
    for (const Faelle::BekannterLauf& f : Faelle::kBekannteLaeufe) {
        const std::string radikand(f.radikand), nk(f.nachkommastellen);
        SCOPED_TRACE(radikand + " " + nk);
        const Ergebnis e = cli({"--root-only", radikand, nk});
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.aus, "Wurzel=\n" + std::string(f.wurzel) + "\n");
        EXPECT_TRUE(istLabel(e.fehler, '.')) << e.fehler;
    }
    for (const std::vector<std::string>& argumente :
         {std::vector<std::string>{"2", "3000000", "--root-only"},
          {"123456789012345678901234567890", "--root-only", "1234567", "--threads", "3"}}) {
        SCOPED_TRACE(argumente[0]);
        std::vector<std::string> ganz;
        std::copy_if(argumente.begin(), argumente.end(), std::back_inserter(ganz),
                     [](const std::string& a) { return a != "--root-only"; });
        const Ergebnis nurWurzel = cli(argumente), alle = cli(ganz);
        EXPECT_EQ(nurWurzel.status, 0);
        ASSERT_EQ(alle.status, 0);
        const std::size_t kontrolle = alle.aus.find("Kontrolle=\n");
        ASSERT_NE(kontrolle, std::string::npos);
        EXPECT_TRUE(nurWurzel.aus == alle.aus.substr(0, kontrolle)) << "not the full run's first two lines";
    }
}

// A German locale compiled for this test alone, so that it needs none installed.
class DeutscheLocale {
public:
    DeutscheLocale() {
        char muster[] = "/tmp/mirtabo-cli-locale-XXXXXX";
        if (mkdtemp(muster) == nullptr) return;
        verzeichnis_ = muster;
        Aufruf aufruf;
        aufruf.argumente = {"-i", "de_DE", "-f", "UTF-8", verzeichnis_ + "/" + kName};
        CliTest::starte("/usr/bin/localedef", aufruf);
    }
    ~DeutscheLocale() {
        if (!verzeichnis_.empty()) std::filesystem::remove_all(verzeichnis_);
    }
    DeutscheLocale(const DeutscheLocale&) = delete;
    DeutscheLocale& operator=(const DeutscheLocale&) = delete;

    bool vorhanden() const {
        return !verzeichnis_.empty() && std::filesystem::exists(verzeichnis_ + "/" + kName + "/LC_NUMERIC");
    }
    void fuer(Aufruf& aufruf) const {
        aufruf.locale = kName;
        aufruf.umgebung.push_back("LOCPATH=" + verzeichnis_);
    }

private:
    static constexpr const char* kName = "de_DE.UTF-8";
    std::string verzeichnis_;
};

// The locale is the one setlocale(LC_NUMERIC, "") takes, though the tool
// reads no files for a C locale of another character set.
TEST(MirtaboCli, SekundenMitDemDezimaltrennerDerLocale) {
    const DeutscheLocale deutsch;
    if (!deutsch.vorhanden()) GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
    const struct {
        const char* name;
        std::string lcAll, lcNumeric, lang;
        char trenner;
    } faelle[] = {
        {"LC_ALL", "de_DE.UTF-8", "", "C.UTF-8", ','},
        {"LC_ALL before LC_NUMERIC", "C.UTF-8", "de_DE.UTF-8", "", '.'},
        {"LC_NUMERIC before LANG", "", "de_DE.UTF-8", "C.UTF-8", ','},
        {"a C locale in LC_NUMERIC", "", "C.UTF-8", "de_DE.UTF-8", '.'},
        {"LANG alone", "", "", "de_DE.UTF-8", ','},
        {"none", "", "", "", '.'},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Aufruf aufruf = aufrufMit({"2", "5"});
        deutsch.fuer(aufruf);
        aufruf.locale = f.lcAll;
        aufruf.umgebung.push_back("LC_NUMERIC=" + f.lcNumeric);
        aufruf.umgebung.push_back("LANG=" + f.lang);
        const Ergebnis e = cli(aufruf);
        EXPECT_EQ(e.status, 0);
        EXPECT_TRUE(istLabel(e.fehler, f.trenner)) << e.fehler;
        EXPECT_EQ(e.aus, vierZeilen("1,41421", "1,9999899241")) << "the digits follow no locale";
    }
}

// The message as the window shows it, with what a terminal would act on
// escaped (that escaping has its own test below).
TEST(MirtaboCli, FehleingabeGibtDieMeldungDesFenstersUndStatusEins) {
    for (const Faelle::Fehleingabe& f : Faelle::kFehleingaben) {
        const std::string radikand(f.radikand), nk(f.nachkommastellen);
        SCOPED_TRACE(radikand + " " + nk);
        const Ergebnis e = cli({radikand, nk});
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.aus, "");
        EXPECT_EQ(e.fehler, MirtaboCli::maskiert(Faelle::meldung(f) + ".") + "\n");
    }
}

constexpr const char* kAufrufZeile =
    "Aufruf: mirtabo-cli RADIKAND NACHKOMMASTELLEN [--threads N] [--quiet] (mehr mit --help)\n";

// A wrong call gets the usage line and status 2, after what is wrong where
// that is more than the number of arguments. What looks like an option is
// one; "-", "-5" and "--5" are arguments.
TEST(MirtaboCli, FalscherAufrufGibtAufrufzeileUndStatusZwei) {
    const struct {
        std::vector<std::string> argumente;
        std::string meldung;
    } faelle[] = {
        {{}, ""},
        {{"2"}, ""},
        {{"2", "3", "4"}, ""},
        {{"--bogus", "2", "5"}, "Unbekannte Option '--bogus'\n"},
        {{"2", "5", "-h"}, "Unbekannte Option '-h'\n"},
        {{"--threads\e[31m", "2", "5"}, "Unbekannte Option '--threads\\e[31m'\n"},
        {{"2", "5", "--threads"}, "--threads braucht eine Zahl von 1 bis 1024.\n"},
        {{"2", "5", "--output"}, "--output braucht den Namen einer Datei.\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.argumente.empty() ? "none" : f.argumente[0]);
        const Ergebnis e = cli(f.argumente);
        EXPECT_EQ(e.status, 2);
        EXPECT_EQ(e.aus, "");
        EXPECT_EQ(e.fehler, f.meldung + kAufrufZeile);
    }
    for (const char* argument : {"-", "-5", "--5"}) {
        const Ergebnis e = cli({"2", argument});
        EXPECT_EQ(e.status, 1) << argument << " is the places, a wrong one";
    }
}

// --help and --version wherever they stand, --help before the other, and
// whatever is wrong with the rest.
TEST(MirtaboCli, HilfeAufDerStandardausgabe) {
    const std::vector<std::vector<std::string>> faelle = {{"--help"},
                                                          {"--help", "2"},
                                                          {"2", "3", "--help"},
                                                          {"--version", "--threads", "4", "--help", "x"},
                                                          {"2", "3", "--threads", "0", "--help"},
                                                          {"--bogus", "--help"},
                                                          {"--help", "--output="},
                                                          {"--help", "--threads"}};
    for (const auto& argumente : faelle) {
        SCOPED_TRACE(argumente.size());
        const Ergebnis e = cli(argumente);
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.fehler, "");
        for (const char* teil :
             {"Aufruf: mirtabo-cli RADIKAND NACHKOMMASTELLEN", "18446744073709551615",
              "Wurzel=", "Kontrolle=", "sek.", "@DATEI", "Standardeingabe", "Exit-Status", "--root-only"})
            EXPECT_NE(e.aus.find(teil), std::string::npos) << teil;
    }
}

TEST(MirtaboCli, VersionAusProject) {
    for (const std::vector<std::string>& argumente :
         {std::vector<std::string>{"--version"}, {"2", "--version", "3"}, {"--threads=x", "--version"}}) {
        const Ergebnis e = cli(argumente);
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.aus, "mirtabo-cli " MIRTABO_VERSION "\n");
        EXPECT_EQ(e.fehler, "");
    }
}

// Lost output is a failure: a full device, a closed descriptor, whether the
// bytes go at once (a large run) or only when the buffer is flushed.
TEST(MirtaboCli, MeldetNichtGeschriebeneAusgabe) {
    const struct {
        std::vector<std::string> argumente;
        const char *ziel, *grund;
    } faelle[] = {
        {{"2", "23"}, "/dev/full", "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
        {{"2", "100000"}, "/dev/full", "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
        {{"--help"}, "/dev/full", "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
        {{"2", "23"}, "-", "Ungültiger Dateideskriptor"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.argumente[0] + " to " + f.ziel);
        Aufruf aufruf = aufrufMit(f.argumente);
        aufruf.standardausgabe = f.ziel;
        const Ergebnis e = cli(aufruf);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.fehler, std::string("Die Ausgabe ließ sich nicht schreiben: ") + f.grund + ".\n");
    }
}

// Past 2^32 places under a limit; past 2^63, whose check line's places no
// longer fit in 64 bits, under none.
TEST(MirtaboCli, SpeichermangelIstEineMeldungKeinAbsturz) {
    const struct {
        const char* nk;
        std::size_t adressraum;
    } faelle[] = {
        {"4000000000", std::size_t{200} << 20},
        {"4294967296", std::size_t{200} << 20},
        {"10000000000", std::size_t{200} << 20},
        {"9223372036854775808", 0},
        {"18446744073709551615", 0},
    };
    for (const auto& [nk, adressraum] : faelle) {
        SCOPED_TRACE(nk);
        if (kMitAsan && adressraum != 0) continue;  // AddressSanitizer reserves more address space than that
        Aufruf aufruf = aufrufMit({"2", nk});
        aufruf.adressraum = adressraum;
        const Ergebnis e = cli(aufruf);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.aus, "");
        EXPECT_EQ(e.fehler, "Zu wenig Arbeitsspeicher.\n");
    }
}

// GMP's four lines as mirtabo-cli writes them.
std::string zeilenNachGmp(const std::string& radikand, unsigned long nk) {
    const auto z = Orakel::vierZeilen(radikand, nk);
    return vierZeilen(z[1], z[3]);
}

std::string zufallsZiffern(std::mt19937_64& zufall, std::size_t anzahl) {
    std::uniform_int_distribution<int> ziffer(0, 9);
    std::string s(anzahl, '0');
    for (char& c : s) c = static_cast<char>('0' + ziffer(zufall));
    s[0] = static_cast<char>('1' + ziffer(zufall) % 9);
    return s;
}

TEST(MirtaboCli, GrosseLaeufeWieGmp) {
    std::mt19937_64 zufall(20261230);
    const struct {
        std::size_t radikandStellen;
        unsigned long nk;
    } faelle[] = {{30, kMitAsan ? 5'000 : 100'000}, {1'000, 777}, {31, 12'345}};
    for (const auto& f : faelle) {
        const std::string radikand = zufallsZiffern(zufall, f.radikandStellen);
        SCOPED_TRACE(radikand.substr(0, 30) + "... (" + std::to_string(f.radikandStellen) + " digits) " +
                     std::to_string(f.nk));
        const Ergebnis e = cli({radikand, std::to_string(f.nk)});
        EXPECT_EQ(e.status, 0) << e.fehler;
        EXPECT_TRUE(e.aus == zeilenNachGmp(radikand, f.nk)) << "the lines differ from GMP's";
    }
}

// Files of one test, removed with it.
class Dateien {
public:
    Dateien() {
        char muster[] = "/tmp/mirtabo-cli-dateien-XXXXXX";
        if (mkdtemp(muster) != nullptr) verzeichnis_ = muster;
    }
    ~Dateien() {
        if (!verzeichnis_.empty()) std::filesystem::remove_all(verzeichnis_);
    }
    Dateien(const Dateien&) = delete;
    Dateien& operator=(const Dateien&) = delete;

    const std::string& verzeichnis() const { return verzeichnis_; }
    std::string datei(const std::string& name, const std::string& inhalt) const {
        const std::string pfad = verzeichnis_ + "/" + name;
        std::ofstream(pfad, std::ios::binary) << inhalt;
        return pfad;
    }

private:
    std::string verzeichnis_;
};

// A radicand far beyond what one argument can hold (128 KiB), read whole.
TEST(MirtaboCli, MillionenZiffernAusDateiOderStandardeingabe) {
    std::mt19937_64 zufall(11);
    const std::string radikand = zufallsZiffern(zufall, 1'000'000);
    const Dateien dateien;
    const std::string pfad = dateien.datei("radikand.txt", " \t" + radikand + "  \n");
    const std::string erwartet = zeilenNachGmp(radikand, 3);
    Aufruf ausEingabe = aufrufMit({"-", "3"});
    ausEingabe.eingabeVon = pfad;
    for (const Aufruf& aufruf : {aufrufMit({"@" + pfad, "3"}), ausEingabe}) {
        SCOPED_TRACE(aufruf.argumente[0]);
        const Ergebnis e = cli(aufruf);
        EXPECT_EQ(e.status, 0) << e.fehler;
        EXPECT_TRUE(istLabel(e.fehler, '.')) << e.fehler;
        EXPECT_TRUE(e.aus == erwartet) << "the lines differ from GMP's";
    }
}

// Into a file emptied for them, whose stretches a thread of the tool's own
// writes back as they come, the lines are the same as into one made anew.
TEST(MirtaboCli, InEineGeleerteDateiDieselbenZeilen) {
    const Dateien dateien;
    const std::string pfad = dateien.datei("alt.txt", "die Zeilen eines früheren Laufs\n");
    // Emptied later than made, on a clock of a few milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Aufruf aufruf = aufrufMit({"2", "3000000"});
    aufruf.standardausgabe = pfad;
    const Ergebnis e = cli(aufruf);
    EXPECT_EQ(e.status, 0) << e.fehler;
    std::ifstream datei(pfad, std::ios::binary);
    const std::string inDerDatei((std::istreambuf_iterator<char>(datei)), std::istreambuf_iterator<char>());
    const Ergebnis neu = cli({"2", "3000000"});
    EXPECT_EQ(inDerDatei.size(), 9'000'025u);
    EXPECT_TRUE(inDerDatei == neu.aus) << "the lines differ";
}

std::string inhalt(const std::string& pfad) {
    std::ifstream datei(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
}

// --output: the lines under the name only when they are whole, wherever the
// option stands, a file of that name from before replaced.
TEST(MirtaboCli, AusgabedateiMitDenZeilenUnterIhremNamen) {
    const Dateien dateien;
    const std::string pfad = dateien.datei("w.txt", "die Zeilen eines früheren Laufs\n");
    for (const std::vector<std::string>& argumente :
         {std::vector<std::string>{"--output", pfad, "2", "1000000"},
          {"2", "--output=" + pfad, "1000000", "--root-only"}}) {
        SCOPED_TRACE(argumente[1]);
        std::vector<std::string> ohne;
        for (const std::string& a : argumente)
            if (a != "--output" && a != pfad && a != "--output=" + pfad) ohne.push_back(a);
        const Ergebnis e = cli(argumente), aufDieAusgabe = cli(ohne);
        EXPECT_EQ(e.status, 0) << e.fehler;
        EXPECT_EQ(e.aus, "");
        EXPECT_TRUE(istLabel(e.fehler, '.')) << e.fehler;
        EXPECT_TRUE(inhalt(pfad) == aufDieAusgabe.aus) << "the lines differ";
        EXPECT_FALSE(std::filesystem::exists(pfad + ".teil"));
    }
}

// A run to a file that ends by an error leaves the name as it was and no
// FILE.teil: bad input, a memory limit, a full disk (a file-size limit, so
// that the writes fail past it), a result that fails its proof, a name that
// cannot be made or renamed.
TEST(MirtaboCli, AusgabedateiNachEinemFehlerWieZuvor) {
    const Dateien dateien;
    const std::string alt = "die Zeilen eines früheren Laufs\n";
    const std::string pfad = dateien.datei("w.txt", alt);
    const std::string verzeichnis = dateien.verzeichnis() + "/verzeichnis";
    std::filesystem::create_directories(verzeichnis + "/darin");
    std::filesystem::create_directories(verzeichnis + "/w.txt.teil");
    const struct {
        const char* name;
        std::vector<std::string> argumente;
        std::string meldung;
        int status;
        std::size_t adressraum, dateigroesse;
        std::string kippen;  // for the variant that corrupts a result
    } faelle[] = {
        {"bad input", {"2", "x"}, "'x' ist kein gültiger Integerwert.\n", 1, 0, 0, ""},
        {"too little memory",
         {"2", "1000000000"},
         "Zu wenig Arbeitsspeicher.\n",
         1,
         std::size_t{200} << 20,
         0,
         ""},
        {"a full disk",
         {"2", "1000000"},
         "Die Ausgabe ließ sich nicht schreiben: Die Datei ist zu groß.\n",
         1,
         0,
         100'000,
         ""},
        {"a failed proof",
         {"2", "1000"},
         "Interner Fehler: Die berechnete Wurzel hat ihre Probe nicht bestanden, das Ergebnis ist "
         "verworfen.\n",
         3,
         0,
         0,
         "kontrolle:0"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        if (kMitAsan && f.adressraum != 0)
            continue;  // AddressSanitizer reserves more address space than that
        Aufruf aufruf = aufrufMit(f.argumente);
        aufruf.argumente.insert(aufruf.argumente.end(), {"--output", pfad});
        aufruf.adressraum = f.adressraum;
        aufruf.dateigroesse = f.dateigroesse;
        if (!f.kippen.empty()) aufruf.umgebung = {"MIRTABO_KIPPEN=" + f.kippen};
        const Ergebnis e = cli(aufruf, f.kippen.empty() ? MIRTABO_CLI : MIRTABO_CLI_KIPPT);
        EXPECT_EQ(e.status, f.status);
        EXPECT_EQ(e.fehler, f.meldung);
        EXPECT_EQ(inhalt(pfad), alt);
        EXPECT_FALSE(std::filesystem::exists(pfad + ".teil"));
    }
    const struct {
        std::vector<std::string> argumente;
        std::string meldung;
    } namen[] = {
        {{"2", "5", "--output", dateien.verzeichnis() + "/fehlt/w.txt"},
         "Die Datei '" + dateien.verzeichnis() +
             "/fehlt/w.txt.teil' ließ sich nicht anlegen: Datei oder Verzeichnis nicht gefunden.\n"},
        {{"2", "5", "--output", verzeichnis},
         "Die Datei '" + verzeichnis + "' ließ sich nicht öffnen: Ist ein Verzeichnis.\n"},
        {{"2", "5", "--output="}, "--output: Der Name der Datei fehlt.\n"},
        {{"2", "5", "--output", verzeichnis + "/w.txt"},
         "Die Datei '" + verzeichnis + "/w.txt.teil' ließ sich nicht anlegen: Ist ein Verzeichnis.\n"},
    };
    for (const auto& f : namen) {
        SCOPED_TRACE(f.argumente.back());
        const Ergebnis e = cli(f.argumente);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.fehler, f.meldung);
        EXPECT_FALSE(std::filesystem::exists(verzeichnis + ".teil"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(verzeichnis + "/darin"));
}

// A name that is there and no regular file takes the lines itself: a rename
// over a pipe (or over /dev/null) would put a plain file in its place.
TEST(MirtaboCli, AusgabedateiDieKeineRegulaereDateiIstNimmtDieZeilenSelbst) {
    const Dateien dateien;
    const std::string rohr = dateien.verzeichnis() + "/rohr";
    ASSERT_EQ(mkfifo(rohr.c_str(), 0600), 0);
    // Held open for reading and writing, the pipe takes the few lines of the
    // run into its buffer without a reader waiting beside it.
    const int ende = open(rohr.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(ende, 0);
    const Ergebnis e = cli({"2", "1000", "--output", rohr});
    std::string gelesen;
    char puffer[4096];
    for (ssize_t n; (n = read(ende, puffer, sizeof puffer)) > 0;)
        gelesen.append(puffer, static_cast<std::size_t>(n));
    close(ende);
    EXPECT_EQ(e.status, 0) << e.fehler;
    EXPECT_EQ(gelesen, cli({"2", "1000"}).aus);
    EXPECT_TRUE(std::filesystem::is_fifo(rohr));
    EXPECT_FALSE(std::filesystem::exists(rohr + ".teil"));
}

// A name that is a symbolic link stands for what it leads to, as for the
// shell's `>`: a file there or not yet there is replaced by the lines, the
// link kept, and one of the process's descriptors takes them itself, where a
// rename would replace /proc's or /dev's link with a plain file.
TEST(MirtaboCli, AusgabedateiHinterEinemLinkIstDasZielDesLinks) {
    namespace fs = std::filesystem;
    const Dateien dateien;
    const std::string ordner = dateien.verzeichnis();
    const std::string zeilen = cli({"2", "1000"}).aus;
    const std::string ziel = dateien.datei("w.txt", "die Zeilen eines früheren Laufs\n");
    fs::create_directory(ordner + "/unten");
    fs::create_symlink("w.txt", ordner + "/zur-datei");
    fs::create_symlink("zur-datei", ordner + "/zum-link");
    fs::create_symlink("unten/neu.txt", ordner + "/zu-nichts");
    const struct {
        std::string link, ziel;
    } faelle[] = {
        {ordner + "/zur-datei", ziel},
        {ordner + "/zum-link", ziel},
        {ordner + "/zu-nichts", ordner + "/unten/neu.txt"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.link);
        fs::remove(ordner + "/unten/neu.txt");
        const Ergebnis e = cli({"2", "1000", "--output", f.link});
        EXPECT_EQ(e.status, 0) << e.fehler;
        EXPECT_TRUE(fs::is_symlink(f.link));
        EXPECT_TRUE(inhalt(f.ziel) == zeilen) << "the lines differ";
        EXPECT_FALSE(fs::exists(f.ziel + ".teil"));
        EXPECT_FALSE(fs::exists(f.link + ".teil"));
    }
    for (const std::string deskriptor : {"/proc/self/fd/1", "/dev/fd/1"}) {
        SCOPED_TRACE(deskriptor);
        const Ergebnis e = cli({"2", "1000", "--output", deskriptor});
        EXPECT_EQ(e.status, 0) << e.fehler;
        EXPECT_TRUE(e.aus == zeilen) << "the lines differ";
    }
    Aufruf geschlossen = aufrufMit({"2", "5", "--output", "/dev/fd/1"});
    geschlossen.standardausgabe = "-";
    const Ergebnis ohne = cli(geschlossen);
    EXPECT_EQ(ohne.status, 1);
    EXPECT_EQ(ohne.fehler, "Die Datei '/dev/fd/1' ließ sich nicht öffnen: Ungültiger Dateideskriptor.\n");
    fs::create_symlink("schleife", ordner + "/schleife");
    const Ergebnis schleife = cli({"2", "5", "--output", ordner + "/schleife"});
    EXPECT_EQ(schleife.status, 1);
    EXPECT_EQ(schleife.fehler,
              "Die Datei '" + ordner +
                  "/schleife' ließ sich nicht öffnen: Zu viele Ebenen aus symbolischen Links.\n");
    EXPECT_TRUE(fs::is_symlink(ordner + "/schleife"));
}

// A FILE.teil from before that is another name of a file, a symbolic or a
// hard link, is removed rather than emptied: the file it names keeps its
// bytes whether the run fails or succeeds.
TEST(MirtaboCli, AusgabedateiLeertKeineDateiHinterEinemAltenTeil) {
    namespace fs = std::filesystem;
    const Dateien dateien;
    const std::string fremd = "die Zeilen einer anderen Datei\n";
    const std::string andere = dateien.datei("andere.txt", fremd);
    const std::string pfad = dateien.verzeichnis() + "/w.txt";
    const std::string zeilen = cli({"2", "1000"}).aus;
    for (const bool hart : {false, true}) {
        SCOPED_TRACE(hart ? "a hard link" : "a symbolic link");
        for (const std::string nk : {"x", "1000"}) {
            fs::remove(pfad);
            if (hart)
                fs::create_hard_link(andere, pfad + ".teil");
            else
                fs::create_symlink(andere, pfad + ".teil");
            const Ergebnis e = cli({"2", nk, "--output", pfad});
            EXPECT_EQ(e.status, nk == "x" ? 1 : 0) << e.fehler;
            EXPECT_EQ(inhalt(andere), fremd);
            EXPECT_FALSE(fs::exists(fs::symlink_status(pfad + ".teil")));
            EXPECT_EQ(fs::exists(pfad), nk != "x");
            EXPECT_TRUE(nk == "x" || inhalt(pfad) == zeilen) << "the lines differ";
            fs::remove(pfad + ".teil");
        }
    }
}

// A second run to the same name while the first is under way refuses to
// start: the first one's FILE.teil is its own, and FILE gets its lines alone.
TEST(MirtaboCli, ZweiterLaufInDieselbeDateiBeginntNicht) {
    const Dateien dateien;
    const std::string pfad = dateien.verzeichnis() + "/w.txt";
    const std::string anfang = cli({"2", "100000", "--root-only"}).aus;
    Ergebnis erster;
    std::thread lauf([&] { erster = cli({"2", "100000000", "--threads", "1", "--output", pfad}); });
    while (!std::filesystem::exists(pfad + ".teil"))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Ergebnis zweiter = cli({"2", "1000", "--output", pfad});
    lauf.join();
    EXPECT_EQ(zweiter.status, 1);
    EXPECT_EQ(zweiter.fehler, "In die Datei '" + pfad + ".teil' schreibt gerade ein anderer Lauf.\n");
    EXPECT_EQ(erster.status, 0) << erster.fehler;
    EXPECT_EQ(std::filesystem::file_size(pfad), 3 * std::uintmax_t{100000000} + 25);
    EXPECT_TRUE(inhalt(pfad).compare(0, anfang.size() - 1, anfang, 0, anfang.size() - 1) == 0)
        << "the lines differ";
    EXPECT_FALSE(std::filesystem::exists(pfad + ".teil"));
}

// A signal in the middle of a long run removes FILE.teil and ends the
// process by that signal, the file from before untouched.
TEST(MirtaboCli, AusgabedateiNachEinemSignalWieZuvor) {
    const Dateien dateien;
    const std::string alt = "die Zeilen eines früheren Laufs\n";
    const std::string pfad = dateien.datei("w.txt", alt);
    for (const int signal :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ}) {
        SCOPED_TRACE(strsignal(signal));
        Aufruf aufruf = aufrufMit({"2", "100000000", "--threads", "1", "--output", pfad});
        aufruf.signalBeiDatei = pfad + ".teil";
        aufruf.signal = signal;
        const Ergebnis e = cli(aufruf);
        EXPECT_EQ(e.status, -signal) << e.fehler;
        EXPECT_EQ(inhalt(pfad), alt);
        EXPECT_FALSE(std::filesystem::exists(pfad + ".teil"));
    }
}

TEST(MirtaboCli, LiestEineZahlAusDateiUndNenntWasDaranFalschIst) {
    const Dateien dateien;
    const std::string zwei = vierZeilen("1,414", "1,999396");
    const struct {
        const char* name;
        std::string inhalt, aus, meldung;
    } faelle[] = {
        {"bare", "2", zwei, ""},
        {"blanks, tabs and a line break", "\t 2 \t\n", zwei, ""},
        {"CR LF", "2\r\n", zwei, ""},
        {"leading zeros", "0002\n", zwei, ""},
        {"two line breaks", "2\n\n", "", "'\\n' ist kein gültiger Integerwert.\n"},
        {"two numbers", "2 3\n", "", "' ' ist kein gültiger Integerwert.\n"},
        {"two lines", "2\n3\n", "", "'\\n' ist kein gültiger Integerwert.\n"},
        {"a letter", "12a4\n", "", "'a' ist kein gültiger Integerwert.\n"},
        {"a NUL",
         std::string("1\0"
                     "2",
                     3),
         "", "'\\x00' ist kein gültiger Integerwert.\n"},
        {"empty", "", "", "'' ist kein gültiger Integerwert.\n"},
        {"only a line break", "\n", "", "'' ist kein gültiger Integerwert.\n"},
        // A byte-order mark at the start is skipped, as text tools do; elsewhere it is a character.
        {"a byte-order mark", "\xEF\xBB\xBF 2\r\n", zwei, ""},
        {"only a byte-order mark", "\xEF\xBB\xBF", "", "'' ist kein gültiger Integerwert.\n"},
        {"a byte-order mark after a blank",
         " \xEF\xBB\xBF"
         "2",
         "", "'\\xef\\xbb\\xbf' ist kein gültiger Integerwert.\n"},
        // Read as it comes, the first wrong character ends the read.
        {"two letters", "12a4b\n", "", "'a' ist kein gültiger Integerwert.\n"},
        {"a tab between digits", "2 \t3", "", "'\\t' ist kein gültiger Integerwert.\n"},
        {"a CR alone", "2\r", "", "'\\r' ist kein gültiger Integerwert.\n"},
        {"a blank after the line break", "2\r\n ", "", "'\\n' ist kein gültiger Integerwert.\n"},
        {"a character of two bytes",
         "12\xC3\xA4"
         "4",
         "", "'\xC3\xA4' ist kein gültiger Integerwert.\n"},
        {"a character cut short", "12\xE2\x82", "", "'\\xe2' ist kein gültiger Integerwert.\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string pfad = dateien.datei("radikand.txt", f.inhalt);
        Aufruf ausEingabe = aufrufMit({"-", "3"});
        ausEingabe.eingabeVon = pfad;
        for (const Aufruf& aufruf : {aufrufMit({"@" + pfad, "3"}), ausEingabe}) {
            const Ergebnis e = cli(aufruf);
            EXPECT_EQ(e.status, f.meldung.empty() ? 0 : 1) << aufruf.argumente[0];
            EXPECT_EQ(e.aus, f.aus) << aufruf.argumente[0];
            EXPECT_TRUE(f.meldung.empty() ? istLabel(e.fehler, '.') : e.fehler == f.meldung)
                << aufruf.argumente[0] << ": " << e.fehler;
        }
    }
}

// A source without end ends at its first character that is no digit, long
// before memory would (the limit stops a read that went on).
TEST(MirtaboCli, QuelleOhneEndeEndetAmErstenFalschenZeichen) {
    Aufruf ausEingabe = aufrufMit({"-", "3"});
    ausEingabe.eingabeVon = "/dev/zero";
    for (Aufruf aufruf : {aufrufMit({"@/dev/zero", "3"}), ausEingabe}) {
        SCOPED_TRACE(aufruf.argumente[0]);
        if (!kMitAsan) aufruf.adressraum = std::size_t{256} << 20;
        const Ergebnis e = cli(aufruf);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.aus, "");
        EXPECT_EQ(e.fehler, "'\\x00' ist kein gültiger Integerwert.\n");
    }
}

// Root reads any file, whatever its mode: a directory is what no one can read.
TEST(MirtaboCli, UnlesbareDateiIstEineMeldungUndStatusEins) {
    const Dateien dateien;
    Aufruf ausVerzeichnis = aufrufMit({"-", "3"});
    ausVerzeichnis.eingabeVon = dateien.verzeichnis();
    const struct {
        Aufruf aufruf;
        std::string meldung;
    } faelle[] = {
        {aufrufMit({"@" + dateien.verzeichnis() + "/fehlt.txt", "3"}),
         "Die Datei '" + dateien.verzeichnis() +
             "/fehlt.txt' ließ sich nicht lesen: Datei oder Verzeichnis nicht gefunden.\n"},
        {aufrufMit({"@" + dateien.verzeichnis(), "3"}),
         "Die Datei '" + dateien.verzeichnis() + "' ließ sich nicht lesen: Ist ein Verzeichnis.\n"},
        {aufrufMit({"@", "3"}),
         "Die Datei '' ließ sich nicht lesen: Datei oder Verzeichnis nicht gefunden.\n"},
        {ausVerzeichnis, "Die Standardeingabe ließ sich nicht lesen: Ist ein Verzeichnis.\n"},
        // The name as it was given, its line break escaped.
        {aufrufMit({"@fehlt\n2", "3"}),
         "Die Datei 'fehlt\\n2' ließ sich nicht lesen: Datei oder Verzeichnis nicht gefunden.\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.aufruf.argumente[0]);
        const Ergebnis e = cli(f.aufruf);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.aus, "");
        EXPECT_EQ(e.fehler, f.meldung);
    }
}

// The system's reasons are German as the messages are, in any locale: the C
// library's text where a German locale and its translations are there (the
// locale is compiled for the test, LOCPATH naming it), else the program's own
// for the reasons a user meets, and the untranslated one for the rest.
TEST(MirtaboCli, GruendeDesSystemsAufDeutsch) {
    const DeutscheLocale deutsch;
    const Dateien ohneLocale;
    const bool mitKatalog = std::filesystem::exists("/usr/share/locale/de/LC_MESSAGES/libc.mo");
    const std::string lang(300, 'x');
    const std::string fehlt =
        "Die Datei 'fehlt' ließ sich nicht lesen: Datei oder Verzeichnis nicht gefunden.\n";
    const std::string zuLang = "Die Datei '" + lang + "' ließ sich nicht lesen: ";
    const struct {
        bool deutscheLocale;
        std::string argument, meldung;
    } faelle[] = {
        {false, "@fehlt", fehlt},
        {true, "@fehlt", fehlt},
        {false, "@" + lang, zuLang + "File name too long.\n"},
        {true, "@" + lang, zuLang + "Der Dateiname ist zu lang.\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.argument.substr(0, 10) + (f.deutscheLocale ? " with a German locale" : " without"));
        if (f.deutscheLocale && (!deutsch.vorhanden() || !mitKatalog)) {
            std::cerr << "skipped: no German locale compiled or no German texts of the C library\n";
            continue;
        }
        Aufruf aufruf = aufrufMit({f.argument, "3"});
        if (f.deutscheLocale)
            deutsch.fuer(aufruf);
        else
            aufruf.umgebung.push_back("LOCPATH=" + ohneLocale.verzeichnis());
        aufruf.locale = "C";
        const Ergebnis e = cli(aufruf);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.fehler, f.meldung);
    }
}

// What the message names comes back as given, but nothing in it reaches the
// terminal as a control: no new title, no colour, no fake lines.
TEST(MirtaboCli, MeldungenZeigenSteuerzeichenUndUngueltigeBytesMaskiert) {
    const struct {
        const char *radikand, *nk, *genannt;
    } faelle[] = {
        {"2", "\e]0;x\a\e[31m", "\\e]0;x\\a\\e[31m"},
        {"2", "7\nWurzel=\n1,4\r", "7\\nWurzel=\\n1,4\\r"},
        {"2", "\t\b\v\f\x01\x1f\x7f", "\\t\\b\\v\\f\\x01\\x1f\\x7f"},
        {"2", "a\\nb", "a\\\\nb"},
        // Valid UTF-8 stays, C1 controls, line separators and direction marks do not.
        {"2", "ä€😀", "ä€😀"},
        {"2",
         "\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"2", "\xe2\x80\xa8\xe2\x80\xae", "\\xe2\\x80\\xa8\\xe2\\x80\\xae"},
        // A byte-order mark inside the text, which a terminal shows as nothing.
        {"2", "1\xef\xbb\xbf", "1\\xef\\xbb\\xbf"},
        // Bytes of no well-formed sequence: stray, overlong, surrogate, cut short.
        {"2", "\xff\x80", "\\xff\\x80"},
        {"2", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
        {"2", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"2", "\xe2\x82", "\\xe2\\x82"},
        // The radicand's rightmost non-digit.
        {"12\x1b"
         "4",
         "3", "\\e"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.genannt);
        const Ergebnis e = cli({f.radikand, f.nk});
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.fehler, std::string("'") + f.genannt + "' ist kein gültiger Integerwert.\n");
    }
}

}  // namespace

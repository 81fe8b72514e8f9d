// mirtabo-cli --scratch ORDNER: a run told too little memory (the variant
// mirtabo-cli-knapp) keeps its numbers in files of ORDNER and gives the
// digits of the run in memory; a folder that cannot take them is refused
// at once, a disk too small before the run, a disk that fills during it
// ends it with a message, and neither leaves anything in ORDNER.
#include "Prozess.hpp"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace {

using CliTest::Aufruf;
using CliTest::aufrufMit;
using CliTest::cli;
using CliTest::Ergebnis;
namespace fs = std::filesystem;

// Far less than any of these runs needs.
const std::string kKnapp = "MIRTABO_SPEICHER=1000";

// A folder of its own, empty, removed with what is in it.
class Ordner : public ::testing::Test {
protected:
    fs::path ordner;
    void SetUp() override {
        std::string vorlage = ::testing::TempDir() + "auslagerungXXXXXX";
        ASSERT_NE(mkdtemp(vorlage.data()), nullptr);
        ordner = vorlage;
    }
    void TearDown() override {
        if (eingehaengt_) {
            // The files of a process that just ended may still be let go of.
            for (int i = 0; i < 100 && umount(ordner.c_str()) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        fs::remove_all(ordner);
    }
    // A tmpfs of `optionen` on the folder; the test is skipped where the
    // process may not mount one.
    bool einhaengen(const std::string& optionen) {
        if (mount("tmpfs", ordner.c_str(), "tmpfs", 0, optionen.c_str()) != 0) return false;
        eingehaengt_ = true;
        return true;
    }
    // Whether the folder is empty and its file system has every block free
    // again, which takes the system a moment after the process ends.
    bool leerUndFrei() const {
        if (!fs::is_empty(ordner)) return false;
        for (int i = 0; i < 100; ++i) {
            struct statvfs platz {};
            if (statvfs(ordner.c_str(), &platz) == 0 && platz.f_bfree == platz.f_blocks) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    Ergebnis knapp(std::vector<std::string> argumente, std::vector<std::string> umgebung = {kKnapp}) const {
        Aufruf a = aufrufMit(std::move(argumente));
        a.umgebung = std::move(umgebung);
        return cli(a, MIRTABO_CLI_KNAPP);
    }

private:
    bool eingehaengt_ = false;
};

using MirtaboCliAuslagerung = Ordner;

TEST_F(MirtaboCliAuslagerung, LaufAufDerPlatteGibtDieZiffernDesLaufsImSpeicher) {
    const std::vector<std::vector<std::string>> faelle = {
        {"2", "3000000"},
        {"2", "3000000", "--root-only", "--threads", "1"},
        {"12345678901234567890123456789", "1000000", "--threads", "3"},
    };
    for (const auto& argumente : faelle) {
        SCOPED_TRACE(argumente[0] + " " + argumente[1] + (argumente.size() > 2 ? " " + argumente[2] : ""));
        const Ergebnis imSpeicher = cli(argumente);
        ASSERT_EQ(imSpeicher.status, 0) << imSpeicher.fehler;
        const Ergebnis ohne = knapp(argumente);
        EXPECT_EQ(ohne.status, 1);
        EXPECT_EQ(ohne.fehler, "Zu wenig Arbeitsspeicher.\n");
        EXPECT_EQ(ohne.aus, "");
        auto mitOrdner = argumente;
        mitOrdner.insert(mitOrdner.end(), {"--scratch", ordner.string()});
        const Ergebnis aufPlatte = knapp(mitOrdner);
        EXPECT_EQ(aufPlatte.status, 0) << aufPlatte.fehler;
        EXPECT_TRUE(aufPlatte.aus == imSpeicher.aus);
        EXPECT_TRUE(fs::is_empty(ordner));
    }
}

TEST_F(MirtaboCliAuslagerung, OrdnerDerNichtTaugtIstMeldungVorDemLauf) {
    const std::string datei = (ordner / "datei").string(), fehlt = (ordner / "fehlt").string();
    std::ofstream(datei) << "x";
    const struct {
        std::vector<std::string> argumente;
        int status;
        std::string meldung;
    } faelle[] = {
        {{"--scratch", fehlt},
         1,
         "--scratch: Der Ordner '" + fehlt +
             "' ließ sich nicht öffnen: Datei oder Verzeichnis nicht gefunden.\n"},
        {{"--scratch=" + datei},
         1,
         "--scratch: Der Ordner '" + datei + "' ließ sich nicht öffnen: Ist kein Verzeichnis.\n"},
        {{"--scratch", "/proc"},
         1,
         "--scratch: Das Dateisystem des Ordners '/proc' legt keine unbenannten Dateien an (O_TMPFILE); "
         "ext4, XFS, Btrfs und tmpfs können es.\n"},
        {{"--scratch="}, 1, "--scratch: Der Name des Ordners fehlt.\n"},
        {{"--scratch"},
         2,
         "--scratch braucht den Namen eines Ordners.\n"
         "Aufruf: mirtabo-cli RADIKAND NACHKOMMASTELLEN [--threads N] [--quiet] (mehr mit --help)\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.argumente[0]);
        auto argumente = std::vector<std::string>{"2", "5"};
        argumente.insert(argumente.end(), f.argumente.begin(), f.argumente.end());
        const Ergebnis e = cli(argumente);
        EXPECT_EQ(e.status, f.status);
        EXPECT_EQ(e.fehler, f.meldung);
        EXPECT_EQ(e.aus, "");
    }
}

TEST_F(MirtaboCliAuslagerung, OrdnerOhneSchreibrechtIstMeldungVorDemLauf) {
    // Root writes where the mode forbids it: a file system mounted read-only
    // forbids it to everyone.
    if (geteuid() == 0 && !einhaengen("ro,size=1M")) GTEST_SKIP() << "no tmpfs can be mounted here";
    if (geteuid() != 0) fs::permissions(ordner, fs::perms::owner_read | fs::perms::owner_exec);
    const Ergebnis e = cli({"2", "5", "--scratch", ordner.string()});
    if (geteuid() != 0) fs::permissions(ordner, fs::perms::owner_all);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.fehler, "--scratch: In den Ordner '" + ordner.string() + "' lässt sich nicht schreiben: " +
                            (geteuid() == 0 ? "Das Dateisystem ist nur lesbar" : "Keine Berechtigung") +
                            ".\n");
    EXPECT_EQ(e.aus, "");
}

// A disk too small before the run, and one that fills after the run looked
// (the variant told it more space than there is): a message, status 1, no
// digit, and neither the output file nor its part, nor anything in ORDNER.
TEST_F(MirtaboCliAuslagerung, PlatteZuKleinOderVollIstMeldungOhneErgebnis) {
    if (!einhaengen("size=1M")) GTEST_SKIP() << "no tmpfs can be mounted here";
    const fs::path ausgabe = fs::path(::testing::TempDir()) / ("wurzel-" + std::to_string(getpid()));
    const struct {
        std::string umgebung, meldung;
    } faelle[] = {
        {"MIRTABO_PLATTE=1", "Zu wenig Platz zum Auslagern: Der Lauf braucht dort 7 MB, frei sind 0 MB.\n"},
        {"", "Zu wenig Platz zum Auslagern: Der Lauf braucht dort 7 MB, frei sind 1 MB.\n"},
        {"MIRTABO_PLATTE=1000000000000",
         "Das Auslagern auf die Platte ist gescheitert: Auf dem Gerät ist kein Speicherplatz mehr "
         "verfügbar.\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.umgebung);
        std::vector<std::string> umgebung{kKnapp};
        if (!f.umgebung.empty()) umgebung.push_back(f.umgebung);
        const Ergebnis e =
            knapp({"2", "3000000", "--scratch", ordner.string(), "--output", ausgabe.string()}, umgebung);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.fehler, f.meldung);
        EXPECT_EQ(e.aus, "");
        EXPECT_FALSE(fs::exists(ausgabe));
        EXPECT_FALSE(fs::exists(ausgabe.string() + ".teil"));
        EXPECT_TRUE(leerUndFrei());
    }
}

// The room of lines of 256 MiB and more is taken before the run: a disk
// that cannot hold them is a message before the first digit, and the file of
// a run before stays as it was. On the disk of --scratch, what the lines
// took is not there for the blocks, so that their check refuses a run whose
// lines would fill it later.
TEST_F(MirtaboCliAuslagerung, AusgabeOhnePlatzIstMeldungVorDemLauf) {
    if (!einhaengen("size=700M")) GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string ausgabe = (ordner / "w.txt").string(), alt = "die Zeilen eines früheren Laufs\n";
    const struct {
        std::vector<std::string> argumente;
        std::vector<std::string> umgebung;
        std::string meldung;
    } faelle[] = {
        {{"2", "300000000"},
         {},
         "Zu wenig Platz für die Datei '" + ausgabe +
             "': Die Zeilen brauchen mindestens 901 MB, frei sind 733 MB.\n"},
        {{"2", "200000000", "--scratch", ordner.string()},
         {kKnapp},
         "Zu wenig Platz zum Auslagern: Der Lauf braucht dort 314 MB, frei sind 133 MB.\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.argumente[1]);
        std::ofstream(ausgabe) << alt;
        auto argumente = f.argumente;
        argumente.insert(argumente.end(), {"--output", ausgabe});
        const Ergebnis e = knapp(argumente, f.umgebung);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.fehler, f.meldung);
        std::ifstream lesen(ausgabe);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lesen), {}), alt);
        EXPECT_FALSE(fs::exists(ausgabe + ".teil"));
    }
}

TEST_F(MirtaboCliAuslagerung, SignalMittenImLaufLaesstNichtsImOrdner) {
    if (!einhaengen("size=64M")) GTEST_SKIP() << "no tmpfs can be mounted here";
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        Aufruf a = aufrufMit({"2", "3000000", "--scratch", ordner.string()});
        a.umgebung = {kKnapp};
        a.signalBeiAbbildung = ordner.string() + "/";
        a.signal = signal;
        const Ergebnis e = cli(a, MIRTABO_CLI_KNAPP);
        EXPECT_EQ(e.status, -signal) << e.fehler;
        EXPECT_TRUE(leerUndFrei());
    }
}

// A page that the disk fails to read raises SIGBUS: here the file of the
// first block on disk, reached through /proc, loses its pages as soon as the
// child maps it, and the child meets the hole at its next access to it.
TEST_F(MirtaboCliAuslagerung, SeiteDieDiePlatteNichtLiefertIstMeldungOhneErgebnis) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may open another process's mapped files";
    const fs::path ausgabe = fs::path(::testing::TempDir()) / ("wurzel-" + std::to_string(getpid()));
    Aufruf a = aufrufMit({"2", "3000000", "--scratch", ordner.string(), "--output", ausgabe.string()});
    a.umgebung = {kKnapp};
    a.signalBeiAbbildung = ordner.string() + "/";
    // Every file of the folder that the run maps is cut to nothing as it is
    // seen, until the run ends: a block that goes back unread would not fault.
    a.beiAbbildung = [&](int pid) {
        std::set<std::string> gekuerzt;
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (bool laeuft = true; laeuft && std::chrono::steady_clock::now() < ende;) {
            std::ifstream abbildungen("/proc/" + std::to_string(pid) + "/maps");
            laeuft = false;  // a process that has ended maps nothing
            for (std::string zeile; std::getline(abbildungen, zeile);) {
                laeuft = true;
                if (zeile.find(a.signalBeiAbbildung) == std::string::npos) continue;
                const std::string bereich = zeile.substr(0, zeile.find(' '));
                if (!gekuerzt.insert(bereich).second) continue;
                const int fd =
                    open(("/proc/" + std::to_string(pid) + "/map_files/" + bereich).c_str(), O_RDWR);
                if (fd < 0) continue;  // unmapped since the line was read
                EXPECT_EQ(ftruncate(fd, 0), 0);
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const Ergebnis e = cli(a, MIRTABO_CLI_KNAPP);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.fehler,
              "Die Dateien in '" + ordner.string() +
                  "' (--scratch) ließen sich nicht lesen oder schreiben, der Lauf ist abgebrochen.\n");
    EXPECT_FALSE(fs::exists(ausgabe));
    EXPECT_FALSE(fs::exists(ausgabe.string() + ".teil"));
    EXPECT_TRUE(fs::is_empty(ordner));
}

}  // namespace

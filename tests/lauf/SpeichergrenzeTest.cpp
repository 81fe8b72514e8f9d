// The memory a process may still take: control groups of both versions read
// from a tree of files such as /proc and /sys show them, the memory the
// system has available, and the run refused before it starts when it cannot
// fit.
#include "Speichergrenze.hpp"
#include "Wurzellauf.hpp"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "Umgebung.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace {

constexpr std::uint64_t kUnbegrenzt = std::numeric_limits<std::uint64_t>::max();

class Dateibaum : public ::testing::Test {
protected:
    std::filesystem::path wurzel;

    void SetUp() override {
        wurzel = std::filesystem::temp_directory_path() /
                 ("mirtabo-speicher-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(wurzel);
    }
    void TearDown() override { std::filesystem::remove_all(wurzel); }

    void datei(const std::string& pfad, const std::string& inhalt) {
        const std::filesystem::path p = wurzel / pfad;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << inhalt;
    }
    std::uint64_t cgroups() { return Mirtabo::speicherFreiLautCgroups(wurzel.string()); }
};

constexpr const char* kMountsV2 =
    "24 1 0:22 / /sys/fs/cgroup rw,nosuid shared:9 - cgroup2 cgroup2 rw,nsdelegate\n";
constexpr const char* kMountsV1 =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "41 36 0:37 / /sys/fs/cgroup/devices rw,relatime - cgroup cgroup rw,devices\n";

TEST_F(Dateibaum, CgroupVersionZweiDieEngsteGrenzeBisZurWurzel) {
    datei("proc/self/mountinfo", kMountsV2);
    datei("proc/self/cgroup", "0::/dienste/lauf\n");
    datei("sys/fs/cgroup/dienste/lauf/memory.max", "max\n");
    datei("sys/fs/cgroup/dienste/lauf/memory.current", "1000\n");
    datei("sys/fs/cgroup/dienste/memory.max", "500000\n");
    datei("sys/fs/cgroup/dienste/memory.current", "200000\n");
    EXPECT_EQ(cgroups(), 300000u);
    datei("sys/fs/cgroup/dienste/lauf/memory.max", "250000\n");
    EXPECT_EQ(cgroups(), 249000u);
    // Above its limit a group leaves nothing.
    datei("sys/fs/cgroup/dienste/lauf/memory.current", "260000\n");
    EXPECT_EQ(cgroups(), 0u);
}

TEST_F(Dateibaum, CgroupVersionEinsNurDieSpeicherhierarchie) {
    datei("proc/self/mountinfo", kMountsV1);
    datei("proc/self/cgroup", "5:devices:/a\n4:memory:/prozesse/p1\n0::/\n");
    datei("sys/fs/cgroup/memory/prozesse/p1/memory.limit_in_bytes", "9223372036854771712\n");
    datei("sys/fs/cgroup/memory/prozesse/p1/memory.usage_in_bytes", "82980864\n");
    datei("sys/fs/cgroup/memory/prozesse/memory.limit_in_bytes", "9223372036854771712\n");
    datei("sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");
    EXPECT_EQ(cgroups(), kUnbegrenzt) << "the largest page multiple means no limit";
    datei("sys/fs/cgroup/memory/prozesse/memory.limit_in_bytes", "1073741824\n");
    datei("sys/fs/cgroup/memory/prozesse/memory.usage_in_bytes", "73741824\n");
    EXPECT_EQ(cgroups(), 1000000000u);
    datei("sys/fs/cgroup/devices/a/memory.limit_in_bytes", "5\n");
    EXPECT_EQ(cgroups(), 1000000000u) << "no memory controller there";
}

TEST_F(Dateibaum, GruppeAlsWurzelDesEinhaengepunktsUndFehlendeDateienOhneGrenze) {
    // A container sees its own group as the root of the mount.
    datei("proc/self/mountinfo", "30 25 0:26 /kiste /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n");
    datei("proc/self/cgroup", "0::/kiste\n");
    datei("sys/fs/cgroup/memory.max", "4096\n");
    datei("sys/fs/cgroup/memory.current", "1024\n");
    EXPECT_EQ(cgroups(), 3072u);
    std::filesystem::remove_all(wurzel / "sys");
    EXPECT_EQ(cgroups(), kUnbegrenzt);
    std::filesystem::remove_all(wurzel);
    EXPECT_EQ(cgroups(), kUnbegrenzt);
}

// The mount's root is a prefix of the group's path only up to a '/': a group
// /kistenstapel does not lie in the root /kiste.
TEST_F(Dateibaum, WurzelDesEinhaengepunktsNurBisZumSchraegstrich) {
    struct Fall {
        const char* label;
        const char* gruppe;
        const char* ordner;  // below sys/fs/cgroup, where the group's own limit lies
        std::uint64_t frei;
    };
    for (const Fall& f : {Fall{"the mount's root itself", "/kiste", "", 3072},
                          Fall{"a group below the mount's root", "/kiste/lauf", "lauf/", 2000},
                          Fall{"a sibling sharing the root's name as a prefix", "/kistenstapel/lauf",
                               "kistenstapel/lauf/", 1000}}) {
        SCOPED_TRACE(f.label);
        std::filesystem::remove_all(wurzel);
        datei("proc/self/mountinfo", "30 25 0:26 /kiste /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n");
        datei("proc/self/cgroup", std::string("0::") + f.gruppe + "\n");
        datei("sys/fs/cgroup/memory.max", "4096\n");
        datei("sys/fs/cgroup/memory.current", "1024\n");
        if (*f.ordner != '\0') {
            datei(std::string("sys/fs/cgroup/") + f.ordner + "memory.max",
                  std::to_string(f.frei + 48) + "\n");
            datei(std::string("sys/fs/cgroup/") + f.ordner + "memory.current", "48\n");
        }
        EXPECT_EQ(cgroups(), f.frei);
    }
}

TEST_F(Dateibaum, VerfuegbarerSpeicherMitFreiemSwap) {
    datei("proc/meminfo",
          "MemTotal:       24678072 kB\nMemFree:         1000000 kB\nMemAvailable:   23315656 kB\n"
          "SwapTotal:       2000000 kB\nSwapFree:        1500000 kB\n");
    EXPECT_EQ(Mirtabo::speicherFreiLautMeminfo(wurzel.string()), (23315656ull + 1500000ull) * 1024);
    datei("proc/meminfo", "MemTotal:       24678072 kB\n");
    EXPECT_EQ(Mirtabo::speicherFreiLautMeminfo(wurzel.string()), kUnbegrenzt);
}

TEST(Speichergrenze, DemProzessBleibtEtwas) {
    const Mirtabo::FreierSpeicher frei = Mirtabo::speicherFrei();
    EXPECT_GT(frei.adressraum, std::uint64_t{1} << 20);
    EXPECT_GT(frei.speicher, std::uint64_t{1} << 20);
}

// The estimate grows with the places all the way to 2^64 - 1, where the
// figures of the root, of 2 NK and of the lines pass 64 bits: they stay at
// 2^64 - 1 rather than wrap around to a small need that a run would be let
// through with, and so does the module's own figure for the root's digits.
TEST(Speichergrenze, SchaetzungWaechstBisZweiHoch64UndBleibtDort) {
    std::vector<std::uint64_t> stellen = {0, 1, 2};
    for (int k = 2; k < 64; ++k) {
        const std::uint64_t p = std::uint64_t{1} << k;
        stellen.insert(stellen.end(), {p - 1, p, p + 1});
    }
    stellen.insert(stellen.end(), {kUnbegrenzt - 9, kUnbegrenzt - 8, kUnbegrenzt - 1, kUnbegrenzt});
    std::uint64_t isqrtVorher = 0;
    for (const std::uint64_t n : stellen) {
        const std::uint64_t isqrt = LangZahlRechnen::FeldISqrtRemBytes(n);
        EXPECT_GE(isqrt, isqrtVorher) << "the root of " << n << " digits";
        isqrtVorher = isqrt;
    }
    EXPECT_EQ(isqrtVorher, kUnbegrenzt);
    for (const bool zeilen : {false, true}) {
        Mirtabo::Speicherbedarf vorher{0, 0};
        for (const std::uint64_t nk : stellen) {
            SCOPED_TRACE(std::to_string(nk) + (zeilen ? " places, the lines held" : " places"));
            const Mirtabo::Speicherbedarf b = Mirtabo::speicherbedarf(1, nk, zeilen);
            EXPECT_GE(b.geschrieben, vorher.geschrieben);
            EXPECT_GE(b.adressraum, vorher.adressraum);
            vorher = b;
        }
        EXPECT_EQ(vorher.geschrieben, kUnbegrenzt);
        EXPECT_EQ(vorher.adressraum, kUnbegrenzt);
        EXPECT_EQ(Mirtabo::speicherbedarf(kUnbegrenzt, 0, zeilen).adressraum, kUnbegrenzt);
    }
    EXPECT_GT(Mirtabo::speicherbedarf(1, (std::uint64_t{1} << 32) + 1, false).geschrieben,
              2 * 4 * ((std::uint64_t{1} << 32) / 9))
        << "the root of 2^32 places alone takes 1.9 GB, its remainder as much";
}

class Begleiter : public Mirtabo::Laufbegleiter {
public:
    bool begonnen = false;
    void rechnungBeginnt() override { begonnen = true; }
};

// A value of /proc/self/status in bytes.
std::uint64_t status(std::string_view name) {
    std::ifstream datei("/proc/self/status");
    for (std::string zeile; std::getline(datei, zeile);)
        if (zeile.starts_with(name) && zeile[name.size()] == ':')
            return std::stoull(zeile.substr(name.size() + 1)) * 1024;
    return 0;
}

std::uint64_t adressraumBedarf(std::uint64_t nachkommastellen) {
    return Mirtabo::speicherbedarf(1, nachkommastellen, false).adressraum;
}

// What a limit leaves to a run beyond what is mapped, from its estimate.
using Grenze = std::uint64_t (*)(std::uint64_t schaetzung);

// Exit status 0: refused with the memory error before the clock started;
// 1: the run wrote its lines; 2: anything else. sqrt(2) to the places on
// `faeden` threads, under a limit of the address space mapped now and what
// `grenze` leaves.
[[noreturn]] void laufUnterGrenze(const char* nachkommastellen, unsigned faeden, Grenze grenze) {
    LangZahlRechnen::setzeFaeden(faeden);
    const std::uint64_t bis = status("VmSize") + grenze(adressraumBedarf(std::stoull(nachkommastellen)));
    const rlimit r{bis, bis};
    setrlimit(RLIMIT_AS, &r);
    Begleiter begleiter;
    try {
        const Mirtabo::Wurzelergebnis e = Mirtabo::wurzelRechnung("2", nachkommastellen, begleiter);
        Mirtabo::zeilenSchreiben(
            e, [](std::string_view) {}, begleiter);
        std::exit(1);
    } catch (const LangZahlRechnen::Fehler& e) {
        std::exit(e.art() == LangZahlRechnen::Fehler::Art::Speicher && !begleiter.begonnen ? 0 : 2);
    }
}

// Just short of its estimate a run is refused before it starts, and with half
// as much again it completes: the estimate is close, on one thread and on
// many, whose stacks are not needed: at 10^7 places half the estimate again
// leaves no room for 15 stacks of 8 MiB, and the run goes on with those that
// fit. A billion places need gigabytes.
TEST(Speichergrenze, ZuGrosserLaufScheitertVorSeinemBeginn) {
    if (Umgebung::kMitAsan) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    if (Umgebung::kEmuliert) GTEST_SKIP() << "qemu-user ignores a program's own limit of its address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Grenze knapp = [](std::uint64_t s) { return s - (std::uint64_t{1} << 20); };
    const Grenze reichlich = [](std::uint64_t s) { return s * 3 / 2; };
    const Grenze vierhundertMiB = [](std::uint64_t) { return std::uint64_t{400} << 20; };
    const struct {
        const char* nachkommastellen;
        unsigned faeden;
        Grenze grenze;
        int status;
    } faelle[] = {
        {"1000000000", 1, vierhundertMiB, 0}, {"10000000", 1, knapp, 0},      {"10000000", 1, reichlich, 1},
        {"10000000", 16, knapp, 0},           {"10000000", 16, reichlich, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.nachkommastellen) + " places on " + std::to_string(f.faeden) + " threads");
        EXPECT_EXIT(laufUnterGrenze(f.nachkommastellen, f.faeden, f.grenze),
                    ::testing::ExitedWithCode(f.status), "");
    }
}

// The lines of the radicand to the places, written nowhere.
void laufOhneZiel(const std::string& radikand, const char* nachkommastellen, bool zeilen,
                  Mirtabo::Laufbegleiter& begleiter) {
    if (zeilen) {
        Mirtabo::wurzelLauf(radikand, nachkommastellen, begleiter);
    } else {
        const Mirtabo::Wurzelergebnis e = Mirtabo::wurzelRechnung(radikand, nachkommastellen, begleiter);
        Mirtabo::zeilenSchreiben(
            e, [](std::string_view) {}, begleiter);
    }
}

// The process's peaks when the root is done.
class NachDerWurzel : public Mirtabo::Laufbegleiter {
public:
    std::uint64_t vmPeak = 0, vmHwm = 0;
    void abschnitt(Mirtabo::Laufabschnitt a) noexcept override {
        if (a != Mirtabo::Laufabschnitt::Kontrolle) return;
        vmPeak = status("VmPeak");
        vmHwm = status("VmHWM");
    }
};

// Runs in a fresh process on `faeden` threads, after a run of
// `vorher` places when given, and exits with 0 when the run's peak, less what the process
// held before it, is no less than the estimate, written and mapped, else
// with 1, printing both. The peak is the root's, which the estimate counts
// exactly where its kernels' blocks fit in the range reserved, or, with the
// lines held as text, the whole run's. The address space's peak is the
// process's, which only weakens the test after an earlier run; the written
// one starts anew.
[[noreturn]] void bedarfGemessen(const std::string& radikand, const char* nachkommastellen, bool zeilen,
                                 const char* vorher, unsigned faeden) {
    LangZahlRechnen::setzeFaeden(faeden);
    if (vorher != nullptr) {
        Mirtabo::Laufbegleiter begleiter;
        laufOhneZiel(radikand, vorher, zeilen, begleiter);
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    const std::uint64_t vmVorher = status("VmSize"), rssVorher = status("VmRSS");
    const bool null = radikand.find_first_not_of('0') == std::string::npos;
    const Mirtabo::Speicherbedarf schaetzung =
        Mirtabo::speicherbedarf(null ? 0 : radikand.size(), std::stoull(nachkommastellen), zeilen);
    NachDerWurzel wurzel;
    laufOhneZiel(radikand, nachkommastellen, zeilen, wurzel);
    const std::uint64_t adressraum = (zeilen ? status("VmPeak") : wurzel.vmPeak) - vmVorher,
                        geschrieben = (zeilen ? status("VmHWM") : wurzel.vmHwm) - rssVorher;
    std::fprintf(stderr, "geschätzt %llu und %llu, gemessen %llu und %llu Bytes (geschrieben, Adressraum)\n",
                 static_cast<unsigned long long>(schaetzung.geschrieben),
                 static_cast<unsigned long long>(schaetzung.adressraum),
                 static_cast<unsigned long long>(geschrieben), static_cast<unsigned long long>(adressraum));
    std::exit(schaetzung.geschrieben <= geschrieben && schaetzung.adressraum <= adressraum ? 0 : 1);
}

// The estimate errs on the side of trying for every kind of radicand: one
// whose root's steps hold long values, a square, whose steps hold short
// ones, a long radicand, a long square to no places, 0, whose root takes
// nothing but its lines, the lines held as text, and a run that finds the
// blocks and tables of one before it; on many threads, and after a run that
// started them.
TEST(Speichergrenze, SchaetzungLiegtUnterDemGemessenenBedarf) {
    if (Umgebung::kMitAsan) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    if (Umgebung::kEmuliert) GTEST_SKIP() << "under qemu-user /proc/self/status describes the emulator";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        std::string radikand;
        const char* nachkommastellen;
        bool zeilen;
        const char* vorher;
        unsigned faeden;
    } faelle[] = {
        {"sqrt(2)", "2", "10000000", false, nullptr, 1},
        {"a square", "4", "10000000", false, nullptr, 1},
        {"the 30-digit radicand", "123456789012345678901234567890", "1000000", false, nullptr, 1},
        {"a long radicand", std::string(300'000, '7'), "100000", false, nullptr, 1},
        {"a long square to no places", "1" + std::string(2'000'000, '0'), "0", false, nullptr, 1},
        {"0", "0", "10000000", false, nullptr, 1},
        {"0 with the lines as text", "0", "999999", true, nullptr, 1},
        {"the lines as text", "2", "999999", true, nullptr, 1},
        {"after a run as long", "4", "10000000", false, "10000000", 1},
        {"sqrt(2) on 16 threads", "2", "10000000", false, nullptr, 16},
        {"after a run as long on 16 threads", "2", "10000000", false, "10000000", 16},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EXIT(bedarfGemessen(f.radikand, f.nachkommastellen, f.zeilen, f.vorher, f.faeden),
                    ::testing::ExitedWithCode(0), "");
    }
}
}  // namespace

TEST(Speichergrenze, AblageNachSchaetzungFreiemSpeicherUndOrdner) {
    constexpr std::uint64_t kVoll = std::numeric_limits<std::uint64_t>::max();
    const struct {
        std::uint64_t geschrieben, frei;
        bool platteOffen;
        Mirtabo::Ablage ablage;
    } faelle[] = {
        {1000, 1000, false, Mirtabo::Ablage::Speicher},
        {1001, 1000, false, Mirtabo::Ablage::Zuwenig},
        {1000, 1249, false, Mirtabo::Ablage::Speicher},
        {1001, 1000, true, Mirtabo::Ablage::Platte},
        // Fits by the estimate, not with the quarter it may leave out.
        {1000, 1000, true, Mirtabo::Ablage::PlatteOderSpeicher},
        {1000, 1249, true, Mirtabo::Ablage::PlatteOderSpeicher},
        {1000, 1250, true, Mirtabo::Ablage::Speicher},
        {kVoll - 1, kVoll - 1, true, Mirtabo::Ablage::PlatteOderSpeicher},
        {kVoll - 1, kVoll, false, Mirtabo::Ablage::Speicher},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.geschrieben) + " in " + std::to_string(f.frei) +
                     (f.platteOffen ? ", with a folder" : ""));
        EXPECT_EQ(Mirtabo::ablageFuer(f.geschrieben, f.frei, f.platteOffen), f.ablage);
    }
}

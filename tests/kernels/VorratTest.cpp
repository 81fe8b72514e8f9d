// The block cache: blocks cut from one reserved range one after another, and
// joined again when freed, so that a larger block takes the same pages; what
// it keeps and what it gives back to the system, whole allocations and, under
// a bound of memory written, the pages of free ranges; under AddressSanitizer,
// a block that went back is caught when used.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Auslagerung.hpp"
#include "Blockvorrat.hpp"
#include "Umgebung.hpp"
#include "Vorrat.hpp"

#if defined(MIRTABO_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace LangZahlRechnen::Kern::Test {
namespace {

TEST(Vorrat, BloeckeAusDerReserveUndWiederVereint) {
    // Larger than anything the other tests of this process free, so that
    // the range reserved here is the only one that can hold these blocks.
    constexpr std::size_t kViertel = std::size_t{1} << 28, kGanz = 4 * kViertel;
    reserviere(kGanz);
    EXPECT_GE(vorratBytes(), kGanz);
    auto* a = static_cast<char*>(nimmBlock(kViertel + 1));  // rounded up to keep the next aligned
    auto* b = static_cast<char*>(nimmBlock(kViertel));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u);
    EXPECT_EQ(b, a + Blockvorrat::belegt(kViertel + 1));
    std::memset(a, 1, 4096);
    std::memset(b, 2, 4096);
    EXPECT_EQ(a[4095], 1);
    gibBlock(a, kViertel + 1);
    auto* c = static_cast<char*>(nimmBlock(kViertel));  // the freed front again
    EXPECT_EQ(c, a);
    gibBlock(b, kViertel);
    gibBlock(c, kViertel);
    auto* ganz = static_cast<char*>(nimmBlock(kGanz));  // all three joined with the rest
    EXPECT_EQ(ganz, a);
    gibBlock(ganz, kGanz);
    // Free again, and counted as held for the next computation.
    EXPECT_GE(vorratBytes(), kGanz);
}

// Free blocks stay as long as they and the blocks in use fit in the peak; a
// request that no free range holds sends the smallest wholly free
// allocations back until free, in use and new together fit in it again.
TEST(Vorrat, BehaeltBisZurSpitzeUndGibtDieKleinstenZurueck) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    Blockvorrat vorrat;
    void* a = vorrat.nimm(2 * kMiB);
    vorrat.gib(a);
    EXPECT_EQ(vorrat.nimm(2 * kMiB), a);  // the same pages again
    void* b = vorrat.nimm(2 * kMiB);
    void* c = vorrat.nimm(3 * kMiB);
    const std::size_t spitze = 2 * Blockvorrat::belegt(2 * kMiB) + Blockvorrat::belegt(3 * kMiB);
    EXPECT_EQ(vorrat.bytes(), spitze);
    vorrat.gib(a);
    vorrat.gib(b);
    vorrat.gib(c);
    EXPECT_EQ(vorrat.bytes(), spitze);  // all three kept
    // 4 MiB more than the peak leaves would be 7: both 2 MiB go, 3 MiB stays.
    void* d = vorrat.nimm(4 * kMiB);
    EXPECT_EQ(vorrat.bytes(), Blockvorrat::belegt(3 * kMiB) + Blockvorrat::belegt(4 * kMiB));
    EXPECT_EQ(vorrat.nimm(3 * kMiB), c);
    EXPECT_EQ(vorrat.bytes(), Blockvorrat::belegt(3 * kMiB) + Blockvorrat::belegt(4 * kMiB));
    vorrat.gib(c);
    vorrat.gib(d);
}

// How many of the 4 KiB pages of the cache's whole pages within
// [block, block + bytes) the system holds in memory, and how many there are.
struct Resident {
    std::size_t gehalten, alle;
};
Resident resident(const char* block, std::size_t bytes) {
    constexpr std::uintptr_t kSeite = Blockvorrat::kSeite;
    const auto anfang = (reinterpret_cast<std::uintptr_t>(block) + kSeite - 1) / kSeite * kSeite;
    const auto ende = (reinterpret_cast<std::uintptr_t>(block) + bytes) / kSeite * kSeite;
    const auto klein = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> seiten((ende - anfang) / klein);
    EXPECT_EQ(mincore(reinterpret_cast<void*>(anfang), ende - anfang, seiten.data()), 0);
    return {static_cast<std::size_t>(
                std::count_if(seiten.begin(), seiten.end(), [](unsigned char s) { return s & 1; })),
            seiten.size()};
}

// Under a bound, a block that would take the pages written past it and past
// what is in use first sends back those of the free ranges: the hole that a
// freed block leaves below a larger one is no longer held, the blocks in use
// keep their pages and their contents, and the count of pages written stays
// within the bound but for the two pages that each block shares at its ends.
// Without the bound the hole stays written.
TEST(Vorrat, GibtUnterDerGrenzeDieSeitenFreierBereicheZurueck) {
    constexpr std::size_t kMiB = std::size_t{1} << 20, kSeite = Blockvorrat::kSeite;
    for (const bool begrenzt : {false, true}) {
        SCOPED_TRACE(begrenzt ? "with the bound" : "without");
        Blockvorrat vorrat;
        vorrat.reserviere(64 * kMiB);
        if (begrenzt) vorrat.begrenze(32 * kMiB);
        auto* a = static_cast<char*>(vorrat.nimm(16 * kMiB));
        auto* b = static_cast<char*>(vorrat.nimm(8 * kMiB));
        std::memset(a, 1, 16 * kMiB);
        std::memset(b, 2, 8 * kMiB);
        vorrat.gib(a);  // a hole of 16 MiB below b
        auto* c = static_cast<char*>(vorrat.nimm(24 * kMiB));
        EXPECT_GT(c, b);  // above b: the hole does not hold it
        std::memset(c, 3, 24 * kMiB);
        const Resident loch = resident(a, 16 * kMiB), bsHalt = resident(b, 8 * kMiB);
        EXPECT_EQ(loch.gehalten, begrenzt ? 0 : loch.alle);
        EXPECT_EQ(bsHalt.gehalten, bsHalt.alle);
        EXPECT_TRUE(std::all_of(b, b + 8 * kMiB, [](char x) { return x == 2; }));
        EXPECT_LE(vorrat.geschrieben(), (begrenzt ? 32 : 48) * kMiB + 4 * kSeite);
        vorrat.gib(b);
        vorrat.gib(c);
        if (begrenzt) vorrat.hebeAuf(32 * kMiB);
    }
}

// Whether the page at `zeiger` is mapped from a file, by /proc/self/maps.
bool ausDatei(const void* zeiger) {
    std::ifstream karte("/proc/self/maps");
    const auto adresse = reinterpret_cast<std::uintptr_t>(zeiger);
    for (std::string zeile; std::getline(karte, zeile);) {
        std::istringstream felder(zeile);
        std::uintptr_t von = 0, bis = 0;
        char strich = 0;
        std::string rechte, versatz, geraet;
        unsigned long inode = 0;
        felder >> std::hex >> von >> strich >> bis >> rechte >> versatz >> geraet >> std::dec >> inode;
        if (adresse >= von && adresse < bis) return inode != 0;
    }
    return false;
}

// With the files on, a block is cut only from the ranges of its place: one
// asked for while an ImSpeicher lives with `an` is memory, not a piece of the
// file range beside it, which serves the blocks asked for without it; an
// ImSpeicher without `an` changes nothing.
TEST(Vorrat, BloeckeNurAusBereichenIhresOrts) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    std::string ordner = ::testing::TempDir() + "vorratXXXXXX";
    ASSERT_NE(mkdtemp(ordner.data()), nullptr);
    ASSERT_EQ(oeffneAuslagerung(ordner), 0);
    ASSERT_TRUE(lagereAus(true));
    {
        Blockvorrat vorrat;
        auto* datei = static_cast<char*>(vorrat.nimm(4 * kMiB));
        vorrat.gib(datei);
        const auto inDatei = [datei](void* block) {
            return block >= datei && block < datei + 4 * kMiB && ausDatei(block);
        };
        void* erster = vorrat.nimm(kMiB);  // keeps the file's allocation from going back
        EXPECT_TRUE(inDatei(erster));
        void* ohne = nullptr;
        void* speicher = nullptr;
        {
            const ImSpeicher aus(false);
            EXPECT_TRUE(lagertAus());
            ohne = vorrat.nimm(kMiB);
            const ImSpeicher an(true);
            EXPECT_FALSE(lagertAus());
            speicher = vorrat.nimm(kMiB);
        }
        EXPECT_TRUE(inDatei(ohne));
        EXPECT_FALSE(inDatei(speicher));
        EXPECT_FALSE(ausDatei(speicher));
        EXPECT_TRUE(lagertAus());
        void* danach = vorrat.nimm(kMiB);
        EXPECT_TRUE(inDatei(danach));
        for (void* block : {erster, ohne, speicher, danach}) vorrat.gib(block);
    }
    lagereAus(false);
    EXPECT_EQ(oeffneAuslagerung(""), 0);
    rmdir(ordner.c_str());
}

#if defined(MIRTABO_TEST_ASAN)
TEST(Vorrat, UnterAsanIstWasZurueckgingUnzugaenglich) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::size_t kBytes = std::size_t{1} << 20;
    Blockvorrat vorrat;
    auto* a = static_cast<char*>(vorrat.nimm(kBytes + 1));
    EXPECT_EQ(__asan_region_is_poisoned(a, kBytes + 1), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(a + kBytes + 1));  // the gap behind it
    vorrat.gib(a);
    EXPECT_TRUE(__asan_address_is_poisoned(a));
    EXPECT_DEATH(*static_cast<volatile char*>(a) = 1, "use-after-poison");
    auto* b = static_cast<char*>(vorrat.nimm(kBytes));  // cut from the same range again
    EXPECT_EQ(b, a);
    EXPECT_EQ(__asan_region_is_poisoned(b, kBytes), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(b + kBytes));
    vorrat.gib(b);
}
#endif

}  // namespace
}  // namespace LangZahlRechnen::Kern::Test

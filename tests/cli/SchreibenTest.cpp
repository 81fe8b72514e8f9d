// The lines' stream into regular files: every byte arrives, and the stretches
// far enough behind the writer leave the page cache once they are on the disk.
// The reasons a write fails, in German.
#include "Schreiben.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// Whether the page of the file at `stelle` is in the page cache.
bool imSeitencache(const std::string& pfad, std::uint64_t stelle) {
    std::FILE* f = std::fopen(pfad.c_str(), "r");
    if (f == nullptr) return false;
    const auto seite = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    const std::uint64_t anfang = stelle / seite * seite;
    void* karte = mmap(nullptr, seite, PROT_READ, MAP_SHARED, fileno(f), static_cast<off_t>(anfang));
    unsigned char da = 0;
    const bool gut = karte != MAP_FAILED && mincore(karte, seite, &da) == 0;
    if (karte != MAP_FAILED) munmap(karte, seite);
    std::fclose(f);
    return gut && (da & 1) != 0;
}

TEST(Strom, DateienBekommenJedesByteUndDasAlteVerlaesstDenSeitencache) {
    const fs::path verzeichnis = fs::temp_directory_path() / ("mirtabo-strom-" + std::to_string(getpid()));
    fs::create_directories(verzeichnis);
    struct statfs art {};
    if (statfs(verzeichnis.c_str(), &art) == 0 && art.f_type == TMPFS_MAGIC) {
        fs::remove_all(verzeichnis);
        GTEST_SKIP() << "tmpfs keeps every page in memory";
    }
    // A new file, one emptied for the lines (its thread starts at the first
    // stretch, the others' once the window has gone out), and one the lines
    // are appended to, whose old bytes come first.
    const struct {
        const char* name;
        std::string vorher;
        const char* modus;
    } faelle[] = {
        {"new", "", "w"},
        {"emptied", "die Zeilen eines früheren Laufs\n", "w"},
        {"appended", std::string(5000, 'a'), "a"},
    };
    const std::uint64_t fenster = 8 * kMiB;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string pfad = (verzeichnis / f.name).string();
        if (!f.vorher.empty()) {
            std::ofstream(pfad, std::ios::binary) << f.vorher;
            // Emptied later than made, on a clock of a few milliseconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::FILE* datei = std::fopen(pfad.c_str(), f.modus);
        ASSERT_NE(datei, nullptr);
        const std::uint64_t alt = f.modus[0] == 'a' ? f.vorher.size() : 0;
        std::string erwartet = f.modus[0] == 'a' ? f.vorher : "";
        {
            MirtaboCli::Strom strom(datei, fenster);
            strom.festschreibenNebenher(40 * kMiB);
            strom.schreibe("Wurzel=\n");
            erwartet += "Wurzel=\n";
            std::string stueck(kMiB, '\0');
            for (int i = 0; i < 40; ++i) {
                for (std::size_t j = 0; j < stueck.size(); ++j)
                    stueck[j] = static_cast<char>('0' + (i + j) % 10);
                strom.schreibe(stueck);
                erwartet += stueck;
            }
            // The thread drops the first stretch on its own time: wait for it
            // before the stream ends and stops it.
            const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (imSeitencache(pfad, alt + kMiB) && std::chrono::steady_clock::now() < bis)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_FALSE(imSeitencache(pfad, alt + kMiB)) << "the first stretch stayed in the page cache";
            EXPECT_TRUE(imSeitencache(pfad, erwartet.size() - 1)) << "the last bytes left it";
            strom.schreibe("\n");
            erwartet += "\n";
            EXPECT_EQ(strom.ende(), "");
        }
        ASSERT_EQ(std::fclose(datei), 0);
        std::ifstream lesen(pfad, std::ios::binary);
        const std::string inhalt((std::istreambuf_iterator<char>(lesen)), std::istreambuf_iterator<char>());
        EXPECT_EQ(inhalt.size(), erwartet.size());
        EXPECT_TRUE(inhalt == erwartet) << "the file differs from what was written";
    }
    fs::remove_all(verzeichnis);
}

// Where the lines go to a pipe whose reader has gone with SIGPIPE ignored, or
// to a descriptor that does not wait (O_NONBLOCK) and is full, the reason is
// the C library's German text, with or without its translations.
TEST(Systemgrund, GruendeDerAusgabeAufDeutsch) {
    EXPECT_EQ(MirtaboCli::systemgrund(EPIPE), "Datenübergabe unterbrochen (broken pipe)");
    EXPECT_EQ(MirtaboCli::systemgrund(EAGAIN), "Die Ressource ist zur Zeit nicht verfügbar");
}

}  // namespace

// The block cache behind nimmBlock (Vorrat.hpp), which keeps one for the
// process; a test makes its own to see what it keeps and gives back.
//
// Blocks are cut from the free ranges of the allocations made so far, the
// smallest range that holds the request first and from its low end, of the
// place the request asks for (a file while lagertAus(), memory otherwise),
// and join their neighbours again when freed: the pages they touched are touched
// already, while the sizes of a square root's temporaries grow with its
// precision, so the blocks of a step reuse the pages of the step before, and
// reserviere makes one range ahead for the largest step. The cache is sized
// to the work: it keeps freed memory as long as it and the blocks in use
// together stay within the most that was ever in use at once, so a run's
// memory never grows past its own peak for the cache's sake, and a new
// allocation first sends the smallest of the wholly free ones back to the
// system. Blocks handed out are listed with their real size. One lock serves
// every thread; the blocks are large, so it is taken rarely.
//
// Where a bound of memory written is set (begrenze), the cache counts the
// pages of kSeite bytes that its blocks reached, a block handed out as
// written in full, and before a block reaches pages that would take that
// count past the bound, or past what the blocks in use take where that is
// more, the pages of free ranges go back to the system, from the top of each
// allocation down: the range stays the cache's, a page taken again faults in
// afresh. Holes between the blocks at a peak are then no longer memory of the
// process.
//
// Under AddressSanitizer the free ranges are poisoned, so that a use of a
// block after it went back is caught as a use of freed memory would be, and
// every block is followed by a poisoned gap of at least kEinheit bytes, so
// that a write past its end is caught before it reaches the next block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KERN_ADRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KERN_ADRESS_SANITIZER
#endif
#endif

namespace LangZahlRechnen::Kern {

class Blockvorrat {
public:
    // The alignment of every block; block sizes are rounded up to it, so that
    // cut blocks stay aligned.
    static constexpr std::size_t kEinheit = 64;
    // The pages that the bound of memory written counts and gives back: the
    // size of a transparent huge page, which a block touches whole.
    static constexpr std::size_t kSeite = std::size_t{2} << 20;

#if defined(KERN_ADRESS_SANITIZER)
    static constexpr std::size_t kSchutzluecke = kEinheit;
#else
    static constexpr std::size_t kSchutzluecke = 0;
#endif

    // What a block of `bytes` takes of a range: rounded up to kEinheit, the
    // gap under AddressSanitizer included.
    static constexpr std::size_t belegt(std::size_t bytes) noexcept {
        return (bytes + kSchutzluecke + kEinheit - 1) / kEinheit * kEinheit;
    }

    Blockvorrat() = default;
    // Every allocation back to the system; no block may be in use.
    ~Blockvorrat();
    Blockvorrat(const Blockvorrat&) = delete;
    Blockvorrat& operator=(const Blockvorrat&) = delete;

    // A block of `bytes` > 0, aligned to kEinheit, not initialized.
    void* nimm(std::size_t bytes);
    // `zeiger` came from nimm of this cache and is not yet back.
    void gib(void* zeiger) noexcept;
    // A free range that holds a block of `bytes`, made now unless there is one.
    void reserviere(std::size_t bytes);
    // The bytes of the allocations: the blocks in use and the free ranges.
    std::size_t bytes() noexcept;
    // A bound of memory written from now on, until hebeAuf takes it back;
    // the largest of those set holds.
    void begrenze(std::size_t bytes);
    void hebeAuf(std::size_t bytes) noexcept;
    // The bytes of the pages counted as written.
    std::size_t geschrieben() noexcept;

private:
    struct Block {
        char* zeiger = nullptr;
        std::size_t bytes = 0;
        char* bereich = nullptr;   // the start of the allocation it is part of
        bool ausgelagert = false;  // whether that allocation is a file (Auslagerung.hpp)
    };
    // An allocation's pages of kSeite, from the one its start lies in, the
    // first and the last perhaps only in part: for each, how many blocks in
    // use lie in it, and whether it counts as written.
    struct Seiten {
        std::vector<unsigned> inGebrauch;
        std::vector<bool> geschrieben;
    };

    // A block's pages within its allocation's, [von, bis).
    struct Seitenspanne {
        Seiten* seiten;
        std::size_t von, bis;
    };
    static std::uintptr_t seite(const char* zeiger) noexcept {
        return reinterpret_cast<std::uintptr_t>(zeiger) / kSeite;
    }

    Block neu(std::size_t bytes);
    Seitenspanne seitenVon(const Block& block) noexcept;
    void schreibe(const Block& block) noexcept;
    void gibSeitenZurueck(std::size_t anzahl, const Block& ausser) noexcept;
    void legeZurueck(Block block) noexcept;
    void raeume(std::size_t grenze) noexcept;
    void loese(char* bereich, std::size_t bytes) noexcept;
    std::size_t bytesVon(const char* bereich) const noexcept;
    // The index in groesse_ and seiten_ of the allocation that starts at `bereich`, one of them.
    std::size_t allokation(const char* bereich) const noexcept;
    void vergiss(const char* bereich) noexcept;

    std::mutex mutex_;
    std::vector<Block> frei_, vergeben_, groesse_;  // free ranges by address; blocks; allocations
    std::vector<Seiten> seiten_;                    // of groesse_, index for index
    std::size_t freiBytes_ = 0, inGebrauch_ = 0, hochwasser_ = 0;
    std::vector<std::size_t> grenzen_;
    std::size_t geschriebeneSeiten_ = 0;
};

}  // namespace LangZahlRechnen::Kern

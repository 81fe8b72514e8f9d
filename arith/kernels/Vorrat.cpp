#include "Vorrat.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace LangZahlRechnen::Kern {
namespace {

constexpr std::align_val_t kAusrichtung{64};
constexpr std::size_t kGross = std::size_t{64} << 10;

// Blocks from this size on are given to the kernel's transparent huge pages
// where the system leaves that to the program (madvise mode): one fault per
// 2 MiB instead of per 4 KiB, and the transforms' strided passes miss the TLB
// far less.
constexpr std::size_t kRiesenseite = std::size_t{2} << 20;

// None kept under AddressSanitizer, which then sees every use of a freed block.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KERN_ADRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KERN_ADRESS_SANITIZER)
constexpr bool kBehalten = false;
#else
constexpr bool kBehalten = true;
#endif

struct Block {
    char* zeiger = nullptr;
    std::size_t bytes = 0;
    char* bereich = nullptr;  // the start of the allocation it is part of
};

void* frisch(std::size_t bytes) {
    void* zeiger = ::operator new(bytes, kAusrichtung);
    aufRiesenseiten(zeiger, bytes);
    return zeiger;
}

// Blocks are cut from the free ranges of the allocations made so far, the
// smallest range that holds the request first and from its low end, and join
// their neighbours again when freed: the pages they touched are touched
// already, while the sizes of a square root's temporaries grow with its
// precision, so the blocks of a step reuse the pages of the step before, and
// reserviere makes one range ahead for the largest step. The cache is sized
// to the work: it keeps freed memory as long as it and the blocks in use
// together stay within the most that was ever in use at once, so a run's
// memory never grows past its own peak for the cache's sake, and a new
// allocation first sends the smallest of the wholly free ones back to the
// system. Blocks handed out are listed with their real size. One lock serves
// every thread; the blocks are large, so it is taken rarely.
class Vorrat {
public:
    void* nimm(std::size_t bytes) {
        bytes = (bytes + kEinheit - 1) / kEinheit * kEinheit;
        std::lock_guard sperre(mutex_);
        vergeben_.reserve(vergeben_.size() + 1);  // before anything can be lost
        frei_.reserve(frei_.size() + vergeben_.size() + 1);
        auto bester = frei_.end();
        for (auto it = frei_.begin(); it != frei_.end(); ++it) {
            if (it->bytes >= bytes && (bester == frei_.end() || it->bytes < bester->bytes)) bester = it;
        }
        Block block;
        if (bester != frei_.end()) {
            block = {bester->zeiger, bytes, bester->bereich};
            bester->zeiger += bytes;
            bester->bytes -= bytes;
            if (bester->bytes == 0) frei_.erase(bester);
            freiBytes_ -= bytes;
        } else {
            block = neu(bytes);
        }
        vergeben_.push_back(block);
        inGebrauch_ += block.bytes;
        hochwasser_ = std::max(hochwasser_, inGebrauch_);
        return block.zeiger;
    }

    void gib(void* zeiger) noexcept {
        std::lock_guard sperre(mutex_);
        const auto it = std::find_if(vergeben_.begin(), vergeben_.end(),
                                     [&](const Block& b) { return b.zeiger == zeiger; });
        const Block block = *it;
        *it = vergeben_.back();
        vergeben_.pop_back();
        inGebrauch_ -= block.bytes;
        if (!kBehalten) {
            vergiss(block.bereich);
            ::operator delete(block.bereich, kAusrichtung);
            return;
        }
        legeZurueck(block);
    }

    // A free range of at least `bytes`, made now unless there is one.
    void reserviere(std::size_t bytes) {
        if (!kBehalten) return;
        bytes = (bytes + kEinheit - 1) / kEinheit * kEinheit;
        std::lock_guard sperre(mutex_);
        if (std::any_of(frei_.begin(), frei_.end(), [&](const Block& b) { return b.bytes >= bytes; })) return;
        frei_.reserve(frei_.size() + vergeben_.size() + 1);
        legeZurueck(neu(bytes));
    }

    std::size_t bytes() noexcept {
        std::lock_guard sperre(mutex_);
        std::size_t summe = 0;
        for (const Block& b : groesse_) summe += b.bytes;
        return summe;
    }

private:
    // Block sizes are rounded up to it, so that cut blocks stay aligned.
    static constexpr std::size_t kEinheit = static_cast<std::size_t>(kAusrichtung);

    static bool vorDem(const Block& a, const Block& b) noexcept { return a.zeiger < b.zeiger; }

    // A fresh allocation of its own for a block of `bytes`.
    Block neu(std::size_t bytes) {
        hochwasser_ = std::max(hochwasser_, inGebrauch_ + bytes);
        raeume(hochwasser_ - inGebrauch_ - bytes);
        groesse_.reserve(groesse_.size() + 1);
        char* zeiger = static_cast<char*>(frisch(bytes));
        groesse_.push_back({zeiger, bytes, zeiger});
        return {zeiger, bytes, zeiger};
    }

    // Into the free ranges, which stay in order of address, joined with its
    // free neighbours of the same allocation. nimm keeps room for one more
    // range for every block handed out, so this takes no memory.
    void legeZurueck(Block block) noexcept {
        freiBytes_ += block.bytes;
        auto it = std::upper_bound(frei_.begin(), frei_.end(), block, vorDem);
        if (it != frei_.end() && it->bereich == block.bereich && block.zeiger + block.bytes == it->zeiger) {
            block.bytes += it->bytes;
            it = frei_.erase(it);
        }
        if (it != frei_.begin()) {
            const auto vorher = std::prev(it);
            if (vorher->bereich == block.bereich && vorher->zeiger + vorher->bytes == block.zeiger) {
                vorher->bytes += block.bytes;
                return;
            }
        }
        frei_.insert(it, block);
    }

    // The smallest wholly free allocations back to the system until at most
    // `grenze` bytes are kept.
    void raeume(std::size_t grenze) noexcept {
        while (freiBytes_ > grenze) {
            auto kleinste = frei_.end();
            for (auto it = frei_.begin(); it != frei_.end(); ++it) {
                if (it->zeiger == it->bereich && it->bytes == bytesVon(it->bereich) &&
                    (kleinste == frei_.end() || it->bytes < kleinste->bytes))
                    kleinste = it;
            }
            if (kleinste == frei_.end()) return;
            freiBytes_ -= kleinste->bytes;
            vergiss(kleinste->bereich);
            ::operator delete(kleinste->bereich, kAusrichtung);
            frei_.erase(kleinste);
        }
    }

    std::size_t bytesVon(const char* bereich) const noexcept {
        for (const Block& b : groesse_) {
            if (b.bereich == bereich) return b.bytes;
        }
        return 0;
    }

    void vergiss(const char* bereich) noexcept {
        const auto it = std::find_if(groesse_.begin(), groesse_.end(),
                                     [&](const Block& b) { return b.bereich == bereich; });
        *it = groesse_.back();
        groesse_.pop_back();
    }

    std::mutex mutex_;
    std::vector<Block> frei_, vergeben_, groesse_;  // free ranges by address; blocks; allocations
    std::size_t freiBytes_ = 0, inGebrauch_ = 0, hochwasser_ = 0;
};

// Never destroyed, so that blocks of static objects can still come back.
Vorrat& vorrat() {
    static Vorrat* v = new Vorrat;
    return *v;
}

}  // namespace

void aufRiesenseiten(void* block, std::size_t bytes) noexcept {
    if (bytes < 2 * kRiesenseite) return;
    const auto anfang = (reinterpret_cast<std::uintptr_t>(block) + kRiesenseite - 1) & ~(kRiesenseite - 1);
    const auto ende = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kRiesenseite - 1);
    if (ende > anfang) madvise(reinterpret_cast<void*>(anfang), ende - anfang, MADV_HUGEPAGE);
}

void* nimmBlock(std::size_t bytes) {
    if (bytes < kGross) return ::operator new(bytes);
    return vorrat().nimm(bytes);
}

void reserviere(std::size_t bytes) {
    if (bytes >= kGross) vorrat().reserviere(bytes);
}

std::size_t vorratBytes() noexcept { return vorrat().bytes(); }

void* nimmDauerblock(std::size_t bytes) { return frisch(bytes); }

void gibDauerblock(void* block) noexcept { ::operator delete(block, kAusrichtung); }

void gibBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kGross) {
        ::operator delete(block);
    } else {
        vorrat().gib(block);
    }
}

}  // namespace LangZahlRechnen::Kern

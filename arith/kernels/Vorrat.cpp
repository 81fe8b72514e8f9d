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
    void* zeiger = nullptr;
    std::size_t bytes = 0;
};

void* frisch(std::size_t bytes) {
    void* zeiger = ::operator new(bytes, kAusrichtung);
    if (bytes >= 2 * kRiesenseite) {
        const auto anfang = (reinterpret_cast<std::uintptr_t>(zeiger) + kRiesenseite - 1) & ~(kRiesenseite - 1);
        const auto ende = (reinterpret_cast<std::uintptr_t>(zeiger) + bytes) & ~(kRiesenseite - 1);
        if (ende > anfang) madvise(reinterpret_cast<void*>(anfang), ende - anfang, MADV_HUGEPAGE);
    }
    return zeiger;
}

// Freed blocks serve any request they are large enough for, the smallest
// first: their pages are touched already, while the sizes of a square root's
// temporaries grow with its precision. The cache is sized to the work: it
// keeps freed blocks as long as they and the blocks in use together stay
// within the most that was ever in use at once, so a run's memory never grows
// past its own peak for the cache's sake, and a new larger block first sends
// the smallest of those kept back to the system. Blocks handed out are listed
// with their real size. One lock serves every thread; the blocks are large,
// so it is taken rarely.
class Vorrat {
public:
    void* nimm(std::size_t bytes) {
        std::lock_guard sperre(mutex_);
        auto bester = frei_.end();
        for (auto it = frei_.begin(); it != frei_.end(); ++it) {
            if (it->bytes >= bytes && (bester == frei_.end() || it->bytes < bester->bytes)) bester = it;
        }
        vergeben_.reserve(vergeben_.size() + 1);  // before anything can be lost
        Block block{nullptr, bytes};
        if (bester != frei_.end()) {
            block = *bester;
            frei_.erase(bester);
            freiBytes_ -= block.bytes;
        } else {
            hochwasser_ = std::max(hochwasser_, inGebrauch_ + bytes);
            raeume(hochwasser_ - inGebrauch_ - bytes);
            block.zeiger = frisch(bytes);
        }
        vergeben_.push_back(block);
        inGebrauch_ += block.bytes;
        hochwasser_ = std::max(hochwasser_, inGebrauch_);
        return block.zeiger;
    }

    void gib(void* zeiger) noexcept {
        std::lock_guard sperre(mutex_);
        const auto it = std::find_if(vergeben_.begin(), vergeben_.end(), [&](const Block& b) { return b.zeiger == zeiger; });
        const Block block = *it;
        *it = vergeben_.back();
        vergeben_.pop_back();
        inGebrauch_ -= block.bytes;
        if (!kBehalten) {
            ::operator delete(block.zeiger, kAusrichtung);
            return;
        }
        try {
            frei_.push_back(block);
        } catch (const std::bad_alloc&) {
            ::operator delete(block.zeiger, kAusrichtung);
            return;
        }
        freiBytes_ += block.bytes;
    }

private:
    // The smallest kept blocks back to the system until at most `grenze`
    // bytes are kept.
    void raeume(std::size_t grenze) noexcept {
        while (freiBytes_ > grenze) {
            const auto kleinster = std::min_element(frei_.begin(), frei_.end(),
                                                    [](const Block& a, const Block& b) { return a.bytes < b.bytes; });
            freiBytes_ -= kleinster->bytes;
            ::operator delete(kleinster->zeiger, kAusrichtung);
            frei_.erase(kleinster);
        }
    }

    std::mutex mutex_;
    std::vector<Block> frei_, vergeben_;
    std::size_t freiBytes_ = 0, inGebrauch_ = 0, hochwasser_ = 0;
};

// Never destroyed, so that blocks of static objects can still come back.
Vorrat& vorrat() {
    static Vorrat* v = new Vorrat;
    return *v;
}

}  // namespace

void* nimmBlock(std::size_t bytes) {
    if (bytes < kGross) return ::operator new(bytes);
    return vorrat().nimm(bytes);
}

void gibBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kGross) {
        ::operator delete(block);
    } else {
        vorrat().gib(block);
    }
}

}  // namespace LangZahlRechnen::Kern

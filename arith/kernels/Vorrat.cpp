#include "Vorrat.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <utility>
#include <vector>

namespace LangZahlRechnen::Kern {
namespace {

constexpr std::align_val_t kAusrichtung{64};
constexpr std::size_t kGross = std::size_t{64} << 10;

// At most this many bytes of freed blocks: what a square root of a million
// digits keeps at a time, without holding on to the memory of a huge product.
// None under AddressSanitizer, which then sees every use of a freed block.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KERN_ADRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KERN_ADRESS_SANITIZER)
constexpr std::size_t kMaxBytes = 0;
#else
constexpr std::size_t kMaxBytes = std::size_t{48} << 20;
#endif

struct Block {
    void* zeiger = nullptr;
    std::size_t bytes = 0;
};

// Freed blocks serve any request they are large enough for, the smallest
// first: their pages are touched already, while the sizes of a square root's
// temporaries grow with its precision. Beyond the limit the smallest go back
// to the system. Blocks handed out are listed with their real size.
class Vorrat {
public:
    void* nimm(std::size_t bytes) {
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
            block.zeiger = ::operator new(bytes, kAusrichtung);
        }
        vergeben_.push_back(block);
        return block.zeiger;
    }

    void gib(void* zeiger) noexcept {
        const auto it = std::find_if(vergeben_.begin(), vergeben_.end(), [&](const Block& b) { return b.zeiger == zeiger; });
        const Block block = *it;
        *it = vergeben_.back();
        vergeben_.pop_back();
        try {
            frei_.push_back(block);
        } catch (const std::bad_alloc&) {
            ::operator delete(block.zeiger, kAusrichtung);
            return;
        }
        freiBytes_ += block.bytes;
        while (freiBytes_ > kMaxBytes) {
            const auto kleinster = std::min_element(frei_.begin(), frei_.end(),
                                                    [](const Block& a, const Block& b) { return a.bytes < b.bytes; });
            freiBytes_ -= kleinster->bytes;
            ::operator delete(kleinster->zeiger, kAusrichtung);
            frei_.erase(kleinster);
        }
    }

private:
    std::vector<Block> frei_, vergeben_;
    std::size_t freiBytes_ = 0;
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

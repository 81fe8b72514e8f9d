#include "ntt_puffer.hpp"

#include <array>
#include <new>
#include <utility>

namespace LangZahlRechnen::kern::ntt {
namespace {

constexpr std::align_val_t kAusrichtung{64};

// At most this many freed buffers, of at most this many bytes together: the
// few a square root keeps at a time, without holding on to the memory of a
// huge product.
constexpr std::size_t kPlaetze = 8;
constexpr std::size_t kMaxBytes = std::size_t{48} << 20;

struct Platz {
    std::uint32_t* daten = nullptr;
    std::size_t n = 0;
};

class Vorrat {
public:
    std::uint32_t* nimm(std::size_t n) {
        for (Platz& p : plaetze_) {
            if (p.daten != nullptr && p.n == n) {
                bytes_ -= n * sizeof(std::uint32_t);
                return std::exchange(p, Platz{}).daten;
            }
        }
        return static_cast<std::uint32_t*>(::operator new[](n * sizeof(std::uint32_t), kAusrichtung));
    }

    void gib(std::uint32_t* daten, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(std::uint32_t);
        for (Platz& p : plaetze_) {
            if (p.daten == nullptr && bytes_ + bytes <= kMaxBytes) {
                p = {daten, n};
                bytes_ += bytes;
                return;
            }
        }
        ::operator delete[](daten, kAusrichtung);
    }

private:
    std::array<Platz, kPlaetze> plaetze_;
    std::size_t bytes_ = 0;
};

// Never destroyed, so that buffers of static objects can still come back.
Vorrat& vorrat() {
    static Vorrat* v = new Vorrat;
    return *v;
}

}  // namespace

Puffer::Puffer(std::size_t n) : daten_(n > 0 ? vorrat().nimm(n) : nullptr), n_(n) {}

Puffer::~Puffer() {
    if (daten_ != nullptr) vorrat().gib(daten_, n_);
}

Puffer& Puffer::operator=(Puffer&& o) noexcept {
    std::swap(daten_, o.daten_);
    std::swap(n_, o.n_);
    return *this;
}

}  // namespace LangZahlRechnen::kern::ntt

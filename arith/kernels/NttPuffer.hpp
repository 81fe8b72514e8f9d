// A transform buffer: aligned, uninitialized, from the block cache (Vorrat.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Vorrat.hpp"

namespace LangZahlRechnen::Kern::Ntt {

// Sole owner of one block of n 32-bit values: the constructor takes it, moves hand it on, and the
// destructor returns it with the byte count it was taken with.
class Puffer {
public:
    explicit Puffer(std::size_t n)
        : daten_(n > 0 ? static_cast<std::uint32_t*>(nimmBlock(n * sizeof(std::uint32_t))) : nullptr),
          n_(n) {}
    // An empty or moved-from buffer passes null and 0 bytes here.
    ~Puffer() { gibBlock(daten_, n_ * sizeof(std::uint32_t)); }
    Puffer(Puffer&& o) noexcept : daten_(std::exchange(o.daten_, nullptr)), n_(std::exchange(o.n_, 0)) {}
    Puffer& operator=(Puffer&& o) noexcept {
        // The old block is not returned here but when o is destroyed; self-move changes nothing.
        std::swap(daten_, o.daten_);
        std::swap(n_, o.n_);
        return *this;
    }
    Puffer(const Puffer&) = delete;
    Puffer& operator=(const Puffer&) = delete;

    std::uint32_t* data() const noexcept { return daten_; }

private:
    std::uint32_t* daten_;
    std::size_t n_;
};

}  // namespace LangZahlRechnen::Kern::Ntt

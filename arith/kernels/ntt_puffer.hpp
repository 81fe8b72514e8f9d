// Aligned buffers for the transforms. Freed ones are kept for the next of the
// same size: memory fresh from the system costs a page fault per 4 KiB on its
// first touch, about as much as transforming it, and buffers of these sizes
// come fresh from the system every time. The program has one thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace LangZahlRechnen::kern::ntt {

class Puffer {
public:
    // n entries, 64-byte aligned, not initialized.
    explicit Puffer(std::size_t n);
    ~Puffer();
    Puffer(Puffer&& o) noexcept : daten_(o.daten_), n_(o.n_) { o.daten_ = nullptr, o.n_ = 0; }
    Puffer& operator=(Puffer&& o) noexcept;
    Puffer(const Puffer&) = delete;
    Puffer& operator=(const Puffer&) = delete;

    std::uint32_t* data() const noexcept { return daten_; }
    std::size_t size() const noexcept { return n_; }

private:
    std::uint32_t* daten_;
    std::size_t n_;
};

}  // namespace LangZahlRechnen::kern::ntt

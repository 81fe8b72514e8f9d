// Large blocks for the kernels' numbers, transforms and tables, kept for
// reuse. A square root makes dozens of temporaries of up to megabytes; the C
// library maps blocks of that size fresh from the system and unmaps them when
// freed, so every one would cost a page fault per 4 KiB on first touch, about
// as much as computing with it. Blocks of 64 KiB and more are kept in a small
// cache when freed (Blockvorrat.hpp says how much it keeps); smaller ones are
// ordinary allocations. Safe from any number of threads.
#pragma once

#include <cstddef>

namespace LangZahlRechnen::Kern {

// Not initialized; 64-byte aligned from 64 KiB on (transform buffers are
// larger), the default alignment below.
void* nimmBlock(std::size_t bytes);
void gibBlock(void* block, std::size_t bytes) noexcept;

// Makes the cache hold one free range for a block of `bytes`, so that the
// blocks of a computation whose largest step needs that much together are
// cut from pages that the smaller steps before it touched already.
void reserviere(std::size_t bytes);

// While it lives, the cache keeps no more of its ranges written
// (Blockvorrat.hpp) than `bytes`, or than its blocks in use take where that
// is more; where several live at once, the largest of their bounds holds.
class Schreibgrenze {
public:
    explicit Schreibgrenze(std::size_t bytes);
    ~Schreibgrenze();
    Schreibgrenze(const Schreibgrenze&) = delete;
    Schreibgrenze& operator=(const Schreibgrenze&) = delete;

private:
    std::size_t bytes_;
};

// The bytes of the cache's allocations, its blocks in use and its free
// ranges: between computations, what the next one takes again without new
// memory.
std::size_t vorratBytes() noexcept;

// For what lives as long as the process (the transforms' tables), apart from
// the cache so that it pins none of its ranges: 64-byte aligned, on huge
// pages from 4 MiB on like the cache's blocks.
void* nimmDauerblock(std::size_t bytes);
void gibDauerblock(void* block) noexcept;

// Asks for transparent huge pages on the whole 2 MiB pages within a block of
// 4 MiB or more (where the system leaves that to the program): one fault per
// 2 MiB instead of per 4 KiB. The cache's blocks have them already.
void aufRiesenseiten(void* block, std::size_t bytes) noexcept;

}  // namespace LangZahlRechnen::Kern

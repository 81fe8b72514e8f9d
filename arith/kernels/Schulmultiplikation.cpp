// Schoolbook multiplication. Row j adds a * b[j] into 64-bit column sums with
// no carry between columns, a loop the compiler vectorizes; every 16 rows the
// touched columns are carried back to limbs. A product of two limbs is at most
// (B - 1)^2 < 10^18; a column holds below 20B before a group of rows, gains at
// most 16 products and takes a carry below 16B + 21, so it stays below
// 16 * 10^18 < 2^64.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "Linearzeit.hpp"
#include "Multiplikation.hpp"

namespace LangZahlRechnen::Kern {
namespace {

constexpr std::size_t kZeilenJeGruppe = 16;

// Column sums, on the stack for the small products below the transform threshold.
class Spalten {
public:
    Spalten(const Spalten&) = delete;
    Spalten& operator=(const Spalten&) = delete;
    explicit Spalten(std::size_t n) {
        if (n > klein_.size()) gross_.resize(n);
        daten_ = n > klein_.size() ? gross_.data() : klein_.data();
        std::fill_n(daten_, n, 0);
    }
    std::uint64_t* data() noexcept { return daten_; }

private:
    std::array<std::uint64_t, kSchulStapel> klein_;
    std::vector<std::uint64_t> gross_;
    std::uint64_t* daten_;
};

// Carries columns [von, bis) into limbs (kept as column values below B) and
// adds the carry out to column bis.
void uebertrage(std::uint64_t* spalten, std::size_t von, std::size_t bis) {
    std::uint64_t uebertrag = 0;
    for (std::size_t k = von; k < bis; ++k) {
        const std::uint64_t v = spalten[k] + uebertrag;
        spalten[k] = v % kBasis;
        uebertrag = v / kBasis;
    }
    spalten[bis] += uebertrag;
}

void zeile(std::uint64_t* spalten, std::span<const Limb> a, std::uint64_t faktor) {
    for (std::size_t i = 0; i < a.size(); ++i) spalten[i] += a[i] * faktor;
}

}  // namespace

void multipliziereSchule(std::span<Limb> r, std::span<const Limb> a, std::span<const Limb> b) {
    assert(r.size() == a.size() + b.size() && getrennt(r, a) && getrennt(r, b));
    if (a.empty() || b.empty()) {
        std::fill(r.begin(), r.end(), 0);
        return;
    }
    Spalten s(r.size());
    for (std::size_t j0 = 0; j0 < b.size(); j0 += kZeilenJeGruppe) {
        const std::size_t j1 = std::min(b.size(), j0 + kZeilenJeGruppe);
        for (std::size_t j = j0; j < j1; ++j) zeile(s.data() + j, a, b[j]);
        uebertrage(s.data(), j0, j1 + a.size() - 1);
    }
    std::copy_n(s.data(), r.size(), r.begin());
}

// a^2 = 2 * sum_(i<j) a_i a_j B^(i+j) + sum_i a_i^2 B^(2i): the rows of the
// products above the diagonal, carried, then doubled with the squares added.
void quadriereSchule(std::span<Limb> r, std::span<const Limb> a) {
    assert(r.size() == 2 * a.size() && getrennt(r, a));
    const std::size_t n = a.size();
    if (n == 0) return;
    Spalten s(r.size());
    for (std::size_t j0 = 1; j0 < n; j0 += kZeilenJeGruppe) {
        const std::size_t j1 = std::min(n, j0 + kZeilenJeGruppe);
        for (std::size_t j = j0; j < j1; ++j) zeile(s.data() + j, a.first(j), a[j]);
        uebertrage(s.data(), j0, 2 * j1 - 2);
    }
    for (std::size_t i = 0; i < n; ++i) {
        s.data()[2 * i] = 2 * s.data()[2 * i] + std::uint64_t{a[i]} * a[i];
        s.data()[2 * i + 1] *= 2;
    }
    uebertrage(s.data(), 0, 2 * n - 1);
    std::copy_n(s.data(), r.size(), r.begin());
}

}  // namespace LangZahlRechnen::Kern

// The twiddle factors of the primes of both sets: level h = 1, 2, 4, ... holds
// w_{2h}^j, j < h, w_{2h} = Primzahl::einheitswurzel(2h), each with its
// Shoup companion floor(w 2^32 / p) (V. Shoup, NTL, MulModPrecon; D. Harvey,
// Faster arithmetic for number-theoretic transforms, J. Symbolic Computation
// 60, 2014), and from kNttMontgomeryAb on w_{2h}^j 2^32 mod p alone,
// Montgomery's form (inMontgomeryForm, NttTransformation.hpp): a product
// with a constant keeps either form, and 2^32 mod p as the constant takes a
// factor from the one to the other. A level does not depend on the transform
// length, so
// one table per prime serves every length, grown by levels as longer
// transforms come.
//
// The companions come from Barrett's reduction (P. Barrett, Implementing the
// Rivest Shamir and Adleman public key encryption algorithm on a standard
// digital signal processor, CRYPTO 1986; R. P. Brent and P. Zimmermann, Modern
// Computer Arithmetic, 2010, 2.4.1) with the precomputed floor(2^64 / p), and
// the factors of a level from the level below by one Shoup product each.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <utility>

#include "Faeden.hpp"
#include "NttPlan.hpp"
#include "Parallel.hpp"
#include "Schwellen.hpp"

namespace LangZahlRechnen::Kern::Ntt {
namespace {

// Factors of a level that one thread computes at a time.
constexpr std::size_t kStufenStueck = std::size_t{1} << 14;

// Twiddle factors of one prime up to some length, grown on demand, each level
// in a block of its own that never moves, the long levels on all threads.
// Any number of threads read the levels at once: a level is written before
// its release through stufen_ and never again, and one lock orders the
// threads that grow the table.
class Tafel {
public:
    explicit Tafel(const Primzahl& p) : p_(p) {}
    Tafel(const Tafel&) = delete;
    Tafel& operator=(const Tafel&) = delete;

    // Levels up to n/2.
    const Drehfaktoren& fuer(std::size_t laenge) {
        if (stufen_.load(std::memory_order_acquire) < laenge / 2) {
            std::lock_guard sperre(wachsen_);
            while (stufen_.load(std::memory_order_relaxed) < laenge / 2) wachse();
        }
        return tafel_;
    }

    // What fuer(laenge) adds: level h holds h factors, below
    // kNttMontgomeryAb as many companions.
    std::size_t neueBytes(std::size_t laenge) const noexcept {
        std::size_t bytes = 0;
        for (std::size_t h = std::max<std::size_t>(1, 2 * stufen_.load(std::memory_order_acquire));
             h <= laenge / 2; h *= 2)
            bytes += (inMontgomeryForm(h) ? 1 : 2) * sizeof(std::uint32_t) * h;
        return bytes;
    }

private:
    // The next level h: w_{2h}^(2i) = w_h^i is in the level below, and
    // w_{2h}^(2i+1) = w_h^i w_{2h} takes one product (Shoup, no division);
    // the first level in Montgomery's form takes the level below into it.
    void wachse() {
        const std::size_t oben = stufen_.load(std::memory_order_relaxed);
        const std::size_t h = oben == 0 ? 1 : 2 * oben;
        const std::size_t index = std::countr_zero(h);
        const bool montgomery = inMontgomeryForm(h);
        Block w = neuerBlock(h), ws = montgomery ? Block() : neuerBlock(h);
        if (h == 1) {
            w[0] = 1;
            ws[0] = shoupBarrett(1);
        } else {
            const Konstante faktor(p_.einheitswurzel(2 * h), p_.p);
            const Stufe& unten = tafel_.stufen[index - 1];
            const bool umformen = montgomery && !inMontgomeryForm(h / 2);
            const std::size_t stuecke = std::max<std::size_t>(1, h / 2 / kStufenStueck);
            jedes(stuecke, h / 2 >= kLinearParallelAb ? faeden() : 1, [&](std::size_t k) {
                for (std::size_t i = k * (h / 2) / stuecke; i < (k + 1) * (h / 2) / stuecke; ++i) {
                    w[2 * i] = umformen ? mal(unten.w[i], zweiHoch32_) : unten.w[i];
                    w[2 * i + 1] = mal(w[2 * i], faktor);
                    if (montgomery) continue;
                    ws[2 * i] = unten.ws[i];
                    ws[2 * i + 1] = shoupBarrett(w[2 * i + 1]);
                }
            });
        }
        tafel_.stufen[index] = {w.get(), ws.get()};
        bloecke_[index] = {std::move(w), std::move(ws)};
        stufen_.store(h, std::memory_order_release);
    }

    std::uint32_t mal(std::uint32_t x, Konstante k) const {
        const auto q = static_cast<std::uint32_t>((std::uint64_t{x} * k.ws) >> 32);
        const std::uint32_t r = x * k.w - q * p_.p;
        return r >= p_.p ? r - p_.p : r;
    }

    // floor(w 2^32 / p) from the estimate with m = floor(2^64 / p), which is
    // at most 1 too small.
    std::uint32_t shoupBarrett(std::uint32_t w) const {
        const std::uint64_t x = std::uint64_t{w} << 32;
        auto q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(x) * barrett_) >> 64);
        if (x - q * p_.p >= p_.p) ++q;
        return static_cast<std::uint32_t>(q);
    }

    // A level's factors, apart from the block cache: they stay for the life of
    // the process.
    struct GibDauerblock {
        void operator()(std::uint32_t* block) const noexcept { gibDauerblock(block); }
    };
    using Block = std::unique_ptr<std::uint32_t[], GibDauerblock>;
    static Block neuerBlock(std::size_t n) {
        return Block(static_cast<std::uint32_t*>(nimmDauerblock(n * sizeof(std::uint32_t))));
    }
    struct Stufenbloecke {
        Block w, ws;
    };

    Primzahl p_;
    std::uint64_t barrett_ = ~std::uint64_t{0} / p_.p;
    Konstante zweiHoch32_{static_cast<std::uint32_t>((std::uint64_t{1} << 32) % p_.p), p_.p};
    std::atomic<std::size_t> stufen_{0};  // the highest level there
    std::mutex wachsen_;
    Drehfaktoren tafel_{};
    std::array<Stufenbloecke, kMaxLog> bloecke_;
};

// One table for each prime of a set, made on its first use.
std::array<Tafel, 3>& tafeln(const Primsatz& satz) {
    const auto fuer = [](const Primsatz& s) {
        return std::array<Tafel, 3>{Tafel(s.primzahlen[0]), Tafel(s.primzahlen[1]), Tafel(s.primzahlen[2])};
    };
    if (&satz == &kLangerSatz) {
        static std::array<Tafel, 3> lang = fuer(kLangerSatz);
        return lang;
    }
    static std::array<Tafel, 3> kurz = fuer(kKurzerSatz);
    return kurz;
}

}  // namespace

const Drehfaktoren& drehfaktoren(const Primsatz& satz, std::size_t prim, std::size_t laenge) {
    return tafeln(satz)[prim].fuer(laenge);
}

std::size_t neueTafelBytes(std::size_t laenge, const Rechenwerk& r) {
    const std::size_t spalten = Form(laenge).spalten;
    std::size_t bytes = 0;
    for (const Tafel& t : tafeln(*werkFuer(laenge, r).satz)) bytes += t.neueBytes(spalten);
    return bytes;
}

}  // namespace LangZahlRechnen::Kern::Ntt

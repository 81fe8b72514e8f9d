#include "Vorrat.hpp"

#include <sys/mman.h>

#include "Auslagerung.hpp"
#include "Blockvorrat.hpp"

#if defined(KERN_ADRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace LangZahlRechnen::Kern {
namespace {

constexpr std::align_val_t kAusrichtung{Blockvorrat::kEinheit};
constexpr std::size_t kGross = std::size_t{64} << 10;

// Blocks from this size on are given to the kernel's transparent huge pages
// where the system leaves that to the program (madvise mode): one fault per
// 2 MiB instead of per 4 KiB, and the transforms' strided passes miss the TLB
// far less.
constexpr std::size_t kRiesenseite = std::size_t{2} << 20;

// Under AddressSanitizer, [zeiger, zeiger + bytes) made unaddressable, or
// addressable again; nothing otherwise.
void vergifte([[maybe_unused]] void* zeiger, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(KERN_ADRESS_SANITIZER)
    ASAN_POISON_MEMORY_REGION(zeiger, bytes);
#endif
}

void entgifte([[maybe_unused]] void* zeiger, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(KERN_ADRESS_SANITIZER)
    ASAN_UNPOISON_MEMORY_REGION(zeiger, bytes);
#endif
}

void* frisch(std::size_t bytes) {
    void* zeiger = ::operator new(bytes, kAusrichtung);
    aufRiesenseiten(zeiger, bytes);
    return zeiger;
}

}  // namespace

Blockvorrat::~Blockvorrat() {
    assert(vergeben_.empty());
    while (!groesse_.empty()) loese(groesse_.back().bereich, groesse_.back().bytes);
}

void* Blockvorrat::nimm(std::size_t bytes) {
    const std::size_t laenge = belegt(bytes);
    std::lock_guard sperre(mutex_);
    vergeben_.reserve(vergeben_.size() + 1);  // before anything can be lost
    frei_.reserve(frei_.size() + vergeben_.size() + 1);
    const bool ausgelagert = lagertAus();
    auto bester = frei_.end();
    for (auto it = frei_.begin(); it != frei_.end(); ++it) {
        if (it->bytes >= laenge && it->ausgelagert == ausgelagert &&
            (bester == frei_.end() || it->bytes < bester->bytes))
            bester = it;
    }
    Block block;
    if (bester != frei_.end()) {
        block = {bester->zeiger, laenge, bester->bereich, ausgelagert};
        bester->zeiger += laenge;
        bester->bytes -= laenge;
        if (bester->bytes == 0) frei_.erase(bester);
        freiBytes_ -= laenge;
    } else {
        block = neu(laenge);
        vergifte(block.zeiger, block.bytes);
    }
    entgifte(block.zeiger, bytes);
    vergeben_.push_back(block);
    inGebrauch_ += block.bytes;
    hochwasser_ = std::max(hochwasser_, inGebrauch_);
    schreibe(block);
    return block.zeiger;
}

void Blockvorrat::gib(void* zeiger) noexcept {
    std::lock_guard sperre(mutex_);
    const auto it =
        std::find_if(vergeben_.begin(), vergeben_.end(), [&](const Block& b) { return b.zeiger == zeiger; });
    assert(it != vergeben_.end());
    const Block block = *it;
    *it = vergeben_.back();
    vergeben_.pop_back();
    inGebrauch_ -= block.bytes;
    const Seitenspanne spanne = seitenVon(block);
    for (std::size_t p = spanne.von; p < spanne.bis; ++p) --spanne.seiten->inGebrauch[p];
    legeZurueck(block);
}

void Blockvorrat::reserviere(std::size_t bytes) {
    const std::size_t laenge = belegt(bytes);
    const bool ausgelagert = lagertAus();
    std::lock_guard sperre(mutex_);
    if (std::any_of(frei_.begin(), frei_.end(),
                    [&](const Block& b) { return b.bytes >= laenge && b.ausgelagert == ausgelagert; }))
        return;
    frei_.reserve(frei_.size() + vergeben_.size() + 1);
    legeZurueck(neu(laenge));
}

std::size_t Blockvorrat::bytes() noexcept {
    std::lock_guard sperre(mutex_);
    std::size_t summe = 0;
    for (const Block& b : groesse_) summe += b.bytes;
    return summe;
}

void Blockvorrat::begrenze(std::size_t bytes) {
    std::lock_guard sperre(mutex_);
    grenzen_.push_back(bytes);
}

void Blockvorrat::hebeAuf(std::size_t bytes) noexcept {
    std::lock_guard sperre(mutex_);
    const auto it = std::find(grenzen_.begin(), grenzen_.end(), bytes);
    assert(it != grenzen_.end());
    grenzen_.erase(it);
}

std::size_t Blockvorrat::geschrieben() noexcept {
    std::lock_guard sperre(mutex_);
    return geschriebeneSeiten_ * kSeite;
}

Blockvorrat::Seitenspanne Blockvorrat::seitenVon(const Block& block) noexcept {
    const std::uintptr_t erste = seite(block.bereich);
    return {&seiten_[allokation(block.bereich)], seite(block.zeiger) - erste, seite(block.zeiger + block.bytes - 1) - erste + 1};
}

// The block's pages counted as written and in use, after free pages went
// back as far as the bound asks.
void Blockvorrat::schreibe(const Block& block) noexcept {
    const Seitenspanne spanne = seitenVon(block);
    std::vector<bool>& geschrieben = spanne.seiten->geschrieben;
    std::size_t neue = 0;
    for (std::size_t p = spanne.von; p < spanne.bis; ++p) neue += geschrieben[p] ? 0 : 1;
    const std::size_t grenze = grenzen_.empty() ? 0 : *std::max_element(grenzen_.begin(), grenzen_.end());
    const std::size_t erlaubt = (std::max(grenze, inGebrauch_) + kSeite - 1) / kSeite;
    if (!grenzen_.empty() && geschriebeneSeiten_ + neue > erlaubt) {
        gibSeitenZurueck(geschriebeneSeiten_ + neue - erlaubt, block);
    }
    for (std::size_t p = spanne.von; p < spanne.bis; ++p) {
        ++spanne.seiten->inGebrauch[p];
        if (!geschrieben[p]) {
            geschrieben[p] = true;
            ++geschriebeneSeiten_;
        }
    }
}

// Up to `anzahl` written pages that no block in use and not `ausser` lies in,
// and that lie wholly within their allocation, back to the system, from the
// top of each allocation down.
void Blockvorrat::gibSeitenZurueck(std::size_t anzahl, const Block& ausser) noexcept {
    const Seitenspanne geschont = seitenVon(ausser);
    for (std::size_t i = 0; i < groesse_.size() && anzahl > 0; ++i) {
        Seiten& seiten = seiten_[i];
        const std::uintptr_t erste = seite(groesse_[i].bereich);
        const auto ganz = [&](std::size_t p) {
            const std::uintptr_t anfang = (erste + p) * kSeite;
            const auto bereich = reinterpret_cast<std::uintptr_t>(groesse_[i].bereich);
            return anfang >= bereich && anfang + kSeite <= bereich + groesse_[i].bytes;
        };
        const auto frei = [&](std::size_t p) {
            return seiten.geschrieben[p] && seiten.inGebrauch[p] == 0 && ganz(p) &&
                   !(&seiten == geschont.seiten && p >= geschont.von && p < geschont.bis);
        };
        for (std::size_t bis = seiten.geschrieben.size(); bis > 0 && anzahl > 0;) {
            if (!frei(bis - 1)) {
                --bis;
                continue;
            }
            std::size_t von = bis - 1;
            while (von > 0 && bis - von < anzahl && frei(von - 1)) --von;
            madvise(reinterpret_cast<void*>((erste + von) * kSeite), (bis - von) * kSeite, MADV_DONTNEED);
            for (std::size_t p = von; p < bis; ++p) seiten.geschrieben[p] = false;
            geschriebeneSeiten_ -= bis - von;
            anzahl -= bis - von;
            bis = von;
        }
    }
}

// A fresh allocation of its own for a block of `bytes`, after the smallest
// wholly free ones went back as far as the peak asks.
Blockvorrat::Block Blockvorrat::neu(std::size_t bytes) {
    hochwasser_ = std::max(hochwasser_, inGebrauch_ + bytes);
    raeume(hochwasser_ - inGebrauch_ - bytes);
    groesse_.reserve(groesse_.size() + 1);
    seiten_.reserve(seiten_.size() + 1);
    const std::size_t anzahl = (bytes + kSeite - 1) / kSeite + 1;  // the most pages that `bytes` reach into
    Seiten seiten{std::vector<unsigned>(anzahl), std::vector<bool>(anzahl)};
    void* ausgelagert = nimmAusgelagert(bytes);
    char* zeiger = static_cast<char*>(ausgelagert != nullptr ? ausgelagert : frisch(bytes));
    seiten_.push_back(std::move(seiten));
    const Block block{zeiger, bytes, zeiger, ausgelagert != nullptr};
    groesse_.push_back(block);
    return block;
}

// Into the free ranges, which stay in order of address, joined with its free
// neighbours of the same allocation. nimm keeps room for one more range for
// every block handed out, so this takes no memory.
void Blockvorrat::legeZurueck(Block block) noexcept {
    vergifte(block.zeiger, block.bytes);
    freiBytes_ += block.bytes;
    auto it = std::upper_bound(frei_.begin(), frei_.end(), block,
                               [](const Block& a, const Block& b) { return a.zeiger < b.zeiger; });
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
void Blockvorrat::raeume(std::size_t grenze) noexcept {
    while (freiBytes_ > grenze) {
        auto kleinste = frei_.end();
        for (auto it = frei_.begin(); it != frei_.end(); ++it) {
            if (it->zeiger == it->bereich && it->bytes == bytesVon(it->bereich) &&
                (kleinste == frei_.end() || it->bytes < kleinste->bytes))
                kleinste = it;
        }
        if (kleinste == frei_.end()) return;
        freiBytes_ -= kleinste->bytes;
        loese(kleinste->bereich, kleinste->bytes);
        frei_.erase(kleinste);
    }
}

// The allocation at `bereich`, of `bytes`, back to the system.
void Blockvorrat::loese(char* bereich, std::size_t bytes) noexcept {
    entgifte(bereich, bytes);
    vergiss(bereich);
    if (!gibAusgelagert(bereich, bytes)) ::operator delete(bereich, kAusrichtung);
}

std::size_t Blockvorrat::bytesVon(const char* bereich) const noexcept {
    for (const Block& b : groesse_) {
        if (b.bereich == bereich) return b.bytes;
    }
    return 0;
}

std::size_t Blockvorrat::allokation(const char* bereich) const noexcept {
    const auto it =
        std::find_if(groesse_.begin(), groesse_.end(), [&](const Block& b) { return b.bereich == bereich; });
    assert(it != groesse_.end());
    return static_cast<std::size_t>(it - groesse_.begin());
}

void Blockvorrat::vergiss(const char* bereich) noexcept {
    const std::size_t i = allokation(bereich);
    Seiten& seiten = seiten_[i];
    geschriebeneSeiten_ -=
        static_cast<std::size_t>(std::count(seiten.geschrieben.begin(), seiten.geschrieben.end(), true));
    seiten = std::move(seiten_.back());
    seiten_.pop_back();
    groesse_[i] = groesse_.back();
    groesse_.pop_back();
}

namespace {

// Never destroyed, so that blocks of static objects can still come back.
Blockvorrat& vorrat() {
    static Blockvorrat* v = new Blockvorrat;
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

Schreibgrenze::Schreibgrenze(std::size_t bytes) : bytes_(bytes) { vorrat().begrenze(bytes); }

Schreibgrenze::~Schreibgrenze() { vorrat().hebeAuf(bytes_); }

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

// The worker pool. A pool (Mannschaft) is taken by one calling thread at a
// time; its workers, started by pthread_create as a team first needs them,
// wait on a word of their own (Platz): the caller writes the next task into
// the pool and a new round into each word of its team, and the workers
// return the round by a shared count. Both waits spin for a while and then
// sleep on the word in the kernel (futex(2)); a bit in the word tells the
// other side that it must wake the sleeper, so that neither side makes a
// system call while the other is awake. A caller finding every pool taken
// (threads of a program's own computing at once) makes another one.
#include "Parallel.hpp"

#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace LangZahlRechnen::Kern {
namespace {

// Rounds of the spin before a wait sleeps (Parallel.hpp).
std::atomic<std::uint32_t> runden{1000};

// What the stacks of the threads to start may still take (setzeStapelraum).
std::atomic<std::size_t> stapelraum{SIZE_MAX};

// A worker's stack with its guard page, as pthread_create makes it.
std::size_t stapelBytes() noexcept {
    static const std::size_t bytes = [] {
        pthread_attr_t art;
        if (pthread_getattr_default_np(&art) != 0) return std::size_t{0};
        std::size_t stapel = 0, wache = 0;
        pthread_attr_getstacksize(&art, &stapel);
        pthread_attr_getguardsize(&art, &wache);
        pthread_attr_destroy(&art);
        return stapel + wache;
    }();
    return bytes;
}

// Takes one stack's bytes from stapelraum, where they are left.
bool nimmStapel() noexcept {
    const std::size_t bytes = stapelBytes();
    std::size_t raum = stapelraum.load(std::memory_order_relaxed);
    while (raum != SIZE_MAX) {
        if (raum < bytes) return false;
        if (stapelraum.compare_exchange_weak(raum, raum - bytes, std::memory_order_relaxed)) return true;
    }
    return true;
}

void gibStapel() noexcept {
    const std::size_t bytes = stapelBytes();
    std::size_t raum = stapelraum.load(std::memory_order_relaxed);
    while (raum != SIZE_MAX &&
           !stapelraum.compare_exchange_weak(raum, raum + bytes, std::memory_order_relaxed)) {
    }
}

// Counts the calls of erlaubeNeueFaeden: a pool whose thread failed to start
// tries again once it has changed.
std::atomic<std::uint32_t> versuch{0};

void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

// Sleeps while w holds `wert` (or until a spurious wake-up).
void schlafe(std::atomic<std::uint32_t>& w, std::uint32_t wert) noexcept {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&w), FUTEX_WAIT_PRIVATE, wert, nullptr, nullptr, 0);
}

void wecke(std::atomic<std::uint32_t>& w) noexcept {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&w), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Bit 0 of a word that one side waits on: that side sleeps in the kernel.
constexpr std::uint32_t kSchlaeft = 1;

// Waits until w differs from `bisher` (which has bit 0 clear), and returns
// the new value: spins first, then sets the bit and sleeps.
std::uint32_t warteAufWechsel(std::atomic<std::uint32_t>& w, std::uint32_t bisher) noexcept {
    for (std::uint32_t r = runden.load(std::memory_order_relaxed); r > 0; --r) {
        const std::uint32_t jetzt = w.load(std::memory_order_acquire);
        if (jetzt != bisher) return jetzt;
        pause();
    }
    for (;;) {
        std::uint32_t jetzt = bisher;
        if (!w.compare_exchange_strong(jetzt, bisher | kSchlaeft, std::memory_order_acquire) &&
            jetzt != (bisher | kSchlaeft))
            return jetzt;
        schlafe(w, bisher | kSchlaeft);
        jetzt = w.load(std::memory_order_acquire);
        if (jetzt != (bisher | kSchlaeft)) return jetzt;
    }
}

// Set while the thread runs a share of a team's work, so that the kernels it
// calls run on it alone.
thread_local bool imTeam = false;

class Mannschaft;

// One worker's word: its rounds, counted in steps of 2 by the caller.
struct alignas(64) Platz {
    std::atomic<std::uint32_t> runde{0};
    Mannschaft* mannschaft;
    std::uint32_t index;  // the i of f(i) it takes, from 1
};

class Mannschaft {
public:
    // The workers, started until there are `n` or one fails to start; the
    // count there is.
    std::size_t wachse(std::size_t n) noexcept {
        if (n <= plaetze_.size()) return plaetze_.size();
        const std::uint32_t jetzt = versuch.load(std::memory_order_relaxed);
        if (gescheitert_ && gescheitertIm_ == jetzt) return plaetze_.size();
        gescheitert_ = false;
        // Workers take no signals: they go to the threads that wait for them.
        sigset_t alle, bisher;
        sigfillset(&alle);
        pthread_sigmask(SIG_SETMASK, &alle, &bisher);
        try {
            plaetze_.reserve(n);
            while (plaetze_.size() < n) {
                auto platz = std::make_unique<Platz>();
                platz->mannschaft = this;
                platz->index = static_cast<std::uint32_t>(plaetze_.size() + 1);
                pthread_t faden;
                if (!nimmStapel()) {
                    gescheitert_ = true;
                    break;
                }
                if (pthread_create(&faden, nullptr, &Mannschaft::arbeite, platz.get()) != 0) {
                    gibStapel();
                    gescheitert_ = true;
                    break;
                }
                pthread_detach(faden);
                plaetze_.push_back(std::move(platz));
            }
        } catch (const std::bad_alloc&) {
            gescheitert_ = true;
        }
        gescheitertIm_ = jetzt;
        pthread_sigmask(SIG_SETMASK, &bisher, nullptr);
        return plaetze_.size();
    }

    // f(0) here, f(i) for 0 < i < t on the first t - 1 workers, t - 1 <= their
    // count. With `alle`, every one of them, and it returns when all have
    // returned. Without, f(0) must take every item of the work itself where
    // no other does (jedes): once it returns the task is closed, workers that
    // have not yet joined it leave it, and it waits only for those that have.
    // On a machine whose cores other work keeps busy, a worker not scheduled
    // in time thus costs nothing.
    void fuehreAus(std::size_t t, Aufgabe f, bool alle) noexcept {
        assert(t >= 1 && t - 1 <= plaetze_.size());
        if ((++auftrag_ & kAuftragMaske) == 0) ++auftrag_;
        const std::uint32_t auftrag = auftrag_ & kAuftragMaske;
        aufgabe_ = &f;
        fertig_.store(0, std::memory_order_relaxed);
        stand_.store(std::uint64_t{auftrag} << 32, std::memory_order_release);
        for (std::size_t i = 0; i + 1 < t; ++i) {
            Platz& p = *plaetze_[i];
            if (p.runde.exchange(auftrag << 1, std::memory_order_acq_rel) & kSchlaeft) wecke(p.runde);
        }
        imTeam = true;
        f(0);
        imTeam = false;
        const auto beigetreten =
            alle ? t - 1 : (stand_.fetch_or(kGeschlossen, std::memory_order_acq_rel) >> 1) & kAuftragMaske;
        warteAufFertige(static_cast<std::uint32_t>(beigetreten));
    }

private:
    // The task's number in the low 31 bits of a worker's word, above bit 0.
    static constexpr std::uint32_t kAuftragMaske = 0x7fff'ffff;
    static constexpr std::uint64_t kGeschlossen = 1;

    // Until `anzahl` workers have returned, spinning first, then asleep with
    // bit 0 of fertig_ set: each worker that returns then wakes this thread.
    void warteAufFertige(std::uint32_t anzahl) noexcept {
        for (std::uint32_t r = runden.load(std::memory_order_relaxed); r > 0; --r) {
            if (fertig_.load(std::memory_order_acquire) >> 1 >= anzahl) return;
            pause();
        }
        for (std::uint32_t fertig = fertig_.load(std::memory_order_acquire); fertig >> 1 < anzahl;) {
            if ((fertig & kSchlaeft) != 0 || fertig_.compare_exchange_weak(fertig, fertig | kSchlaeft)) {
                schlafe(fertig_, fertig | kSchlaeft);
                fertig = fertig_.load(std::memory_order_acquire);
            }
        }
    }

    // Joins the task numbered `auftrag` unless it is closed or over.
    bool trittBei(std::uint32_t auftrag) noexcept {
        std::uint64_t stand = stand_.load(std::memory_order_acquire);
        do {
            if ((stand >> 32) != auftrag || (stand & kGeschlossen) != 0) return false;
        } while (!stand_.compare_exchange_weak(stand, stand + 2, std::memory_order_acq_rel));
        return true;
    }

    static void* arbeite(void* p) {
        Platz& platz = *static_cast<Platz*>(p);
        Mannschaft& m = *platz.mannschaft;
        imTeam = true;
        for (std::uint32_t bisher = 0;;) {
            bisher = warteAufWechsel(platz.runde, bisher) & ~kSchlaeft;
            if (!m.trittBei(bisher >> 1)) continue;
            (*m.aufgabe_)(platz.index);
            if (m.fertig_.fetch_add(2, std::memory_order_acq_rel) & kSchlaeft) wecke(m.fertig_);
        }
    }

    std::vector<std::unique_ptr<Platz>> plaetze_;
    const Aufgabe* aufgabe_ = nullptr;
    std::uint32_t auftrag_ = 0;  // the tasks counted
    // The task's number above bit 32, twice the workers that joined it, and
    // kGeschlossen once it takes no more.
    alignas(64) std::atomic<std::uint64_t> stand_{0};
    // Twice the workers that returned from the task, bit 0 set while the
    // caller sleeps.
    alignas(64) std::atomic<std::uint32_t> fertig_{0};
    // A thread failed to start while versuch was gescheitertIm_.
    bool gescheitert_ = false;
    std::uint32_t gescheitertIm_ = 0;
};

// The pools not taken. Pools and their
// workers live as long as the process: workers may still spin on them while
// its static objects are destroyed.
std::mutex poolSperre;
std::vector<Mannschaft*>& freiePools() {
    static auto* pools = new std::vector<Mannschaft*>;
    return *pools;
}

}  // namespace

namespace {

// f on a team of up to `faeden` threads from a pool (Mannschaft::fuehreAus).
void imTeamVon(unsigned faeden, Aufgabe f, bool alle) {
    Mannschaft* m = nullptr;
    {
        std::lock_guard sperre(poolSperre);
        std::vector<Mannschaft*>& frei = freiePools();
        if (!frei.empty()) {
            m = frei.back();
            frei.pop_back();
        }
    }
    if (m == nullptr) m = new (std::nothrow) Mannschaft;
    if (m == nullptr) {
        f(0);
        return;
    }
    const std::size_t arbeiter = m->wachse(faeden - 1);
    m->fuehreAus(std::min<std::size_t>(faeden, arbeiter + 1), f, alle);
    std::lock_guard sperre(poolSperre);
    try {
        freiePools().push_back(m);
    } catch (const std::bad_alloc&) {
        // The pool stays out of use; its workers sleep.
    }
}

}  // namespace

void jedes(std::size_t n, unsigned faeden, Aufgabe f) {
    const auto t = static_cast<unsigned>(std::min<std::size_t>(faeden, n));
    if (t <= 1 || imTeam) {
        for (std::size_t i = 0; i < n; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> naechstes{0};
    imTeamVon(
        t,
        [&](std::size_t) {
            for (std::size_t i; (i = naechstes.fetch_add(1, std::memory_order_relaxed)) < n;) f(i);
        },
        false);
}

void jederFaden(unsigned faeden, Aufgabe f) {
    if (faeden <= 1 || imTeam) {
        f(0);
        return;
    }
    imTeamVon(faeden, f, true);
}

void setzeLeerlaufRunden(std::uint32_t n) noexcept { runden.store(n, std::memory_order_relaxed); }

std::uint32_t leerlaufRunden() noexcept { return runden.load(std::memory_order_relaxed); }

void setzeStapelraum(std::size_t bytes) noexcept { stapelraum.store(bytes, std::memory_order_relaxed); }

void erlaubeNeueFaeden() noexcept { versuch.fetch_add(1, std::memory_order_relaxed); }

}  // namespace LangZahlRechnen::Kern

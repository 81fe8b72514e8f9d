// Every form of the global operator new and delete goes to malloc and free,
// so that the sanitizers see one allocator whichever form a library calls.
#include "Speicherfalle.hpp"

#include <dlfcn.h>
#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <new>

namespace Speicherfalle {
namespace {

// Plain globals: operator new runs before any constructor of a static.
bool gWache = false;
pthread_t gFaden;
std::size_t gNummer = 0;
Befund gBefund;

bool amWachenFaden() noexcept { return gWache && pthread_equal(pthread_self(), gFaden); }

bool schlaegtZu() noexcept {
    if (!amWachenFaden() || gBefund.uhrLesungen != 1) return false;
    if (++gBefund.allokationen != gNummer) return false;
    gBefund.ausgeloest = true;
    return true;
}

std::size_t mindestensEins(std::size_t bytes) { return bytes == 0 ? 1 : bytes; }

void* hole(std::size_t bytes, std::size_t ausrichtung) {
    if (schlaegtZu()) throw std::bad_alloc();
    void* p = nullptr;
    if (ausrichtung <= alignof(std::max_align_t))
        p = std::malloc(mindestensEins(bytes));
    else if (posix_memalign(&p, ausrichtung, mindestensEins(bytes)) != 0)
        p = nullptr;
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* holeOhneAusnahme(std::size_t bytes, std::size_t ausrichtung) noexcept {
    try {
        return hole(bytes, ausrichtung);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void uhrGelesen() noexcept {
    if (amWachenFaden()) ++gBefund.uhrLesungen;
}

}  // namespace

void stelle(std::size_t nummer) noexcept {
    gFaden = pthread_self();
    gNummer = nummer;
    gBefund = Befund{};
    gWache = true;
}

Befund raeume() noexcept {
    gWache = false;
    return gBefund;
}

}  // namespace Speicherfalle

// The run's clock. Qt reads it too, from its own libraries: only the readings
// of this executable's code, where the run is linked, count.
std::chrono::steady_clock::time_point std::chrono::steady_clock::now() noexcept {
    using Jetzt = time_point (*)() noexcept;
    static const auto echt =
        reinterpret_cast<Jetzt>(dlsym(RTLD_NEXT, "_ZNSt6chrono3_V212steady_clock3nowEv"));
    Dl_info aufrufer{}, hier{};
    if (dladdr(__builtin_return_address(0), &aufrufer) != 0 &&
        dladdr(reinterpret_cast<void*>(&Speicherfalle::stelle), &hier) != 0 &&
        aufrufer.dli_fbase == hier.dli_fbase)
        Speicherfalle::uhrGelesen();
    return echt();
}

namespace {
constexpr std::size_t kNormal = alignof(std::max_align_t);
std::size_t ausrichtung(std::align_val_t a) { return static_cast<std::size_t>(a); }
}  // namespace

using Speicherfalle::hole;
using Speicherfalle::holeOhneAusnahme;

void* operator new(std::size_t n) { return hole(n, kNormal); }
void* operator new[](std::size_t n) { return hole(n, kNormal); }
void* operator new(std::size_t n, std::align_val_t a) { return hole(n, ausrichtung(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return hole(n, ausrichtung(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return holeOhneAusnahme(n, kNormal); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return holeOhneAusnahme(n, kNormal); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return holeOhneAusnahme(n, ausrichtung(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return holeOhneAusnahme(n, ausrichtung(a));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#include "Fadenfalle.hpp"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

// A sanitizer's runtime starts threads through its own pthread_create, under
// this name, to know them; without a sanitizer the C library's comes next.
extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    __attribute__((weak));

namespace {

std::atomic<bool> gestellt{false};

// Whether the code at `adresse` is in the same object as this file's.
bool imProgramm(const void* adresse) {
    Dl_info hier{}, dort{};
    return dladdr(reinterpret_cast<const void*>(&Fadenfalle::stelle), &hier) != 0 &&
           dladdr(adresse, &dort) != 0 && hier.dli_fbase == dort.dli_fbase;
}
std::atomic<std::size_t> erlaubt{0}, gestartet{0}, verweigert{0};

}  // namespace

namespace Fadenfalle {

void stelle(std::size_t n) noexcept {
    erlaubt = n;
    gestartet = 0;
    verweigert = 0;
    gestellt = true;
}

Befund raeume() noexcept {
    gestellt = false;
    return {gestartet.load(), verweigert.load()};
}

}  // namespace Fadenfalle

extern "C" int pthread_create(pthread_t* faden, const pthread_attr_t* art, void* (*start)(void*), void* arg) {
    using Start = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Start echt = __interceptor_pthread_create != nullptr
                                  ? &__interceptor_pthread_create
                                  : reinterpret_cast<Start>(dlsym(RTLD_NEXT, "pthread_create"));
    if (gestellt && imProgramm(reinterpret_cast<const void*>(start))) {
        if (gestartet.load() >= erlaubt.load()) {
            ++verweigert;
            return EAGAIN;
        }
        ++gestartet;
    }
    return echt(faden, art, start, arg);
}

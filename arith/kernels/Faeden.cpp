#include "Faeden.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

#include "Parallel.hpp"

namespace LangZahlRechnen::Kern {
namespace {

unsigned affinitaet() {
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 4) {
        cpu_set_t* menge = CPU_ALLOC(cpus);
        if (menge == nullptr) break;
        const std::size_t groesse = CPU_ALLOC_SIZE(cpus);
        const bool ok = sched_getaffinity(0, groesse, menge) == 0;
        const int anzahl = ok ? CPU_COUNT_S(groesse, menge) : 0;
        CPU_FREE(menge);
        if (ok) return static_cast<unsigned>(std::max(anzahl, 1));
        if (errno != EINVAL) break;  // EINVAL: the mask is wider than ours
    }
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// Quota / period rounded up, or no limit when either is missing or "max".
// Parsed without exceptions: the first throw of a statically linked program
// sorts its unwind tables, milliseconds that a small run would pay.
unsigned quote(const std::string& quota, const std::string& periode) {
    const auto zahl = [](const std::string& text) {
        double x = 0;
        const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), x);
        return fehler == std::errc{} && ende != text.data() ? x : 0.0;
    };
    const double q = zahl(quota), p = zahl(periode);
    if (q <= 0 || p <= 0) return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(std::max(1.0, std::ceil(q / p)));
}

std::string ersteZeile(const std::string& datei) {
    std::ifstream in(datei);
    std::string zeile;
    std::getline(in, zeile);
    return zeile;
}

// The cgroup of this process from /proc/self/cgroup: the v2 path ("0::/a/b"),
// or the v1 path of the hierarchy holding the cpu controller.
void cgroupPfade(std::string& v2, std::string& v1) {
    std::ifstream in("/proc/self/cgroup");
    for (std::string zeile; std::getline(in, zeile);) {
        const auto a = zeile.find(':'), b = zeile.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string controller = zeile.substr(a + 1, b - a - 1), pfad = zeile.substr(b + 1);
        if (zeile.compare(0, a, "0") == 0 && controller.empty()) v2 = pfad;
        std::istringstream liste(controller);
        for (std::string c; std::getline(liste, c, ',');) {
            if (c == "cpu") v1 = pfad;
        }
    }
}

// The smallest quota along the path and its parents below the mount point:
// every level limits its children, and inside a container the path the host
// names may not exist, while the container's own root does.
template <class Lies>
unsigned kleinsteQuote(const std::string& wurzel, std::string pfad, Lies lies) {
    unsigned kleinste = std::numeric_limits<unsigned>::max();
    for (;;) {
        kleinste = std::min(kleinste, lies(wurzel + pfad));
        if (pfad.empty() || pfad == "/") break;
        const auto schnitt = pfad.find_last_of('/');
        pfad = schnitt == std::string::npos ? std::string() : pfad.substr(0, schnitt);
    }
    return kleinste;
}

unsigned cgroupQuote() {
    std::string v2, v1;
    cgroupPfade(v2, v1);
    unsigned kleinste = std::numeric_limits<unsigned>::max();
    if (!v2.empty()) {
        kleinste = kleinsteQuote("/sys/fs/cgroup", v2, [](const std::string& dir) {
            std::istringstream werte(ersteZeile(dir + "/cpu.max"));
            std::string quota, periode;
            werte >> quota >> periode;
            return quote(quota, periode);
        });
    }
    if (!v1.empty()) {
        for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
            kleinste = std::min(kleinste, kleinsteQuote(mount, v1, [](const std::string& dir) {
                                    return quote(ersteZeile(dir + "/cpu.cfs_quota_us"),
                                                 ersteZeile(dir + "/cpu.cfs_period_us"));
                                }));
        }
    }
    return kleinste;
}

std::atomic<unsigned> gesetzt{0};
// verfuegbareKerne() as last read, 0 before the first use after
// maschineNeuLesen().
std::atomic<unsigned> gelesen{0};

}  // namespace

unsigned verfuegbareKerne() { return std::max(1u, std::min(affinitaet(), cgroupQuote())); }

void maschineNeuLesen() noexcept {
    gelesen.store(0, std::memory_order_relaxed);
    erlaubeNeueFaeden();
}

void setzeFaeden(unsigned n) { gesetzt.store(n, std::memory_order_relaxed); }

unsigned faeden() {
    if (const unsigned n = gesetzt.load(std::memory_order_relaxed); n != 0) return n;
    unsigned n = gelesen.load(std::memory_order_relaxed);
    if (n == 0) gelesen.store(n = verfuegbareKerne(), std::memory_order_relaxed);
    return n;
}

}  // namespace LangZahlRechnen::Kern

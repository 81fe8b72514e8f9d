#include "Faeden.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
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
unsigned quote(std::string_view quota, std::string_view periode) {
    const auto zahl = [](std::string_view text) {
        double x = 0;
        const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), x);
        return fehler == std::errc{} && ende != text.data() ? x : 0.0;
    };
    const double q = zahl(quota), p = zahl(periode);
    if (q <= 0 || p <= 0) return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(std::max(1.0, std::ceil(q / p)));
}

// The file's first kilobytes, by plain reads: a stream would load the
// locale's facets first. Empty where it cannot be read.
std::string inhalt(const std::string& datei) {
    std::string text;
    const int fd = open(datei.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char puffer[4096];
    for (ssize_t n; text.size() < 65536 && (n = read(fd, puffer, sizeof puffer)) > 0;)
        text.append(puffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

std::string_view ersteZeile(std::string_view text) { return text.substr(0, text.find('\n')); }

// The next field of `text` up to `trenner`, taken off its front.
std::string_view feld(std::string_view& text, char trenner) {
    const std::size_t ende = text.find(trenner);
    const std::string_view f = text.substr(0, ende);
    text.remove_prefix(ende == std::string_view::npos ? text.size() : ende + 1);
    return f;
}

// The cgroup of this process from /proc/self/cgroup: the v2 path ("0::/a/b"),
// or the v1 path of the hierarchy holding the cpu controller.
void cgroupPfade(std::string& v2, std::string& v1) {
    const std::string text = inhalt("/proc/self/cgroup");
    for (std::string_view rest = text; !rest.empty();) {
        std::string_view zeile = feld(rest, '\n');
        const auto a = zeile.find(':'), b = zeile.find(':', a + 1);
        if (a == std::string_view::npos || b == std::string_view::npos) continue;
        std::string_view controller = zeile.substr(a + 1, b - a - 1);
        const std::string_view pfad = zeile.substr(b + 1);
        if (zeile.substr(0, a) == "0" && controller.empty()) v2 = pfad;
        while (!controller.empty()) {
            if (feld(controller, ',') == "cpu") v1 = pfad;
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
            const std::string text = inhalt(dir + "/cpu.max");
            std::string_view zeile = ersteZeile(text);
            const std::string_view quota = feld(zeile, ' ');
            return quote(quota, feld(zeile, ' '));
        });
    }
    if (!v1.empty()) {
        for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
            kleinste = std::min(kleinste, kleinsteQuote(mount, v1, [](const std::string& dir) {
                                    const std::string q = inhalt(dir + "/cpu.cfs_quota_us"),
                                                      p = inhalt(dir + "/cpu.cfs_period_us");
                                    return quote(ersteZeile(q), ersteZeile(p));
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

unsigned teamFuer(std::size_t arbeit, std::size_t korn, std::size_t ab) {
    assert(korn > 0);
    if (arbeit < ab) return 1;
    return static_cast<unsigned>(std::clamp<std::size_t>(arbeit / korn, 1, faeden()));
}

}  // namespace LangZahlRechnen::Kern

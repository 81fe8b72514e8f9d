/*
 * Works out how many bytes the process can still take, from its resource limits, its control
 * groups and the system's memory figures, and decides from such a number where a run keeps its
 * blocks. Each source yields kUnbegrenzt when it sets no limit or cannot be read, so that std::min
 * merges them without special cases. The decision in ablageFuer reads nothing itself and works on
 * the numbers it is given.
 */
#include "Speichergrenze.hpp"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace Mirtabo {
namespace {

// Neutral under std::min, and summeBegrenzt leaves it unchanged, so "no limit" survives both
// merging and adding.
constexpr std::uint64_t kUnbegrenzt = std::numeric_limits<std::uint64_t>::max();

// The whole text must be one number that fits 64 bits. The word "max" in a version 2 limit file
// therefore gives nullopt, which the callers take as no limit.
std::optional<std::uint64_t> zahl(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
    std::uint64_t wert = 0;
    const auto [ende, fehler] = std::from_chars(s.data(), s.data() + s.size(), wert);
    if (fehler != std::errc() || ende != s.data() + s.size()) return std::nullopt;
    return wert;
}

std::optional<std::uint64_t> zahlAusDatei(const std::string& pfad) {
    std::ifstream datei(pfad);
    std::string inhalt;
    if (!std::getline(datei, inhalt)) return std::nullopt;
    return zahl(inhalt);
}

std::vector<std::string> zeilen(const std::string& pfad) {
    std::ifstream datei(pfad);
    std::vector<std::string> z;
    for (std::string zeile; std::getline(datei, zeile);) z.push_back(zeile);
    return z;
}

// The value in kB of the line "`name`: N kB" of a /proc file, in bytes.
std::optional<std::uint64_t> kilobyteEintrag(const std::vector<std::string>& datei, std::string_view name) {
    for (const std::string& zeile : datei) {
        // The colon must follow at once, or a name would also match a longer key that begins with
        // it, as "Swap" would match "SwapFree:".
        if (!zeile.starts_with(name) || zeile.size() <= name.size() || zeile[name.size()] != ':') continue;
        std::istringstream rest(zeile.substr(name.size() + 1));
        std::uint64_t kb = 0;
        if (rest >> kb) return kb > kUnbegrenzt / 1024 ? kUnbegrenzt : kb * 1024;
    }
    return std::nullopt;
}

// `wurzel` here is the directory of the mounted file system that appears at `ort`, not the path
// prefix that the functions below take under the same name.
struct Einhaengung {
    std::string wurzel, ort, typ, optionen;
};

// /proc/self/mountinfo: ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPEROPTIONS
std::vector<Einhaengung> einhaengungen(const std::string& wurzel) {
    std::vector<Einhaengung> e;
    for (const std::string& zeile : zeilen(wurzel + "/proc/self/mountinfo")) {
        std::istringstream felder(zeile);
        std::vector<std::string> f;
        for (std::string feld; felder >> feld;) f.push_back(feld);
        // The number of optional fields varies, so the type and the super options are counted from
        // the "-". The line "36 35 0:30 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw" gives "/",
        // "/sys/fs/cgroup", "cgroup2" and "rw".
        const auto strich = std::find(f.begin(), f.end(), "-");
        if (f.size() < 6 || strich == f.end() || f.end() - strich < 4) continue;
        e.push_back({f[3], f[4], *(strich + 1), *(strich + 3)});
    }
    return e;
}

bool hatOption(const std::string& optionen, std::string_view name) {
    std::istringstream liste(optionen);
    for (std::string o; std::getline(liste, o, ',');)
        if (o == name) return true;
    return false;
}

// What the limits leave from the group's directory up to the mount point:
// `grenze` and `belegt` name the files of one hierarchy's version.
std::uint64_t freiBisZurWurzel(const std::string& wurzel, const Einhaengung& ein, std::string gruppe,
                               const char* grenze, const char* belegt, std::uint64_t keineGrenzeAb) {
    // A mount may show just a subtree. With the mount root "/a", the group "/a/b" becomes "/b" and
    // "/a" becomes empty, the mount point itself; the added "/" keeps "/ab" from counting as
    // inside "/a".
    const bool imMount = gruppe == ein.wurzel || gruppe.starts_with(ein.wurzel + "/");
    if (ein.wurzel != "/" && imMount) gruppe.erase(0, ein.wurzel.size());
    std::uint64_t frei = kUnbegrenzt;
    // A limit on a parent binds its children too, so the smallest remainder on the way up counts:
    // "/a/b", then "/a", then "/", where the loop stops after reading.
    for (;;) {
        const std::string ordner = wurzel + ein.ort + (gruppe == "/" ? "" : gruppe);
        const auto g = zahlAusDatei(ordner + "/" + grenze);
        const auto b = zahlAusDatei(ordner + "/" + belegt);
        // Unreadable usage counts as 0, and usage above the limit leaves 0 rather than a wrapped
        // difference.
        if (g && *g < keineGrenzeAb) frei = std::min(frei, *g > b.value_or(0) ? *g - b.value_or(0) : 0);
        if (gruppe.empty() || gruppe == "/") break;
        const auto schnitt = gruppe.find_last_of('/');
        gruppe.erase(schnitt == 0 ? 1 : schnitt);
    }
    return frei;
}

// Measures against the soft limit, the one the kernel enforces; unknown usage counts as 0.
std::uint64_t freiLautRlimit(int art, const std::optional<std::uint64_t>& belegt) {
    rlimit grenze{};
    if (getrlimit(art, &grenze) != 0 || grenze.rlim_cur == RLIM_INFINITY) return kUnbegrenzt;
    const std::uint64_t b = belegt.value_or(0);
    return grenze.rlim_cur > b ? grenze.rlim_cur - b : 0;
}

}  // namespace

std::uint64_t speicherFreiLautCgroups(const std::string& wurzel) {
    const std::vector<Einhaengung> alle = einhaengungen(wurzel);
    std::uint64_t frei = kUnbegrenzt;
    // /proc/self/cgroup: ID:CONTROLLERS:PATH, "0::PATH" for version 2.
    for (const std::string& zeile : zeilen(wurzel + "/proc/self/cgroup")) {
        // Splitting at the first two colons leaves further colons in the path intact.
        const auto a = zeile.find(':'), b = zeile.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string id = zeile.substr(0, a), controller = zeile.substr(a + 1, b - a - 1);
        const std::string gruppe = zeile.substr(b + 1);
        for (const Einhaengung& ein : alle) {
            // A line is matched with mounts of its own version. Version 1 can mount several
            // hierarchies, so there both the line and the mount must name the memory controller.
            // Where both versions are present, the tighter result wins.
            if (id == "0" && controller.empty() && ein.typ == "cgroup2")
                frei = std::min(
                    frei, freiBisZurWurzel(wurzel, ein, gruppe, "memory.max", "memory.current", kUnbegrenzt));
            else if (hatOption(controller, "memory") && ein.typ == "cgroup" &&
                     hatOption(ein.optionen, "memory"))
                // Version 1 writes "no limit" as the largest multiple of the page size.
                frei = std::min(frei, freiBisZurWurzel(wurzel, ein, gruppe, "memory.limit_in_bytes",
                                                       "memory.usage_in_bytes", std::uint64_t{1} << 62));
        }
    }
    return frei;
}

std::uint64_t speicherFreiLautMeminfo(const std::string& wurzel) {
    const std::vector<std::string> meminfo = zeilen(wurzel + "/proc/meminfo");
    const auto verfuegbar = kilobyteEintrag(meminfo, "MemAvailable");
    if (!verfuegbar) return kUnbegrenzt;
    return summeBegrenzt(*verfuegbar, kilobyteEintrag(meminfo, "SwapFree").value_or(0));
}

// An estimate equal to `frei` still fits. With frei = 1000 and an open folder, 800 stays in memory
// (800 + 200 = 1000), 804 gives PlatteOderSpeicher (804 + 201 = 1005) and 1001 gives Platte, or
// Zuwenig without a folder.
Ablage ablageFuer(std::uint64_t geschrieben, std::uint64_t frei, bool platteOffen) noexcept {
    if (geschrieben > frei) return platteOffen ? Ablage::Platte : Ablage::Zuwenig;
    if (platteOffen && summeBegrenzt(geschrieben, geschrieben / 4) > frei) return Ablage::PlatteOderSpeicher;
    return Ablage::Speicher;
}

FreierSpeicher speicherFrei() {
    const std::vector<std::string> status = zeilen("/proc/self/status");
    // What the C library holds freed is taken again before anything new.
    const std::uint64_t freigegeben = mallinfo2().fordblks;
    // Freed memory is added after the minimum, since it is already counted as used in each
    // measure; the sum saturates, so no limit stays no limit.
    const auto mit = [freigegeben](std::uint64_t frei) { return summeBegrenzt(frei, freigegeben); };
    return {mit(std::min(freiLautRlimit(RLIMIT_AS, kilobyteEintrag(status, "VmSize")),
                         freiLautRlimit(RLIMIT_DATA, kilobyteEintrag(status, "VmData")))),
            mit(std::min(speicherFreiLautCgroups(""), speicherFreiLautMeminfo("")))};
}

}  // namespace Mirtabo

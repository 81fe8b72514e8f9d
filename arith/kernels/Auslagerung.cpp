#include "Auslagerung.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <mutex>
#include <new>
#include <vector>

namespace LangZahlRechnen::Kern {
namespace {

struct Abbildung {
    char* zeiger;
    std::size_t bytes;
};

std::mutex sperre;
int ordnerFd = -1;                   // the folder, opened with O_PATH; -1 for none
std::vector<Abbildung> abbildungen;  // the mapped blocks
std::atomic<bool> an{false};
std::atomic<int> ersterFehler{0};
std::atomic<unsigned> imSpeicher{0};  // the ImSpeicher living with `an`

// A new unnamed file in the folder, open for reading and writing; -1 with
// errno set where there is none. A kernel that does not know O_TMPFILE takes
// it for O_DIRECTORY and answers EISDIR; a file system without it answers
// EOPNOTSUPP: both mean the folder makes no unnamed files.
int unbenannteDatei(int ordner) {
    const int fd = openat(ordner, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EISDIR) errno = EOPNOTSUPP;
    return fd;
}

// Notes `grund` as the first refusal, unless one is noted already, and fails
// the allocation.
[[noreturn]] void scheitere(int grund) {
    int keiner = 0;
    ersterFehler.compare_exchange_strong(keiner, grund);
    throw std::bad_alloc();
}

// `bytes` rounded up to whole pages, as a mapping takes them.
std::size_t seitenGross(std::size_t bytes) {
    const auto seite = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (bytes > SIZE_MAX - (seite - 1)) scheitere(ENOMEM);
    return (bytes + seite - 1) / seite * seite;
}

}  // namespace

int oeffneAuslagerung(const std::string& ordner) {
    std::lock_guard halt(sperre);
    assert(abbildungen.empty());
    an = false;
    if (ordnerFd >= 0) close(ordnerFd);
    ordnerFd = -1;
    if (ordner.empty()) return 0;
    const int fd = open(ordner.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int probe = unbenannteDatei(fd);
    if (probe < 0) {
        const int grund = errno;
        close(fd);
        return grund;
    }
    close(probe);
    ordnerFd = fd;
    return 0;
}

bool lagereAus(bool ein) noexcept {
    std::lock_guard halt(sperre);
    an = ein && ordnerFd >= 0;
    if (an) ersterFehler = 0;
    return an;
}

std::uint64_t auslagerungFrei() noexcept {
    std::lock_guard halt(sperre);
    struct statvfs platz {};
    if (ordnerFd < 0 || fstatvfs(ordnerFd, &platz) != 0) return 0;
    const std::uint64_t bloecke = platz.f_bavail, groesse = platz.f_frsize;
    return groesse != 0 && bloecke > UINT64_MAX / groesse ? UINT64_MAX : bloecke * groesse;
}

int auslagerungsfehler() noexcept { return ersterFehler; }

ImSpeicher::ImSpeicher(bool an) noexcept : an_(an) {
    if (an_) ++imSpeicher;
}

ImSpeicher::~ImSpeicher() {
    if (an_) --imSpeicher;
}

bool lagertAus() noexcept { return an && imSpeicher == 0; }

void* nimmAusgelagert(std::size_t bytes) {
    assert(bytes > 0);
    if (!lagertAus()) return nullptr;
    const std::size_t laenge = seitenGross(bytes);
    std::lock_guard halt(sperre);
    if (ordnerFd < 0) return nullptr;
    abbildungen.reserve(abbildungen.size() + 1);  // before the mapping, which could be lost
    const int fd = unbenannteDatei(ordnerFd);
    if (fd < 0) scheitere(errno);
    // posix_fallocate returns its error rather than setting errno.
    if (const int grund = posix_fallocate(fd, 0, static_cast<off_t>(laenge)); grund != 0) {
        close(fd);
        scheitere(grund);
    }
    void* const zeiger = mmap(nullptr, laenge, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int grund = errno;
    close(fd);  // the mapping holds the file
    if (zeiger == MAP_FAILED) scheitere(grund);
    abbildungen.push_back({static_cast<char*>(zeiger), laenge});
    return zeiger;
}

bool gibAusgelagert(void* block, [[maybe_unused]] std::size_t bytes) noexcept {
    std::lock_guard halt(sperre);
    const auto it = std::find_if(abbildungen.begin(), abbildungen.end(),
                                 [&](const Abbildung& a) { return a.zeiger == block; });
    if (it == abbildungen.end()) return false;
    assert(it->bytes >= bytes);
    munmap(it->zeiger, it->bytes);
    *it = abbildungen.back();
    abbildungen.pop_back();
    return true;
}

}  // namespace LangZahlRechnen::Kern

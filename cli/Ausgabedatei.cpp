#include "Ausgabedatei.hpp"

#include "Schreiben.hpp"
#include "Wurzellauf.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <limits>

namespace MirtaboCli {
namespace {

// The signals whose default action ends the process and that a user, a
// shell, a supervisor or the system's limits send to a run: the terminal's
// (SIGINT, SIGQUIT, SIGHUP), kill's and timeout's (SIGTERM, SIGALRM, SIGUSR1,
// SIGUSR2), a pipe's (SIGPIPE) and those of ulimit -t and -f (SIGXCPU,
// SIGXFSZ). The profilers' SIGPROF and SIGVTALRM stay theirs.
constexpr int kSignale[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                            SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

// The name of the file to remove on a signal, or none: a signal handler may
// read a lock-free atomic and call unlink, both safe in it.
std::atomic<const char*> zuEntfernen{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

// Removes the file, then lets the signal do what it does by default: the
// handler is reset as it is entered (SA_RESETHAND), and the signal raised
// again is held until it returns, then ends the process as if no handler had
// been there, so that the shell sees the signal.
extern "C" void entferneUndEnde(int signal) {
    if (const char* pfad = zuEntfernen.exchange(nullptr)) unlink(pfad);
    std::raise(signal);
}

void signaleFangen() {
    struct sigaction aktion {};
    aktion.sa_handler = entferneUndEnde;
    aktion.sa_flags = SA_RESETHAND;
    sigemptyset(&aktion.sa_mask);
    for (const int s : kSignale) sigaddset(&aktion.sa_mask, s);
    for (const int s : kSignale) {
        // A signal the caller's shell ignores (nohup, a background job's
        // SIGINT) stays ignored.
        struct sigaction alt {};
        if (sigaction(s, nullptr, &alt) == 0 && alt.sa_handler == SIG_IGN) continue;
        sigaction(s, &aktion, nullptr);
    }
}

const char* busmeldung = "";

// A handler may remove the file, write and end the process at once.
extern "C" void entferneUndMelde(int) {
    if (const char* pfad = zuEntfernen.exchange(nullptr)) unlink(pfad);
    [[maybe_unused]] const ssize_t geschrieben = write(STDERR_FILENO, busmeldung, std::strlen(busmeldung));
    _exit(1);
}

// Lines shorter than this go out without their room taken first: the
// extents reserved ahead cost such a file more at its writeback than its
// run, a second or less, loses by failing late.
// Measured by pairs of runs: bench/micro/README.md, "The command line's output".
constexpr std::uint64_t kReservierenAb = std::uint64_t{1} << 28;

// Where a name leads: the name itself where it is no symbolic link, else
// the end of its links, followed hop by hop as the system follows them, also
// to a file not yet there; or, where a hop lies in the process's own
// /proc/self/fd (/dev/stdout, /dev/fd/N), the descriptor it names, which
// takes the lines as they come, at its offset, as the shell's `>` hands it
// on. Raises Dateifehler for a loop of links.
struct Ziel {
    std::string pfad;
    int deskriptor = -1;
};

Ziel zielVon(const std::string& pfad) {
    constexpr int kMaxSprunge = 40;  // as the system's own limit, MAXSYMLINKS
    struct stat eigene {};
    const bool mitEigenen = stat("/proc/self/fd", &eigene) == 0;
    std::string p = pfad;
    for (int sprung = 0; sprung <= kMaxSprunge; ++sprung) {
        const std::size_t schnitt = p.rfind('/');
        const std::string ordner = schnitt == std::string::npos ? "."
                                   : schnitt == 0               ? "/"
                                                                : p.substr(0, schnitt);
        struct stat o {};
        if (mitEigenen && stat(ordner.c_str(), &o) == 0 && o.st_dev == eigene.st_dev &&
            o.st_ino == eigene.st_ino) {
            const std::string_view name = std::string_view(p).substr(schnitt + 1);
            int fd = -1;
            const auto [ende, fehler] = std::from_chars(name.data(), name.data() + name.size(), fd);
            if (fehler == std::errc() && ende == name.data() + name.size() && fd >= 0) return {p, fd};
        }
        struct stat da {};
        if (lstat(p.c_str(), &da) != 0 || !S_ISLNK(da.st_mode)) return {p};
        std::string ziel(PATH_MAX, '\0');
        const ssize_t n = readlink(p.c_str(), ziel.data(), ziel.size());
        if (n < 0) return {p};
        ziel.resize(static_cast<std::size_t>(n));
        p = ziel.starts_with('/') || schnitt == std::string::npos ? ziel : p.substr(0, schnitt + 1) + ziel;
    }
    throw Dateifehler("Die Datei '" + pfad + "' ließ sich nicht öffnen: " + systemgrund(ELOOP));
}

}  // namespace

void busfehlerFangen(const char* meldung) noexcept {
    busmeldung = meldung;
    struct sigaction aktion {};
    aktion.sa_handler = entferneUndMelde;
    sigemptyset(&aktion.sa_mask);
    for (const int s : kSignale) sigaddset(&aktion.sa_mask, s);
    sigaction(SIGBUS, &aktion, nullptr);
}

Ausgabedatei::Ausgabedatei(const std::string& pfad) {
    const Ziel ziel = zielVon(pfad);
    pfad_ = ziel.pfad;
    teil_ = pfad_ + ".teil";
    struct stat da {};
    errno = 0;
    if (ziel.deskriptor >= 0 || (stat(pfad_.c_str(), &da) == 0 && !S_ISREG(da.st_mode))) {
        // A descriptor of the process, a device, a pipe or a folder is no
        // file that a rename could replace.
        int fd = ziel.deskriptor >= 0 ? fcntl(ziel.deskriptor, F_DUPFD_CLOEXEC, 0)
                                      : open(pfad_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0 && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
            close(fd);
            fd = -1;
            errno = EBADF;
        }
        if (fd >= 0) strom_ = fdopen(fd, "w");
        if (strom_ == nullptr) {
            const int grund = errno;
            if (fd >= 0) close(fd);
            throw Dateifehler("Die Datei '" + (ziel.deskriptor >= 0 ? pfad : pfad_) +
                              "' ließ sich nicht öffnen: " + systemgrund(grund));
        }
        teil_.clear();
        return;
    }
    // A PFAD.teil that another run is writing, holding its lock, is that
    // run's: removed, it would take this run's lines under its name.
    struct stat alt {};
    if (lstat(teil_.c_str(), &alt) == 0 && S_ISREG(alt.st_mode)) {
        if (const int fd = open(teil_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
            const bool belegt = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            close(fd);
            if (belegt) throw Dateifehler("In die Datei '" + teil_ + "' schreibt gerade ein anderer Lauf");
        }
    }
    zuEntfernen.store(teil_.c_str());
    signaleFangen();
    // A PFAD.teil from before, left by a run killed outright, goes first (the
    // reason why not, such as a folder of that name, is the message), and the
    // new one is a file of its own: emptying the old one would empty the file
    // it is a link to, or another name of it.
    errno = 0;
    int fd = -1;
    if (unlink(teil_.c_str()) == 0 || errno == ENOENT) {
        errno = 0;
        fd = open(teil_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    // The lock stays with a descriptor of its own until the name is PFAD.
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) sperre_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) strom_ = fdopen(fd, "w");
    if (strom_ == nullptr) {
        const int grund = errno;
        zuEntfernen.store(nullptr);
        if (fd >= 0) {
            close(fd);
            unlink(teil_.c_str());
        }
        if (sperre_ >= 0) close(sperre_);
        throw Dateifehler("Die Datei '" + teil_ + "' ließ sich nicht anlegen: " + systemgrund(grund));
    }
}

Ausgabedatei::~Ausgabedatei() {
    if (strom_ == nullptr) return;
    std::fclose(strom_);
    if (zuEntfernen.exchange(nullptr) != nullptr) unlink(teil_.c_str());
    if (sperre_ >= 0) close(sperre_);
}

void Ausgabedatei::reserviere(std::uint64_t bytes) {
    if (teil_.empty() || bytes < kReservierenAb) return;
    const int fd = fileno(strom_);
    int grund = bytes > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ? EFBIG : 0;
    if (grund == 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) != 0) grund = errno;
    if (grund == 0) return;
    // What a refused reservation took already goes back before the disk is asked what it has.
    if (ftruncate(fd, 0) != 0) grund = errno;
    struct statvfs platz {};
    const std::uint64_t frei =
        fstatvfs(fd, &platz) == 0 ? std::uint64_t{platz.f_bavail} * platz.f_frsize : UINT64_MAX;
    if (grund == EOPNOTSUPP || grund == ENOSYS) {
        if (bytes <= frei) return;
        grund = ENOSPC;
    }
    if (grund == ENOSPC)
        throw Dateifehler("Zu wenig Platz für die Datei '" + pfad_ + "': Die Zeilen brauchen mindestens " +
                          Mirtabo::megabyte(bytes, true) + ", frei sind " + Mirtabo::megabyte(frei, false));
    throw Dateifehler("Die Datei '" + teil_ + "' fasst die Zeilen nicht: " + systemgrund(grund));
}

std::string Ausgabedatei::fertig() {
    errno = 0;
    const bool geschrieben = std::fflush(strom_) == 0 && (teil_.empty() || fsync(fileno(strom_)) == 0);
    int grund = errno;
    const bool geschlossen = std::fclose(strom_) == 0;
    if (geschrieben && !geschlossen) grund = errno;
    strom_ = nullptr;
    std::string meldung;
    if (!geschrieben || !geschlossen)
        meldung = "Die Ausgabe ließ sich nicht schreiben: " + systemgrund(grund);
    else if (!teil_.empty() && std::rename(teil_.c_str(), pfad_.c_str()) != 0)
        meldung =
            "Die Datei '" + teil_ + "' ließ sich nicht in '" + pfad_ + "' umbenennen: " + systemgrund(errno);
    if (zuEntfernen.exchange(nullptr) != nullptr && !meldung.empty()) unlink(teil_.c_str());
    if (sperre_ >= 0) close(sperre_);
    sperre_ = -1;
    return meldung;
}

}  // namespace MirtaboCli

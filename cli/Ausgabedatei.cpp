#include "Ausgabedatei.hpp"

#include "Schreiben.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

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

}  // namespace

void busfehlerFangen(const char* meldung) noexcept {
    busmeldung = meldung;
    struct sigaction aktion {};
    aktion.sa_handler = entferneUndMelde;
    sigemptyset(&aktion.sa_mask);
    for (const int s : kSignale) sigaddset(&aktion.sa_mask, s);
    sigaction(SIGBUS, &aktion, nullptr);
}

Ausgabedatei::Ausgabedatei(const std::string& pfad) : pfad_(pfad), teil_(pfad + ".teil") {
    struct stat da {};
    errno = 0;
    if (stat(pfad_.c_str(), &da) == 0 && !S_ISREG(da.st_mode)) {
        // A device, a pipe or a folder is no file that a rename could replace.
        const int fd = open(pfad_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) strom_ = fdopen(fd, "w");
        if (strom_ == nullptr) {
            const int grund = errno;
            if (fd >= 0) close(fd);
            throw Dateifehler("Die Datei '" + pfad_ + "' ließ sich nicht öffnen: " + systemgrund(grund));
        }
        teil_.clear();
        return;
    }
    zuEntfernen.store(teil_.c_str());
    signaleFangen();
    errno = 0;
    const int fd = open(teil_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) strom_ = fdopen(fd, "w");
    if (strom_ == nullptr) {
        const int grund = errno;
        zuEntfernen.store(nullptr);
        if (fd >= 0) {
            close(fd);
            unlink(teil_.c_str());
        }
        throw Dateifehler("Die Datei '" + teil_ + "' ließ sich nicht anlegen: " + systemgrund(grund));
    }
}

Ausgabedatei::~Ausgabedatei() {
    if (strom_ == nullptr) return;
    std::fclose(strom_);
    if (zuEntfernen.exchange(nullptr) != nullptr) unlink(teil_.c_str());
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
    return meldung;
}

}  // namespace MirtaboCli

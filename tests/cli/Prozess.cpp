/*
 * Runs a program as a child process and returns its exit status, standard output and standard
 * error to a test. A call is first wrapped in an emulator if one is configured, then its arguments
 * and environment are laid out in memory, the child is forked, and its streams and limits are set
 * before exec. The parent drains the terminal if there is one, may wait for a file or a mapping to
 * appear before it acts on the child, reaps it, and then reads the temporary files. Failures in
 * the parent throw, while failures in the child show as exit status 126 or 127.
 */
#include "Prozess.hpp"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "Umgebung.hpp"

extern char** environ;

namespace CliTest {
namespace {

// Owns an empty file that exists from construction on, because the child opens it by path without
// O_CREAT. Copying is deleted since two owners would unlink the same path.
class TempDatei {
public:
    TempDatei() : pfad_("/tmp/mirtabo-cli-test-XXXXXX") {
        // mkstemp writes the chosen name over the X characters in place, so pfad_ holds the real
        // path afterwards.
        const int fd = mkstemp(pfad_.data());
        if (fd < 0) throw std::runtime_error("mkstemp: " + std::string(std::strerror(errno)));
        close(fd);
    }
    ~TempDatei() { unlink(pfad_.c_str()); }
    TempDatei(const TempDatei&) = delete;
    TempDatei& operator=(const TempDatei&) = delete;

    const std::string& pfad() const { return pfad_; }
    std::string inhalt() const {
        std::ifstream f(pfad_, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

private:
    std::string pfad_;
};

// The parent's environment, so that sanitizer settings reach the child, with
// LC_ALL and the call's own entries in place of the parent's of their names.
std::vector<std::string> umgebung(const Aufruf& aufruf) {
    std::vector<std::string> eigene = aufruf.umgebung;
    eigene.push_back("LC_ALL=" + aufruf.locale);
    // Names are compared up to and including the '=', so an own "PATH=/x" replaces "PATH=/bin" but
    // leaves "PATHEXT=y" alone.
    const auto ersetzt = [&](std::string_view eintrag) {
        return std::any_of(eigene.begin(), eigene.end(), [&](const std::string& e) {
            return eintrag.substr(0, eintrag.find('=') + 1) == e.substr(0, e.find('=') + 1);
        });
    };
    std::vector<std::string> u;
    for (char** e = environ; *e != nullptr; ++e)
        if (!ersetzt(*e)) u.emplace_back(*e);
    u.insert(u.end(), eigene.begin(), eigene.end());
    return u;
}

// The result points into the strings of texte, which must outlive it and stay unmodified. The
// closing null pointer is the end mark that execve expects.
std::vector<char*> zeiger(std::vector<std::string>& texte) {
    std::vector<char*> z;
    for (auto& t : texte) z.push_back(t.data());
    z.push_back(nullptr);
    return z;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void kind(const char* programm, char* const* argv, char* const* envp, const char* einPfad,
                       const char* ausPfad, const char* fehlerPfad, int terminal, std::size_t adressraum,
                       std::size_t datensegment, std::size_t dateigroesse) {
    const int ein = open(einPfad, O_RDONLY);
    if (ein < 0 || dup2(ein, 0) < 0) _exit(126);
    const int fehler = terminal >= 0 ? terminal : open(fehlerPfad, O_WRONLY | O_TRUNC);
    if (fehler < 0 || dup2(fehler, 2) < 0) _exit(126);
    // Closing descriptor 1 has to come after standard error is opened, or that open would be given
    // the free number 1. The program then starts with no standard output at all.
    if (ausPfad == nullptr) {
        close(1);
    } else {
        const int aus = open(ausPfad, O_WRONLY | O_TRUNC);
        if (aus < 0 || dup2(aus, 1) < 0) _exit(126);
    }
    // Zero leaves the inherited limit as it is.
    for (const auto& [art, bytes] :
         {std::pair{RLIMIT_AS, adressraum}, std::pair{RLIMIT_DATA, datensegment}}) {
        const rlimit grenze{bytes, bytes};
        if (bytes != 0 && setrlimit(art, &grenze) != 0) _exit(126);
    }
    // No core of a child that a test ends by SIGQUIT, SIGXCPU or SIGXFSZ.
    const rlimit keinKern{0, 0};
    if (setrlimit(RLIMIT_CORE, &keinKern) != 0) _exit(126);
    if (dateigroesse != 0) {
        const rlimit grenze{dateigroesse, dateigroesse};
        // An ignored signal stays ignored across execve, so a write beyond the limit fails with
        // EFBIG instead of killing the program.
        if (setrlimit(RLIMIT_FSIZE, &grenze) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR) _exit(126);
    }
    execve(programm, argv, envp);
    _exit(127);
}

}  // namespace

Ergebnis starte(const std::string& programm, const Aufruf& aufruf) {
    TempDatei aus, fehler;
    std::vector<std::string> argumente{programm};
    argumente.insert(argumente.end(), aufruf.argumente.begin(), aufruf.argumente.end());
    std::vector<std::string> env = umgebung(aufruf);
    // Both arrays are built before the fork, as allocating memory in the child would not be
    // async-signal-safe.
    const auto argv = zeiger(argumente);
    const auto envp = zeiger(env);
    // Empty captures into the temporary file, "-" closes standard output, and anything else is the
    // path of an existing file. In the last two cases the temporary file stays empty, and so does
    // the result's aus.
    const char* ausPfad = aufruf.standardausgabe.empty()  ? aus.pfad().c_str()
                          : aufruf.standardausgabe == "-" ? nullptr
                                                          : aufruf.standardausgabe.c_str();

    int leitung = -1, terminal = -1;
    if (aufruf.fehlerAufTerminal && openpty(&leitung, &terminal, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty: " + std::string(std::strerror(errno)));
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    if (pid == 0)
        kind(programm.c_str(), argv.data(), envp.data(), aufruf.eingabeVon.c_str(), ausPfad,
             fehler.pfad().c_str(), terminal, aufruf.adressraum, aufruf.datensegment, aufruf.dateigroesse);

    std::string vomTerminal;
    if (leitung >= 0) {
        // The parent's own copy must go first, or the read below would never see the terminal
        // close.
        close(terminal);
        // Read until the child's end of the terminal closes (EIO), so that it
        // never waits for room to write.
        char puffer[4096];
        for (ssize_t n; (n = read(leitung, puffer, sizeof puffer)) != 0;) {
            if (n > 0)
                vomTerminal.append(puffer, static_cast<std::size_t>(n));
            else if (errno != EINTR)
                break;
        }
        close(leitung);
    }
    int status = 0;
    bool beendet = false;
    // Looks for the text anywhere in a line of the child's memory map. Until execve the child
    // still shows the mappings of the calling process, so the text must not occur among those.
    const auto bildetAb = [&] {
        std::ifstream abbildungen("/proc/" + std::to_string(pid) + "/maps");
        for (std::string zeile; std::getline(abbildungen, zeile);)
            if (zeile.find(aufruf.signalBeiAbbildung) != std::string::npos) return true;
        return false;
    };
    while (!aufruf.signalBeiDatei.empty() || !aufruf.signalBeiAbbildung.empty()) {
        const pid_t fertig = waitpid(pid, &status, WNOHANG);
        if (fertig < 0 && errno != EINTR)
            throw std::runtime_error("waitpid: " + std::string(std::strerror(errno)));
        // Remembers that the child is already reaped, since a second waitpid for it would fail.
        beendet = fertig == pid;
        if (beendet) break;
        // A file to wait for takes precedence over a mapping. The child is not yet reaped here, so
        // its pid cannot have passed to another process even if it has just ended.
        if (aufruf.signalBeiDatei.empty() ? bildetAb() : access(aufruf.signalBeiDatei.c_str(), F_OK) == 0) {
            if (aufruf.beiAbbildung && aufruf.signalBeiDatei.empty())
                aufruf.beiAbbildung(pid);
            else
                kill(pid, aufruf.signal);
            break;
        }
        usleep(1000);
    }
    while (!beendet && waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid: " + std::string(std::strerror(errno)));
    Ergebnis e;
    // An exit with 3 gives 3, and death by SIGKILL gives -9.
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    e.aus = aus.inhalt();
    e.fehler = leitung >= 0 ? vomTerminal : fehler.inhalt();
    return e;
}

Ergebnis starteGebautes(const std::string& programm, Aufruf aufruf) {
    const std::string emulator(Umgebung::kEmulator);
    if (emulator.empty()) return starte(programm, aufruf);
    // The emulator is a program of the build machine's own and runs natively.
    std::vector<std::string> vorn{emulator, programm};
    // qemu-user only pretends to set a memory limit, which would bound its own
    // allocations too: prlimit sets it on the emulator from outside, with a
    // gigabyte more for the emulator's code and translation buffer.
    if (aufruf.adressraum != 0) {
        // A limit of 268435456 bytes becomes --as=1342177280.
        const std::size_t mitEmulator = aufruf.adressraum + (std::size_t{1} << 30);
        vorn.insert(vorn.begin(), {"/usr/bin/prlimit", "--as=" + std::to_string(mitEmulator)});
        // Keeps the child setup from also putting the smaller limit on prlimit, which the emulator
        // would inherit.
        aufruf.adressraum = 0;
    }
    // The first word becomes the program to start, and starte puts it at argv[0] itself, so just
    // the rest goes ahead of the arguments. With a limit the command reads prlimit, --as,
    // emulator, program, arguments.
    aufruf.argumente.insert(aufruf.argumente.begin(), vorn.begin() + 1, vorn.end());
    return starte(vorn.front(), aufruf);
}

Aufruf aufrufMit(std::vector<std::string> argumente) {
    Aufruf aufruf;
    aufruf.argumente = std::move(argumente);
    return aufruf;
}

Ergebnis cli(const Aufruf& aufruf, const std::string& programm) { return starteGebautes(programm, aufruf); }

Ergebnis cli(std::vector<std::string> argumente, const std::string& programm) {
    return cli(aufrufMit(std::move(argumente)), programm);
}

}  // namespace CliTest

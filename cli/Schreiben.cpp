#include "Schreiben.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <exception>

namespace MirtaboCli {

namespace {

// The C library's German texts of the reasons a user meets, for a system
// without a German locale or without the C library's translations.
constexpr struct {
    int fehler;
    const char* text;
} kGruende[] = {
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Die Operation ist nicht erlaubt"},
    {EISDIR, "Ist ein Verzeichnis"},
    {ENOTDIR, "Ist kein Verzeichnis"},
    {ENOSPC, "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
    {EDQUOT, "Der zugewiesene Plattenplatz (Quota) ist überschritten"},
    {EFBIG, "Die Datei ist zu groß"},
    {EROFS, "Das Dateisystem ist nur lesbar"},
    {EIO, "Eingabe-/Ausgabefehler"},
    {EBADF, "Ungültiger Dateideskriptor"},
    {ELOOP, "Zu viele Ebenen aus symbolischen Links"},
    {EEXIST, "Die Datei existiert bereits"},
    {EPIPE, "Datenübergabe unterbrochen (broken pipe)"},
    {EAGAIN, "Die Ressource ist zur Zeit nicht verfügbar"},
};

}  // namespace

std::string systemgrund(int fehler) {
    const int f = fehler != 0 ? fehler : EIO;
    // The C library's messages in German, where the system has the locale,
    // set as the first reason is formed: a run with nothing to report needs
    // no locale, and loading one costs a short run a share of its time. The
    // characters follow, so that the texts come in UTF-8 as the messages do.
    static const bool deutsch = std::setlocale(LC_MESSAGES, "de_DE.UTF-8") != nullptr &&
                                std::setlocale(LC_CTYPE, "de_DE.UTF-8") != nullptr;
    const std::string text = std::strerror(f);
    const char* const englisch = strerrordesc_np(f);
    // Translated where the C library has its German texts.
    if (deutsch && englisch != nullptr && text != englisch) return text;
    for (const auto& g : kGruende)
        if (g.fehler == f) return g.text;
    return text;
}

namespace {

// From this size on, a piece goes to the descriptor in one system call, after
// what stdio holds; stdio would first fill its buffer of 4 KiB from it and
// write that in a call of its own: two calls a piece, and the page cache fed
// in smaller stretches.
constexpr std::size_t kDirekt = std::size_t{64} << 10;

// The stretch whose writeback the thread starts at once, and the sign for it
// to stop.
constexpr std::uint64_t kFestschreibStrecke = std::uint64_t{8} << 20;
constexpr std::uint64_t kSchluss = ~std::uint64_t{0};

// A regular file, empty, changed since it was made: a file the shell has
// just emptied rather than made anew, which the file system writes back as
// its last descriptor closes.
bool frischGeleert(int fd) noexcept {
    struct statx x {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE | STATX_BTIME | STATX_CTIME, &x) != 0)
        return false;
    const auto vor = [](const statx_timestamp& a, const statx_timestamp& b) {
        return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
    };
    return S_ISREG(x.stx_mode) && x.stx_size == 0 && (x.stx_mask & STATX_BTIME) != 0 &&
           vor(x.stx_btime, x.stx_ctime);
}

// Where the lines begin in the regular file fd, -1 for any other kind of
// descriptor: at its end where it appends (`>> datei`), whatever its offset.
off_t anfangInDatei(int fd) noexcept {
    struct stat s {};
    if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) return -1;
    const int art = fcntl(fd, F_GETFL);
    if (art < 0) return -1;
    return (art & O_APPEND) != 0 ? s.st_size : lseek(fd, 0, SEEK_CUR);
}

}  // namespace

bool schreibeGanz(int fd, std::string_view s) noexcept {
    while (!s.empty()) {
        errno = 0;
        const ssize_t n = ::write(fd, s.data(), s.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Strom::~Strom() { festschreibenBeenden(); }

void Strom::festschreibenNebenher(std::uint64_t umfang) noexcept {
    const int fd = fileno(ziel_);
    if (festschreiber_.joinable() || fd < 0) return;
    const off_t anfang = anfangInDatei(fd);
    if (anfang < 0) return;
    anfang_ = geschrieben_ = static_cast<std::uint64_t>(anfang);
    gemeldet_ = anfang_;
    festschreiberAb_ = frischGeleert(fd) ? kFestschreibStrecke : imSeitencache_;
    if (umfang >= festschreiberAb_) festschreiberStarten();
}

void Strom::festschreiberStarten() noexcept {
    const int fd = fileno(ziel_);
    try {
        festschreiber_ = std::thread([this, fd] {
            for (std::uint64_t bis = anfang_, behalten = anfang_;;) {
                const std::uint64_t g = gemeldet_.load(std::memory_order_acquire);
                if (g == kSchluss) return;
                if (g > bis) {
                    // Only a start: the lines do not wait for the disk.
                    sync_file_range(fd, static_cast<off_t>(bis), static_cast<off_t>(g - bis),
                                    SYNC_FILE_RANGE_WRITE);
                    bis = g;
                }
                // Written back, a stretch far enough behind leaves the page
                // cache; a dirty page would stay, so nothing unwritten is lost.
                while (bis - behalten >= imSeitencache_ + kFestschreibStrecke &&
                       gemeldet_.load(std::memory_order_relaxed) != kSchluss) {
                    sync_file_range(
                        fd, static_cast<off_t>(behalten), static_cast<off_t>(kFestschreibStrecke),
                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
                    posix_fadvise(fd, static_cast<off_t>(behalten), static_cast<off_t>(kFestschreibStrecke),
                                  POSIX_FADV_DONTNEED);
                    behalten += kFestschreibStrecke;
                }
                gemeldet_.wait(g, std::memory_order_acquire);
            }
        });
    } catch (const std::exception&) {
        // Without the thread the file is written back as it closes.
    }
}

void Strom::festschreibenBeenden() noexcept {
    if (!festschreiber_.joinable()) return;
    gemeldet_.store(kSchluss, std::memory_order_relaxed);
    gemeldet_.notify_one();
    festschreiber_.join();
}

void Strom::schreibe(std::string_view s) noexcept {
    if (!gut_) return;
    errno = 0;
    if (s.size() < kDirekt)
        gut_ = std::fwrite(s.data(), 1, s.size(), ziel_) == s.size();
    else
        gut_ = std::fflush(ziel_) == 0 && schreibeGanz(fileno(ziel_), s);
    if (!gut_) grund_ = errno;
    geschrieben_ += s.size();
    // After a piece of its own every byte so far is with the system. The
    // thread hears of them once `festschreiberAb_` has gone out, a stretch at
    // a time.
    if (gut_ && s.size() >= kDirekt && festschreiber_.joinable() &&
        geschrieben_ - anfang_ >= festschreiberAb_ &&
        geschrieben_ - gemeldet_.load(std::memory_order_relaxed) >= kFestschreibStrecke) {
        gemeldet_.store(geschrieben_, std::memory_order_release);
        gemeldet_.notify_one();
    }
}

std::string Strom::ende() {
    festschreibenBeenden();
    // A full disk or a closed descriptor often shows only when the buffer goes.
    if (gut_) {
        errno = 0;
        gut_ = std::fflush(ziel_) == 0;
        if (!gut_) grund_ = errno;
    }
    if (gut_) return {};
    return systemgrund(grund_);
}

std::string schreibe(std::FILE* ziel, std::initializer_list<std::string_view> stuecke) {
    // In one piece: standard error takes each piece in a system call of its
    // own. A single piece goes as it is, asking for no memory.
    Strom strom(ziel);
    if (stuecke.size() == 1) {
        strom.schreibe(*stuecke.begin());
    } else {
        std::string ganz;
        for (const std::string_view s : stuecke) ganz += s;
        strom.schreibe(ganz);
    }
    return strom.ende();
}

}  // namespace MirtaboCli

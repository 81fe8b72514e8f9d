// Writing to a stream so that a lost byte never goes unnoticed.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>

namespace MirtaboCli {

// How much of the lines just written stays in the page cache (Strom): the
// lines of up to about 170 million places stay there whole.
inline constexpr std::uint64_t kImSeitencache = std::uint64_t{512} << 20;

// Pieces written one after another, the first failure kept.
class Strom {
public:
    explicit Strom(std::FILE* ziel, std::uint64_t imSeitencache = kImSeitencache) noexcept
        : ziel_(ziel), imSeitencache_(imSeitencache) {}
    ~Strom();
    Strom(const Strom&) = delete;
    Strom& operator=(const Strom&) = delete;
    // For a run's lines, before the first piece: when the stream is a regular
    // file, a thread of its own drops what lies more than `imSeitencache`
    // behind the writer from the page cache, once it is on the disk: each
    // fresh page of the cache is memory the system has to find and clear,
    // where a page dropped is taken again. Into a file emptied for the lines
    // (`> datei` over an existing one) the thread also starts the system's
    // writeback of each stretch from the first on: Linux's file systems
    // (ext4, XFS, Btrfs) start the writeback of such a file when its last
    // descriptor closes, at the process's exit, which would then wait for all
    // of it. Into any other file it starts once `imSeitencache` has gone out,
    // so that shorter lines stay in the cache and no thread writes them back
    // early. `umfang` is how many bytes the lines hold at least: the thread
    // starts now if they reach so far, and never once the lines have begun,
    // so that they ask for no memory.
    void festschreibenNebenher(std::uint64_t umfang) noexcept;
    // Writes s, unless an earlier piece failed.
    void schreibe(std::string_view s) noexcept;
    // Flushes the stream. Returns an empty text when every byte went out,
    // otherwise the system's reason for the first failure.
    std::string ende();

private:
    void festschreiberStarten() noexcept;
    void festschreibenBeenden() noexcept;

    std::FILE* ziel_;
    bool gut_ = true;
    int grund_ = 0;
    // Places in the file: where the lines began, how far they went out, and
    // how far the writeback thread is told they did (kSchluss: stop).
    std::uint64_t anfang_ = 0, geschrieben_ = 0;
    // How much stays in the page cache, and how much goes out before the
    // thread hears of the lines.
    std::uint64_t imSeitencache_, festschreiberAb_ = 0;
    std::atomic<std::uint64_t> gemeldet_{0};
    std::thread festschreiber_;
};

// Writes all of s to the descriptor fd, again after an interrupted or a
// partial write. False on the first failure, errno telling why (0 when the
// descriptor took nothing).
bool schreibeGanz(int fd, std::string_view s) noexcept;

// The system's text for the error number `fehler`, in German as every
// message of the program: the C library's German text where the system has
// it (the first call sets the process's messages and characters to
// de_DE.UTF-8 for it), else, for the reasons a user meets, the same text of
// the program's own, else the C library's untranslated one; for 0, that of
// EIO, as a failure that set no error number still lost its data.
std::string systemgrund(int fehler);

// Writes every piece to `ziel` and flushes it. Returns an empty text on
// success, otherwise the system's reason for the first failure.
std::string schreibe(std::FILE* ziel, std::initializer_list<std::string_view> stuecke);

}  // namespace MirtaboCli

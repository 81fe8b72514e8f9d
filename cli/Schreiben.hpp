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

// Pieces written one after another, the first failure kept.
class Strom {
public:
    explicit Strom(std::FILE* ziel) noexcept : ziel_(ziel) {}
    ~Strom();
    Strom(const Strom&) = delete;
    Strom& operator=(const Strom&) = delete;
    // For a run's lines, before the first piece: when the stream is a file
    // that was emptied for them (`> datei` over an existing one), a thread of
    // its own starts the system's writeback of each stretch written. Linux's
    // file systems (ext4, XFS, Btrfs) start the writeback of such a file
    // when its last descriptor closes, at the process's exit: 300 MB took
    // 55 to 200 ms there, on the one thread that has to wait for it. The
    // thread starts once the first stretch has gone out.
    void festschreibenNebenher() noexcept;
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
    std::atomic<std::uint64_t> gemeldet_{0};
    // Whether the stream's stretches are to be written back as they go out.
    bool festschreiben_ = false;
    std::thread festschreiber_;
};

// Writes all of s to the descriptor fd, again after an interrupted or a
// partial write. False on the first failure, errno telling why (0 when the
// descriptor took nothing).
bool schreibeGanz(int fd, std::string_view s) noexcept;

// The system's text for the error number `fehler`, in the language of the
// user's locale; for 0, that of EIO, as a failure that set no error number
// still lost its data.
std::string systemgrund(int fehler);

// Writes every piece to `ziel` and flushes it. Returns an empty text on
// success, otherwise the system's reason for the first failure.
std::string schreibe(std::FILE* ziel, std::initializer_list<std::string_view> stuecke);

}  // namespace MirtaboCli

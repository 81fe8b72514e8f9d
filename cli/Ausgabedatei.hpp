// The lines into a named file, never a part of them under its name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace MirtaboCli {

// A file that could not be made or named, with the system's reason.
class Dateifehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lines go to PFAD.teil beside PFAD, which takes the name PFAD only once
// every byte is written and on the disk (fsync, then rename, which replaces a
// PFAD from before in one step). Until then PFAD is as it was, and PFAD.teil
// goes away when the run ends by an error (the destructor) or by a signal
// that ends a process by default and may be caught (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ: a handler
// that removes it and then ends the process by the same signal). Only a run
// killed outright (SIGKILL, a crash of the process or of the system) leaves
// PFAD.teil behind, named as what it is. A PFAD that is a symbolic link
// stands for the file it leads to: the lines go to that file's .teil, which
// then replaces that file, and the link stays. A PFAD that is there and no regular file (a device such as
// /dev/null, a pipe) takes the lines itself, as no rename may replace it, and
// so does one of the process's descriptors named through /proc/self/fd
// (/dev/stdout, /dev/fd/N), whatever file it has open. One at a time in a
// process: the signal handler knows a single file. Between processes, the
// PFAD.teil of a run under way is locked, and a second run to PFAD refuses
// to start rather than take that name.
class Ausgabedatei {
public:
    // Makes PFAD.teil anew, a PFAD.teil from before removed, readable and
    // writable as the umask allows, as the shell's `>` makes a file; opens PFAD itself where it is
    // no regular file. Raises Dateifehler.
    explicit Ausgabedatei(const std::string& pfad);
    ~Ausgabedatei();
    Ausgabedatei(const Ausgabedatei&) = delete;
    Ausgabedatei& operator=(const Ausgabedatei&) = delete;

    // The stream to write the lines to.
    std::FILE* strom() const noexcept { return strom_; }
    // Takes `bytes` of the disk for PFAD.teil before its lines come (the
    // file's length stays 0), so that a disk without room for them ends the
    // run before it starts rather than while it writes; a file system that
    // takes nothing ahead is asked how much it has free. Raises Dateifehler.
    // Nothing for a PFAD that takes the lines itself, nor for lines of less
    // than 256 MiB, whose runs take a second or less.
    void reserviere(std::uint64_t bytes);
    // Writes the stream's buffer out, waits for the disk, closes PFAD.teil
    // and names it PFAD (of a PFAD that is no regular file, only writes and
    // closes it). Returns an empty text on success, otherwise the
    // message for the first failure, after which PFAD.teil is removed.
    std::string fertig();

private:
    std::string pfad_, teil_;
    std::FILE* strom_ = nullptr;
    // A second descriptor of PFAD.teil, which holds its lock (flock) until
    // it is PFAD: another run to PFAD meanwhile leaves it alone.
    int sperre_ = -1;
};

// From now on a SIGBUS ends the process with status 1, after removing the
// PFAD.teil of the Ausgabedatei in use and writing `meldung` to standard
// error: what a page of a file mapped into memory raises where the disk
// fails to read or write it. `meldung` lives as long as the process.
void busfehlerFangen(const char* meldung) noexcept;

}  // namespace MirtaboCli

// Blocks of the block cache kept on disk rather than in memory: while it is
// switched on, every allocation the cache makes is a file of its own in a
// chosen folder (but where an ImSpeicher asks for memory), mapped into the
// process (MAP_SHARED), so that the system writes its pages to the disk and
// reads them back as memory runs short instead of refusing the run. The files
// are made unnamed (O_TMPFILE): no name ever appears in the folder, and the
// system frees a file with its last mapping, however the process ends, SIGKILL
// included. Each file's whole size is reserved on the disk as it is made
// (fallocate), so that a disk too full for a block is an allocation failure,
// not a fault when a page is first written. The mappings take no access hint
// (bench/vergleich/README.md says why). Safe from any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace LangZahlRechnen::Kern {

// Takes `ordner` as the folder for the files from now on (none before), and
// tries it by making one unnamed file there. Returns 0, or the reason it
// cannot hold them as an errno value: ENOENT, ENOTDIR, EACCES, EROFS as
// open(2) gives them, EOPNOTSUPP where its file system makes no unnamed
// files. The folder is kept open, so that a rename of it does not matter.
// An empty `ordner` closes it. Not while blocks are taken from it.
int oeffneAuslagerung(const std::string& ordner);

// Whether the cache's allocations go to the folder from now on or to memory;
// on only where a folder is open, which the result tells. Blocks made before
// stay where they are.
bool lagereAus(bool an) noexcept;

// The bytes free in the folder's file system for an unprivileged user
// (statvfs); 0 without a folder.
std::uint64_t auslagerungFrei() noexcept;

// The errno value of the first allocation that the folder refused since
// lagereAus(true) (ENOSPC for a full disk), or 0.
int auslagerungsfehler() noexcept;

// While one lives with `an`, the cache's blocks stay in memory even while
// lagereAus is on: lagertAus() is false, and nimmAusgelagert gives nullptr.
class ImSpeicher {
public:
    explicit ImSpeicher(bool an) noexcept;
    ~ImSpeicher();
    ImSpeicher(const ImSpeicher&) = delete;
    ImSpeicher& operator=(const ImSpeicher&) = delete;

private:
    bool an_;
};

// Whether a block made now goes to the folder: lagereAus is on and no
// ImSpeicher with `an` lives.
bool lagertAus() noexcept;

// A block of `bytes` > 0 in a new file of the folder, page-aligned, its pages
// zero, while lagertAus(); nullptr otherwise. Raises
// std::bad_alloc, after noting the reason for auslagerungsfehler, where the
// file cannot be made, reserved or mapped.
void* nimmAusgelagert(std::size_t bytes);

// Unmaps `block` of `bytes` and returns true where nimmAusgelagert gave it
// (its file goes with it); false, touching nothing, for any other block.
bool gibAusgelagert(void* block, std::size_t bytes) noexcept;

}  // namespace LangZahlRechnen::Kern

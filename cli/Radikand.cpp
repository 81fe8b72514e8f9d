#include "Radikand.hpp"

#include "LangZahlRechnen.hpp"
#include "Schreiben.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace MirtaboCli {
namespace {

using LangZahlRechnen::Fehler;

// The bytes of a file or of standard input, a stretch at a time.
class Quelle {
public:
    Quelle(std::FILE* datei, const std::string& was) noexcept : datei_(datei), was_(was) {}
    Quelle(const Quelle&) = delete;
    Quelle& operator=(const Quelle&) = delete;

    // The bytes read and not yet taken: empty only where the source has ended.
    std::string_view rest() {
        if (anfang_ == ende_) {
            errno = 0;
            ende_ = std::fread(puffer_, 1, sizeof puffer_, datei_);
            anfang_ = 0;
            if (ende_ == 0 && std::ferror(datei_))
                throw Lesefehler(was_ + " ließ sich nicht lesen: " + systemgrund(errno));
        }
        return {puffer_ + anfang_, ende_ - anfang_};
    }
    void nimm(std::size_t n) noexcept { anfang_ += n; }

private:
    std::FILE* datei_;
    const std::string& was_;
    char puffer_[1 << 16];
    std::size_t anfang_ = 0, ende_ = 0;
};

// Raises the conversion error naming the character that begins the rest of
// q: its well-formed UTF-8 sequence, else its first byte, as the module
// names a character.
[[noreturn]] void keinInteger(Quelle& q) {
    std::string bytes;
    for (std::string_view r; bytes.size() < 4 && !(r = q.rest()).empty(); q.nimm(1))
        bytes.push_back(r.front());
    char32_t zeichen = 0;
    const std::size_t laenge = LangZahlRechnen::utf8Folge(bytes, 0, zeichen);
    throw Fehler::keinInteger(std::string_view(bytes).substr(0, std::max<std::size_t>(laenge, 1)));
}

[[noreturn]] void keinInteger(char zeichen) { throw Fehler::keinInteger(std::string_view(&zeichen, 1)); }

// The number in a source, checked as it is read: after a byte-order mark,
// blanks and tabs, the digits, blanks and tabs, and one line break (LF or CR
// LF) at the end. The first character that stands where none of these may
// ends the read with the conversion error naming it: a blank or a line break
// followed by more, any other character at once.
std::string zahlAus(std::FILE* datei, const std::string& was) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    Quelle q(datei, was);
    if (q.rest().starts_with(kBom)) q.nimm(kBom.size());
    std::string zahl;
    char luecke = '\0';  // the last blank or tab after the digits
    for (std::string_view r; !(r = q.rest()).empty();) {
        const char c = r.front();
        if (c >= '0' && c <= '9') {
            if (luecke != '\0') keinInteger(luecke);
            std::size_t n = 1;
            while (n < r.size() && r[n] >= '0' && r[n] <= '9') ++n;
            zahl.append(r.data(), n);
            q.nimm(n);
        } else if (c == ' ' || c == '\t') {
            if (!zahl.empty()) luecke = c;
            q.nimm(1);
        } else if (c == '\n' || c == '\r') {
            q.nimm(1);
            if (c == '\r' && (r = q.rest()).starts_with('\n'))
                q.nimm(1);
            else if (c == '\r')
                keinInteger('\r');
            if (!q.rest().empty()) keinInteger('\n');
        } else {
            keinInteger(q);
        }
    }
    if (zahl.empty()) throw Fehler::keinInteger("");
    return zahl;
}

}  // namespace

std::string radikandAus(std::string_view argument) {
    if (argument == "-") return zahlAus(stdin, "Die Standardeingabe");
    if (!argument.starts_with('@')) return std::string(argument);
    const std::string pfad(argument.substr(1));
    const std::string was = "Die Datei '" + pfad + "'";
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> datei(std::fopen(pfad.c_str(), "rb"), std::fclose);
    if (!datei) throw Lesefehler(was + " ließ sich nicht lesen: " + systemgrund(errno));
    return zahlAus(datei.get(), was);
}

}  // namespace MirtaboCli

#include "Maskierung.hpp"

#include <cstddef>
#include <cstdint>

namespace MirtaboCli {
namespace {

// The length of the well-formed UTF-8 sequence at text[i] and its code point,
// or 0 when none starts there (Unicode Standard, Table 3-7).
std::size_t sequenz(std::string_view text, std::size_t i, char32_t& zeichen) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    std::size_t laenge;
    unsigned char zweitesMin = 0x80, zweitesMax = 0xbf;
    if (b >= 0xc2 && b <= 0xdf) {
        laenge = 2;
        zeichen = b & 0x1f;
    } else if (b >= 0xe0 && b <= 0xef) {
        laenge = 3;
        zeichen = b & 0x0f;
        if (b == 0xe0) zweitesMin = 0xa0;  // no overlong form
        if (b == 0xed) zweitesMax = 0x9f;  // no surrogate
    } else if (b >= 0xf0 && b <= 0xf4) {
        laenge = 4;
        zeichen = b & 0x07;
        if (b == 0xf0) zweitesMin = 0x90;  // no overlong form
        if (b == 0xf4) zweitesMax = 0x8f;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + laenge > text.size() || byte(i + 1) < zweitesMin || byte(i + 1) > zweitesMax) return 0;
    for (std::size_t k = 1; k < laenge; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
        zeichen = zeichen << 6 | (byte(i + k) & 0x3f);
    }
    return laenge;
}

// A control character, or one that breaks the line or turns the direction of
// what follows it.
bool wirkt(char32_t z) {
    return z < 0x20 || (z >= 0x7f && z <= 0x9f) || z == 0x2028 || z == 0x2029 || z == 0x061c || z == 0x200e ||
           z == 0x200f || (z >= 0x202a && z <= 0x202e) || (z >= 0x2066 && z <= 0x2069);
}

void maskiere(std::string& aus, unsigned char byte) {
    switch (byte) {
        case '\a': aus += "\\a"; return;
        case '\b': aus += "\\b"; return;
        case '\t': aus += "\\t"; return;
        case '\n': aus += "\\n"; return;
        case '\v': aus += "\\v"; return;
        case '\f': aus += "\\f"; return;
        case '\r': aus += "\\r"; return;
        case 0x1b: aus += "\\e"; return;
        default: {
            constexpr char kHex[] = "0123456789abcdef";
            aus += "\\x";
            aus += kHex[byte >> 4];
            aus += kHex[byte & 0x0f];
        }
    }
}

}  // namespace

std::string maskiert(std::string_view text) {
    std::string aus;
    aus.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t zeichen = b;
        const std::size_t laenge = b < 0x80 ? 1 : sequenz(text, i, zeichen);
        if (laenge == 0) {
            maskiere(aus, b);  // a byte of no well-formed sequence
            ++i;
            continue;
        }
        if (wirkt(zeichen)) {
            for (std::size_t k = i; k < i + laenge; ++k) maskiere(aus, static_cast<unsigned char>(text[k]));
        } else if (b == '\\') {
            aus += "\\\\";
        } else {
            aus.append(text, i, laenge);
        }
        i += laenge;
    }
    return aus;
}

}  // namespace MirtaboCli

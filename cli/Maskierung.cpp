#include "Maskierung.hpp"

#include "LangZahlRechnen.hpp"

#include <cstddef>

namespace MirtaboCli {
namespace {

// A control character, one that breaks the line or turns the direction of
// what follows it, or the byte-order mark, which a terminal shows as nothing.
bool wirkt(char32_t z) {
    return z < 0x20 || (z >= 0x7f && z <= 0x9f) || z == 0x2028 || z == 0x2029 || z == 0x061c || z == 0x200e ||
           z == 0x200f || (z >= 0x202a && z <= 0x202e) || (z >= 0x2066 && z <= 0x2069) || z == 0xfeff;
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
        char32_t zeichen;
        const std::size_t laenge = LangZahlRechnen::utf8Folge(text, i, zeichen);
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

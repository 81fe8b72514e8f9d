// Well-formed UTF-8, the one reading of it in the program: the module names
// the character it refuses by it, the command line escapes by it.
#include "LangZahlRechnen.hpp"

namespace LangZahlRechnen {

// Table 3-7 of the Unicode Standard (Well-Formed UTF-8 Byte Sequences): only
// 00..7F, C2..DF, E0..EF and F0..F4 lead; the second byte's range excludes
// the overlong forms (after E0 and F0), the surrogates (after ED) and the code
// points above U+10FFFF (after F4); every further byte is 80..BF.
std::size_t utf8Folge(std::string_view text, std::size_t i, char32_t& zeichen) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t laenge;
    unsigned char zweitesMin = 0x80, zweitesMax = 0xBF;
    if (lead < 0x80) {
        zeichen = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        laenge = 2;
        zeichen = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        laenge = 3;
        zeichen = lead & 0x0F;
        if (lead == 0xE0) zweitesMin = 0xA0;
        if (lead == 0xED) zweitesMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        laenge = 4;
        zeichen = lead & 0x07;
        if (lead == 0xF0) zweitesMin = 0x90;
        if (lead == 0xF4) zweitesMax = 0x8F;
    } else {
        return 0;
    }
    if (i + laenge > text.size() || byte(i + 1) < zweitesMin || byte(i + 1) > zweitesMax) return 0;
    for (std::size_t k = 1; k < laenge; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
        zeichen = zeichen << 6 | (byte(i + k) & 0x3F);
    }
    return laenge;
}

}  // namespace LangZahlRechnen

// The cases every face of the run is tested with, one table each: known runs
// with their four lines, and bad inputs with the message the run ends in. The
// run's tests (tests/lauf), the command line's (tests/cli) and the window's
// (tests/ui) all read them; each face's tests add only what is the face's own.
#pragma once

#include <string>
#include <string_view>

namespace Faelle {

struct BekannterLauf {
    std::string_view radikand, nachkommastellen, wurzel, kontrolle;
};

inline constexpr BekannterLauf kBekannteLaeufe[] = {
    {"2", "23", "1,41421356237309504880168", "1,9999999999999999999999753242086479808039708224"},
    {"2", "1", "1,4", "1,96"},
    {"2", "0", "1,", "1,"},
    {"1001", "0", "31,", "961,"},
    {"4", "3", "2,000", "4,000000"},
    {"0", "3", "0,000", "0,000000"},
    {"1", "3", "1,000", "1,000000"},
    {"123456789012345678901234567890", "10", "351364182882014,4253111222",
     "123456789012345678901234541066,98996177226702333284"},
    {"0002", "5", "1,41421", "1,9999899241"},
    {"10", "1", "3,1", "9,61"},
    {"1000", "1", "31,6", "998,56"},
    {"", "3", "0,000", "0,000000"},
    {"", "2", "0,00", "0,0000"},
    {"", "0", "0,", "0,"},
    {"000000000000000000000000000049", "2", "7,00", "49,0000"},
    {"99", "2", "9,94", "98,8036"},
    // Beyond the window's 30 characters, leading zeros included.
    {"0000000000000000000000000000000000000000123456789012345678901234567890", "10",
     "351364182882014,4253111222", "123456789012345678901234541066,98996177226702333284"},
    // The places with blanks and a sign, which the window's keys cannot type.
    {"4", " +3", "2,000", "4,000000"},
};

// A bad input: the radicand names its rightmost non-digit (a whole UTF-8
// sequence), the places their whole text, a negative number of places is a
// range error, a number of places beyond 2^64 - 1 names its whole text too;
// the radicand is read first.
enum class Fehlerart { KeineZahl, Negativ, ZuGross };
struct Fehleingabe {
    std::string_view radikand, nachkommastellen;
    std::string_view genannt;  // what the message names
    Fehlerart art = Fehlerart::KeineZahl;
};

// The module's message for it, before any face appends its full stop.
inline std::string meldung(const Fehleingabe& f) {
    if (f.art == Fehlerart::Negativ) return "Fehler bei Bereichsprüfung";
    std::string s = "'";
    s.append(f.genannt);
    s.append(f.art == Fehlerart::ZuGross
                 ? "' ist größer als die größte mögliche Stellenzahl 18446744073709551615"
                 : "' ist kein gültiger Integerwert");
    return s;
}

inline constexpr Fehleingabe kFehleingaben[] = {
    // The radicand.
    {"12a4", "23", "a"},
    {"12ab34", "23", "b"},
    {"1x2y3", "23", "y"},
    {"a1b2c3", "23", "c"},
    {"123Z", "23", "Z"},
    {"12 34", "23", " "},
    {" 1234", "23", " "},
    {"1234 ", "23", " "},
    {"   ", "23", " "},
    {"1 2", "x", " "},
    {"+5", "23", "+"},
    {"-5", "23", "-"},
    {"-4", "3", "-"},
    {"1.5", "23", "."},
    {"1,5", "23", ","},
    {"1.000.000", "23", "."},
    {"1e5", "23", "e"},
    {"1\t2", "23", "\t"},
    {"12\n34", "23", "\n"},
    {"12\r\n", "23", "\n"},
    {"1\r2", "23", "\r"},
    {"1\x01"
     "2",
     "23", "\x01"},
    {"\x1b"
     "12",
     "23", "\x1b"},
    {"12\x7f", "23", "\x7f"},
    {"1\u00a02", "23", "\u00a0"},
    {"ä1", "23", "ä"},
    {"3²", "23", "²"},
    {"€", "23", "€"},
    {"€", "5", "€"},
    {"€5", "23", "€"},
    {"1€2", "23", "€"},
    {"1٣", "23", "٣"},
    {"1😀2", "23", "😀"},
    {"1\u20282", "23", "\u2028"},
    // Both wrong: the radicand's message alone.
    {"x", "-5", "x"},
    {"1x", "-5", "x"},
    // The places.
    {"2", "", ""},
    {"2", "   ", "   "},
    {"2", "-5", "", Fehlerart::Negativ},
    {"2", "  -3", "", Fehlerart::Negativ},
    {"2", "  -7", "", Fehlerart::Negativ},
    {"2", "7 ", "7 "},
    {"2", "\t7", "\t7"},
    {"2", "7\n", "7\n"},
    {"2", "1x", "1x"},
    {"2", "abc", "abc"},
    {"2", "1.5", "1.5"},
    {"2", "1,5", "1,5"},
    {"2", "--5", "--5"},
    {"2", "+-5", "+-5"},
    {"2", "- 5", "- 5"},
    {"2", "+", "+"},
    {"2", "-", "-"},
    {"2", "$10", "$10"},
    {"2", "0x10", "0x10"},
    {"2",
     "\x02"
     "5",
     "\x02"
     "5"},
    {"2", "5€", "5€"},
    {"2", "😀", "😀"},
    // Past the largest count, with leading blanks, a sign and zeros; a
    // negative one is out of range however large.
    {"2", "18446744073709551616", "18446744073709551616", Fehlerart::ZuGross},
    {"2", " +00099999999999999999999", " +00099999999999999999999", Fehlerart::ZuGross},
    {"2", "-18446744073709551616", "", Fehlerart::Negativ},
};

}  // namespace Faelle

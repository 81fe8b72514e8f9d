/*
 * Keeps the text as a list of measured lines and turns each edit into an exchange of whole lines.
 * Appending, inserting and deleting first build the new lines as plain strings, then hand them to
 * ersetzeZeilen, which measures them with the current font's advances and splices them in. Offsets
 * into the whole text become places, and places offsets, by walking the lines.
 */
#include "AusgabefeldText.hpp"

#include <algorithm>
#include <string_view>

#include <QStringList>

namespace {

// Every usual line break, "\r\n" and a lone "\r" from other systems' clipboards and Unicode's
// line and paragraph separators, becomes a line of its own. A text without one stays shared.
QStringList zeilenAus(const QString& text) {
    // One pass without an early exit, which the compiler turns into vector
    // compares (the two separators are U+2028 and U+2029, one range), rather
    // than a search that stops at the first break (bench/ausgabefeld/README.md).
    unsigned getrennt = 0;
    // For a character below U+2028 the difference wraps round to a large 16-bit value, so the one
    // compare with 1 holds for the two separators alone: "A" (0x41) gives 0xE019.
    for (const char16_t c :
         std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size())))
        getrennt |= (c == u'\n') | (c == u'\r') | (static_cast<char16_t>(c - QChar::LineSeparator) <= 1);
    if (getrennt == 0) return {text};
    QString t = text;
    // The pair has to go first: were the lone "\r" replaced before it, "a\r\nb" would gain an
    // empty line between "a" and "b".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar trenner : {QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        t.replace(trenner, u'\n');
    // A break at the end leaves an empty last line ("a\n" gives "a" and ""). The list holds at
    // least one line, which einfuegen needs for front() and back().
    return t.split(u'\n');
}

}  // namespace

// Half of a surrogate pair is neither letter nor blank and falls into class 2, so wortUm keeps
// both halves together.
int wortklasse(QChar c) {
    if (c.isLetterOrNumber() || c == u'_') return 0;
    return c.isSpace() ? 1 : 2;
}

std::pair<qsizetype, qsizetype> wortUm(QStringView zeile, qsizetype bei) {
    Q_ASSERT(0 <= bei && bei < zeile.size());
    const int klasse = wortklasse(zeile[bei]);
    qsizetype von = bei;
    qsizetype bis = bei;
    while (von > 0 && wortklasse(zeile[von - 1]) == klasse) --von;
    while (bis < zeile.size() && wortklasse(zeile[bis]) == klasse) ++bis;
    return {von, bis};
}

AusgabefeldText::AusgabefeldText(const QFontMetricsF& metrik) : laufweite_(metrik) { leeren(); }

void AusgabefeldText::setzeSchrift(const QFontMetricsF& metrik) {
    // The new advances must be in place before the loop, which measures every line with them.
    laufweite_ = AusgabefeldLaufweite(metrik);
    for (auto& z : zeilen_) z = AusgabefeldZeile(z.text(), laufweite_);
}

qreal AusgabefeldText::breitesteZeile() const {
    qreal breite = 0;
    for (const auto& z : zeilen_) breite = std::max(breite, z.breite());
    return breite;
}

AusgabefeldStelle AusgabefeldText::ende() const { return {zeilen() - 1, zeilen_.back().text().size()}; }

// Needs von <= bis, or the slice within a line would get a negative length; equal places give an
// empty text.
QString AusgabefeldText::text(AusgabefeldStelle von, AusgabefeldStelle bis) const {
    if (von.zeile == bis.zeile) return zeile(von.zeile).text().sliced(von.spalte, bis.spalte - von.spalte);
    QString t = zeile(von.zeile).text().sliced(von.spalte);
    for (int i = von.zeile + 1; i < bis.zeile; ++i) t += u'\n' + zeile(i).text();
    return t + u'\n' + zeile(bis.zeile).text().first(bis.spalte);
}

qsizetype AusgabefeldText::laenge() const { return versatz(ende()); }

qsizetype AusgabefeldText::versatz(AusgabefeldStelle s) const {
    qsizetype v = s.spalte;
    for (int i = 0; i < s.zeile; ++i) v += zeile(i).text().size() + 1;
    return v;
}

// With the lines "ab" and "cd", offset 2 stays at {0, 2}, since only an offset greater than the
// length moves on; 3 becomes {1, 0}, and 99 ends at {1, 2}.
AusgabefeldStelle AusgabefeldText::stelle(qsizetype versatz) const {
    versatz = std::max<qsizetype>(versatz, 0);
    int i = 0;
    while (i + 1 < zeilen() && versatz > zeile(i).text().size()) versatz -= zeile(i++).text().size() + 1;
    return {i, std::min(versatz, zeile(i).text().size())};
}

void AusgabefeldText::leeren() {
    zeilen_.clear();
    zeilen_.emplace_back(QString(), laufweite_);
}

void AusgabefeldText::anhaengen(const QString& text) {
    const QStringList neu = zeilenAus(text);
    if (zeilen() == 1 && zeilen_.front().text().isEmpty())
        ersetzeZeilen(0, 1, neu);
    else
        ersetzeZeilen(zeilen(), zeilen(), neu);
}

AusgabefeldStelle AusgabefeldText::einfuegen(AusgabefeldStelle an, const QString& text) {
    QStringList neu = zeilenAus(text);
    const QString& alt = zeile(an.zeile).text();
    neu.front().prepend(alt.first(an.spalte));
    // Taken after the head is prepended and before the tail is appended, so the last line's length
    // is the column behind the new text: "x\ny" put into "ab" at column 1 gives {1, 1}, and the
    // lines become "ax" and "yb".
    const AusgabefeldStelle dahinter{an.zeile + static_cast<int>(neu.size()) - 1, neu.back().size()};
    neu.back().append(alt.sliced(an.spalte));
    ersetzeZeilen(an.zeile, an.zeile + 1, neu);
    return dahinter;
}

void AusgabefeldText::entfernen(AusgabefeldStelle von, AusgabefeldStelle bis) {
    const QString verbunden =
        zeile(von.zeile).text().first(von.spalte) + zeile(bis.zeile).text().sliced(bis.spalte);
    ersetzeZeilen(von.zeile, bis.zeile + 1, {verbunden});
}

void AusgabefeldText::ersetzeZeilen(int von, int bis, const QStringList& neu) {
    std::vector<AusgabefeldZeile> gesetzt;
    gesetzt.reserve(static_cast<std::size_t>(neu.size()));
    for (const QString& t : neu) gesetzt.emplace_back(t, laufweite_);
    const auto anfang = zeilen_.begin() + von;
    // With von == bis nothing is erased and the new lines go in before that index, which is how
    // anhaengen adds at the end.
    zeilen_.insert(zeilen_.erase(anfang, zeilen_.begin() + bis), std::make_move_iterator(gesetzt.begin()),
                   std::make_move_iterator(gesetzt.end()));
}

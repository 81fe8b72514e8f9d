#pragma once

#include <compare>
#include <utility>
#include <vector>

#include <QFontMetricsF>
#include <QString>
#include <QStringView>

#include "AusgabefeldLaufweite.hpp"
#include "AusgabefeldZeile.hpp"

// A place in the text: a line and the boundary before one of its characters.
struct AusgabefeldStelle {
    int zeile = 0;
    qsizetype spalte = 0;

    auto operator<=>(const AusgabefeldStelle&) const = default;
};

// The class of a character for the box's words (Ctrl+Left and Ctrl+Right, a double click, a screen
// reader's words): letters, digits and "_" (0), blanks (1), the other signs (2).
int wortklasse(QChar c);

// The word of a line around its index `bei` (0 <= bei < length): the longest run of characters of
// one class that holds it, as [first index, index behind it]; what a double click selects.
std::pair<qsizetype, qsizetype> wortUm(QStringView zeile, qsizetype bei);

// The lines of the box, laid out in its font. There is always at least one line; the text is
// the lines joined by "\n".
class AusgabefeldText {
public:
    explicit AusgabefeldText(const QFontMetricsF& metrik);

    void setzeSchrift(const QFontMetricsF& metrik);
    const AusgabefeldLaufweite& laufweite() const { return laufweite_; }

    int zeilen() const { return static_cast<int>(zeilen_.size()); }
    const AusgabefeldZeile& zeile(int i) const { return zeilen_[static_cast<std::size_t>(i)]; }
    qreal breitesteZeile() const;
    AusgabefeldStelle ende() const;

    QString text(AusgabefeldStelle von, AusgabefeldStelle bis) const;
    QString alles() const { return text({}, ende()); }

    // Offsets count the characters of the whole text, each line break one; from 0 to laenge().
    // Both directions walk the lines, of which the box holds a few.
    qsizetype laenge() const;
    qsizetype versatz(AusgabefeldStelle s) const;
    // The place at an offset, which is clamped to 0 ... laenge(); the line break behind a line is
    // the place behind its last character.
    AusgabefeldStelle stelle(qsizetype versatz) const;

    void leeren();
    // Adds the text as new lines after the last one, or into the only line while that is empty.
    void anhaengen(const QString& text);
    // Inserts the text at `an`; returns the place behind it.
    AusgabefeldStelle einfuegen(AusgabefeldStelle an, const QString& text);
    void entfernen(AusgabefeldStelle von, AusgabefeldStelle bis);

private:
    void ersetzeZeilen(int von, int bis, const QStringList& neu);

    AusgabefeldLaufweite laufweite_;
    std::vector<AusgabefeldZeile> zeilen_;
};

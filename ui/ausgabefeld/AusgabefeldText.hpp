#pragma once

#include <compare>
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

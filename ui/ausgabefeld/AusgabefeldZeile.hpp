#pragma once

#include <vector>

#include <QString>
#include <QStringView>

#include "AusgabefeldLaufweite.hpp"

// One line of the box and where its characters stand.
//
// A line keeps its text and, about every `kStueck` characters, a support point: the index at which
// a piece of the line begins and the x offset at which it is drawn. The offset of any index is
// its piece's offset plus the advance of the at most `kStueck` characters before it in the piece;
// offsets grow with the index, so the piece under an x offset is found by binary search. A change
// costs one pass over the line, a query O(log n + kStueck) and memory one support point per piece. Each piece
// is drawn on its own at its offset, so what is drawn and where the caret and the selection go agree,
// whatever the font does inside a piece.
class AusgabefeldZeile {
public:
    // 64 keeps the support points (16 bytes) at an eighth of the text's memory (2 bytes a
    // character); why not shorter or longer: bench/ausgabefeld/README.md.
    static constexpr qsizetype kStueck = 64;

    AusgabefeldZeile(QString text, const AusgabefeldLaufweite& laufweite);

    const QString& text() const { return text_; }
    qreal breite() const { return stuetzen_.back().x; }

    // x offset of the boundary before index `spalte` (0 ... length).
    qreal x(qsizetype spalte, const AusgabefeldLaufweite& laufweite) const;
    // The character under offset x: the greatest index whose boundary lies at or left of x,
    // clamped to 0 ... length.
    qsizetype zeichenBei(qreal x, const AusgabefeldLaufweite& laufweite) const;
    // The boundary nearest to offset x.
    qsizetype grenzeBei(qreal x, const AusgabefeldLaufweite& laufweite) const;

    // The character boundaries next to `spalte`; a surrogate pair or a letter with its combining
    // marks is one character.
    qsizetype naechsteGrenze(qsizetype spalte) const;
    qsizetype vorigeGrenze(qsizetype spalte) const;

    // Calls zeichne(piece, offset) for every piece that reaches into [von, bis).
    template <class Zeichner>
    void stueckeZwischen(qreal von, qreal bis, Zeichner&& zeichne) const;

private:
    struct Stuetze {
        qsizetype anfang;
        qreal x;
    };

    qsizetype stueckAn(qsizetype spalte) const;
    qsizetype stueckBei(qreal x) const;
    QStringView stueck(qsizetype i) const;

    QString text_;
    // One support point per piece and a last one at the line's end, holding its width.
    std::vector<Stuetze> stuetzen_;
};

template <class Zeichner>
void AusgabefeldZeile::stueckeZwischen(qreal von, qreal bis, Zeichner&& zeichne) const {
    const qsizetype stuecke = static_cast<qsizetype>(stuetzen_.size()) - 1;
    for (qsizetype i = stueckBei(von); i < stuecke && stuetzen_[i].x < bis; ++i)
        zeichne(stueck(i), stuetzen_[i].x);
}

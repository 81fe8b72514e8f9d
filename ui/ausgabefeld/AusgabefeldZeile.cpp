/*
 * Measures a line piece by piece when it is built and notes the index and x offset at which each
 * piece begins. Later questions, from index to x or from x to index, find the piece by binary
 * search in that table and measure only inside it, so their cost hardly grows with the line.
 */
#include "AusgabefeldZeile.hpp"

#include <algorithm>

namespace {

// A piece must not begin inside a character: not on the second half of a surrogate pair nor on
// a combining mark, which belong to the character before them.
qsizetype naechsterAnfang(const QString& text, qsizetype ab) {
    while (ab < text.size() && (text[ab].isLowSurrogate() || text[ab].isMark())) ++ab;
    return ab;
}

// The end of the text is a boundary already and is returned as it is.
qsizetype zeichenanfang(const QString& text, qsizetype bei) {
    while (bei > 0 && bei < text.size() && (text[bei].isLowSurrogate() || text[bei].isMark())) --bei;
    return bei;
}

}  // namespace

AusgabefeldZeile::AusgabefeldZeile(QString text, const AusgabefeldLaufweite& laufweite)
    : text_(std::move(text)) {
    stuetzen_.reserve(static_cast<std::size_t>(text_.size() / kStueck + 2));
    qreal x = 0;
    qsizetype anfang = 0;
    while (anfang < text_.size()) {
        stuetzen_.push_back({anfang, x});
        const qsizetype ende = naechsterAnfang(text_, std::min(anfang + kStueck, text_.size()));
        x += laufweite.breite(QStringView(text_).sliced(anfang, ende - anfang));
        anfang = ende;
    }
    // The closing entry gives the last piece its end; an empty line has this entry alone, {0, 0}.
    stuetzen_.push_back({text_.size(), x});
}

qsizetype AusgabefeldZeile::stueckAn(qsizetype spalte) const {
    // The search leaves out the closing entry, so the index behind the last character still
    // belongs to the last piece. In an empty line the result would be -1, which is raised to 0.
    const auto nach = std::upper_bound(stuetzen_.begin(), stuetzen_.end() - 1, spalte,
                                       [](qsizetype s, const Stuetze& st) { return s < st.anfang; });
    return std::max<qsizetype>(0, (nach - stuetzen_.begin()) - 1);
}

qsizetype AusgabefeldZeile::stueckBei(qreal x) const {
    const auto nach = std::upper_bound(stuetzen_.begin(), stuetzen_.end() - 1, x,
                                       [](qreal v, const Stuetze& st) { return v < st.x; });
    // An x left of the line comes before every entry and is raised to the first piece.
    return std::max<qsizetype>(0, (nach - stuetzen_.begin()) - 1);
}

QStringView AusgabefeldZeile::stueck(qsizetype i) const {
    const auto& st = stuetzen_[static_cast<std::size_t>(i)];
    return QStringView(text_).sliced(st.anfang,
                                     stuetzen_[static_cast<std::size_t>(i) + 1].anfang - st.anfang);
}

qreal AusgabefeldZeile::x(qsizetype spalte, const AusgabefeldLaufweite& laufweite) const {
    spalte = std::clamp<qsizetype>(spalte, 0, text_.size());
    const auto& st = stuetzen_[static_cast<std::size_t>(stueckAn(spalte))];
    return st.x + laufweite.breite(QStringView(text_).sliced(st.anfang, spalte - st.anfang));
}

qsizetype AusgabefeldZeile::zeichenBei(qreal x, const AusgabefeldLaufweite& laufweite) const {
    if (x >= breite()) return text_.size();
    const auto i = static_cast<std::size_t>(stueckBei(x));
    // Binary search in the piece: the boundary offsets grow with the index.
    qsizetype links = stuetzen_[i].anfang;
    qsizetype rechts = stuetzen_[i + 1].anfang;
    // `links` ends as the last index whose offset is not beyond x, or stays at the start of the
    // piece for an x left of the line.
    while (rechts - links > 1) {
        const qsizetype mitte = links + (rechts - links) / 2;
        if (this->x(mitte, laufweite) <= x)
            links = mitte;
        else
            rechts = mitte;
    }
    // The search halves by index and may stop inside a surrogate pair or on a combining mark,
    // hence the step back to the character's start.
    return zeichenanfang(text_, links);
}

qsizetype AusgabefeldZeile::grenzeBei(qreal x, const AusgabefeldLaufweite& laufweite) const {
    const qsizetype links = zeichenBei(x, laufweite);
    if (links >= text_.size()) return text_.size();
    const qreal vorn = this->x(links, laufweite);
    const qsizetype naechste = naechsteGrenze(links);
    const qreal hinten = this->x(naechste, laufweite);
    // The nearer edge wins, and the left one on a tie: for a character from 10 to 18, x = 14 gives
    // its front and x = 15 the boundary behind it.
    return x - vorn <= hinten - x ? links : naechste;
}

qsizetype AusgabefeldZeile::naechsteGrenze(qsizetype spalte) const {
    // With a surrogate pair at 3 and 4, the boundary after 3 is 5; at the end of the text the
    // result stays there.
    return naechsterAnfang(text_, std::min(spalte + 1, text_.size()));
}

qsizetype AusgabefeldZeile::vorigeGrenze(qsizetype spalte) const {
    // The way back over the same pair leads from 5 to 4, the second half, and on to 3; from 0 it
    // stays at 0.
    return zeichenanfang(text_, std::max<qsizetype>(spalte - 1, 0));
}

#pragma once

#include <array>

#include <QFontMetricsF>
#include <QStringView>

// The advance of a run of text in the box's font.
//
// Shaping a run with QFontMetricsF is too slow for the two long lines of a run of a million
// places (figures: bench/ausgabefeld/README.md). Those lines are digits, and the usual fonts give
// every digit one advance and no kerning between digits. Where pair kerning is all that shaping
// adds to the advances, the width of a run is the sum of its glyph advances plus the kerning of
// each adjacent pair; with no digit pair kerned, a run of digits is as wide as the sum of its
// digits' advances, which a table gives. Whether the font behaves so is measured once per font,
// on all hundred digit pairs; a run holding any other character, and every run in a font that
// kerns digits, is shaped exactly.
class AusgabefeldLaufweite {
public:
    explicit AusgabefeldLaufweite(const QFontMetricsF& metrik);

    qreal breite(QStringView lauf) const;
    const QFontMetricsF& metrik() const { return metrik_; }

private:
    QFontMetricsF metrik_;
    std::array<qreal, 10> ziffernbreite_{};
    bool ziffernAdditiv_ = true;
    bool ziffernGleich_ = false;  // every digit one advance (tabular figures)
};

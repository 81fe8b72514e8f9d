#include "AusgabefeldLaufweite.hpp"

#include <algorithm>
#include <string_view>

#include <QString>

AusgabefeldLaufweite::AusgabefeldLaufweite(const QFontMetricsF& metrik) : metrik_(metrik) {
    for (int z = 0; z < 10; ++z) ziffernbreite_[z] = metrik_.horizontalAdvance(QChar(u'0' + z));
    for (int a = 0; a < 10 && ziffernAdditiv_; ++a)
        for (int b = 0; b < 10 && ziffernAdditiv_; ++b) {
            const QChar paar[2] = {QChar(u'0' + a), QChar(u'0' + b)};
            ziffernAdditiv_ =
                metrik_.horizontalAdvance(QString(paar, 2)) == ziffernbreite_[a] + ziffernbreite_[b];
        }
    ziffernGleich_ = std::all_of(ziffernbreite_.begin(), ziffernbreite_.end(),
                                 [this](qreal b) { return b == ziffernbreite_[0]; });
}

// With tabular figures, as the usual fonts have, a run of digits is as wide as
// their count times their advance, found by a test for digits without an early
// exit, which the compiler turns into vector compares, rather than by adding
// one digit's advance after the other (bench/ausgabefeld/README.md).
qreal AusgabefeldLaufweite::breite(QStringView lauf) const {
    if (ziffernAdditiv_) {
        const std::u16string_view zeichen(lauf.utf16(), static_cast<std::size_t>(lauf.size()));
        unsigned nurZiffern = 1;
        for (const char16_t c : zeichen) nurZiffern &= static_cast<char16_t>(c - u'0') <= 9;
        if (nurZiffern != 0) {
            if (ziffernGleich_) return static_cast<qreal>(zeichen.size()) * ziffernbreite_[0];
            qreal summe = 0;
            for (const char16_t c : zeichen) summe += ziffernbreite_[c - u'0'];
            return summe;
        }
    }
    return metrik_.horizontalAdvance(lauf.toString());
}

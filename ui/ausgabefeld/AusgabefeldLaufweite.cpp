#include "AusgabefeldLaufweite.hpp"

#include <QString>

AusgabefeldLaufweite::AusgabefeldLaufweite(const QFontMetricsF& metrik) : metrik_(metrik) {
    for (int z = 0; z < 10; ++z) ziffernbreite_[z] = metrik_.horizontalAdvance(QChar(u'0' + z));
    for (int a = 0; a < 10 && ziffernAdditiv_; ++a)
        for (int b = 0; b < 10 && ziffernAdditiv_; ++b) {
            const QChar paar[2] = {QChar(u'0' + a), QChar(u'0' + b)};
            ziffernAdditiv_ =
                metrik_.horizontalAdvance(QString(paar, 2)) == ziffernbreite_[a] + ziffernbreite_[b];
        }
}

qreal AusgabefeldLaufweite::breite(QStringView lauf) const {
    if (ziffernAdditiv_) {
        qreal summe = 0;
        bool nurZiffern = true;
        for (QChar c : lauf) {
            const char16_t z = c.unicode() - u'0';
            if (z > 9) {
                nurZiffern = false;
                break;
            }
            summe += ziffernbreite_[z];
        }
        if (nurZiffern) return summe;
    }
    return metrik_.horizontalAdvance(lauf.toString());
}

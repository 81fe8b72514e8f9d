#include "AusgabefeldVerlauf.hpp"

AusgabefeldStelle hinter(AusgabefeldStelle an, const QString& text) {
    const qsizetype letzterUmbruch = text.lastIndexOf(u'\n');
    if (letzterUmbruch < 0) return {an.zeile, an.spalte + text.size()};
    return {an.zeile + static_cast<int>(text.count(u'\n')), text.size() - letzterUmbruch - 1};
}

void AusgabefeldVerlauf::merke(AusgabefeldAenderung a, bool getippt) {
    vor_.clear();
    const bool schliesstAn = getippt && zuletztGetippt_ && !zurueck_.empty() && a.entfernt.isEmpty() &&
                             hinter(zurueck_.back().an, zurueck_.back().eingefuegt) == a.an;
    if (schliesstAn)
        zurueck_.back().eingefuegt += a.eingefuegt;
    else
        zurueck_.push_back(std::move(a));
    zuletztGetippt_ = getippt;
}

std::optional<AusgabefeldAenderung> AusgabefeldVerlauf::zurueck() {
    if (zurueck_.empty()) return std::nullopt;
    vor_.push_back(std::move(zurueck_.back()));
    zurueck_.pop_back();
    zuletztGetippt_ = false;
    return vor_.back();
}

std::optional<AusgabefeldAenderung> AusgabefeldVerlauf::vor() {
    if (vor_.empty()) return std::nullopt;
    zurueck_.push_back(std::move(vor_.back()));
    vor_.pop_back();
    zuletztGetippt_ = false;
    return zurueck_.back();
}

void AusgabefeldVerlauf::vergiss() {
    zurueck_.clear();
    vor_.clear();
    zuletztGetippt_ = false;
}

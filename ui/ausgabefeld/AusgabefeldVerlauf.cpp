/*
 * Keeps edits on two stacks, one to take back and one to do again, and moves an edit across when
 * it is asked for; applying it to the text is left to the caller.
 */
#include "AusgabefeldVerlauf.hpp"

AusgabefeldStelle hinter(AusgabefeldStelle an, const QString& text) {
    const qsizetype letzterUmbruch = text.lastIndexOf(u'\n');
    if (letzterUmbruch < 0) return {an.zeile, an.spalte + text.size()};
    // "x\nyz" at {2, 5} ends at {3, 2}: one line further, two characters behind the break.
    return {an.zeile + static_cast<int>(text.count(u'\n')), text.size() - letzterUmbruch - 1};
}

void AusgabefeldVerlauf::merke(AusgabefeldAenderung a, bool getippt) {
    vor_.clear();
    // "a" typed at {0, 3} and then "b" at {0, 4} become one edit "ab". Typing that replaces
    // something, or starts elsewhere, begins a new edit.
    const bool schliesstAn = getippt && zuletztGetippt_ && !zurueck_.empty() && a.entfernt.isEmpty() &&
                             hinter(zurueck_.back().an, zurueck_.back().eingefuegt) == a.an;
    if (schliesstAn)
        zurueck_.back().eingefuegt += a.eingefuegt;
    else
        zurueck_.push_back(std::move(a));
    zuletztGetippt_ = getippt;
}

std::optional<AusgabefeldAenderung> AusgabefeldVerlauf::zurueck() { return umlegen(zurueck_, vor_); }

std::optional<AusgabefeldAenderung> AusgabefeldVerlauf::vor() { return umlegen(vor_, zurueck_); }

// The last change of `von` moved onto `nach` and returned, after which the
// next typed change starts a change of its own; none when `von` is empty.
std::optional<AusgabefeldAenderung> AusgabefeldVerlauf::umlegen(std::vector<AusgabefeldAenderung>& von,
                                                                std::vector<AusgabefeldAenderung>& nach) {
    if (von.empty()) return std::nullopt;
    nach.push_back(std::move(von.back()));
    von.pop_back();
    zuletztGetippt_ = false;
    // Returns a copy, as the edit itself stays on `nach` for the way back.
    return nach.back();
}

void AusgabefeldVerlauf::vergiss() {
    zurueck_.clear();
    vor_.clear();
    zuletztGetippt_ = false;
}

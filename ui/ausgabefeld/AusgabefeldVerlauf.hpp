#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "AusgabefeldText.hpp"

// One edit: at `an`, the text `entfernt` gave way to `eingefuegt` (lines joined by "\n").
struct AusgabefeldAenderung {
    AusgabefeldStelle an;
    QString entfernt;
    QString eingefuegt;
};

// The place behind `text` inserted at `an`.
AusgabefeldStelle hinter(AusgabefeldStelle an, const QString& text);

// The user's edits, to take back (Undo) and to do again (Redo). Characters typed one after
// another form one edit, as in the usual text boxes.
class AusgabefeldVerlauf {
public:
    void merke(AusgabefeldAenderung a, bool getippt);
    std::optional<AusgabefeldAenderung> zurueck();
    std::optional<AusgabefeldAenderung> vor();
    bool kannZurueck() const { return !zurueck_.empty(); }
    bool kannVor() const { return !vor_.empty(); }
    void vergiss();

private:
    std::optional<AusgabefeldAenderung> umlegen(std::vector<AusgabefeldAenderung>& von,
                                                std::vector<AusgabefeldAenderung>& nach);
    std::vector<AusgabefeldAenderung> zurueck_;
    std::vector<AusgabefeldAenderung> vor_;
    bool zuletztGetippt_ = false;
};

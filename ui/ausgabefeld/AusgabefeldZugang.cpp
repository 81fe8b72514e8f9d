/*
 * Translates between the flat int offsets of Qt's text interface and the line and column positions
 * of the box. The interface object keeps no state of its own: it reaches the box through feld(),
 * turns offsets into positions with stelle() and back with versatz(). The three item queries share
 * one path, in which bereichBei() finds a range and ausgeben() reports and copies it. In the other
 * direction the box itself sends events from meldeText() and meldeCaret(), which share
 * gemeldeterCaret_ so that a caret already sent with a text change is not sent twice.
 */
#include "AusgabefeldZugang.hpp"

#include <algorithm>
#include <limits>

#include <QAccessible>

#include "Ausgabefeld.hpp"

namespace {

// Qt's interface counts in int, the text in qsizetype; a larger offset sticks at the greatest int
// instead of wrapping to a negative one.
int alsInt(qsizetype n) { return static_cast<int>(std::min<qsizetype>(n, std::numeric_limits<int>::max())); }

}  // namespace

AusgabefeldZugang::AusgabefeldZugang(Ausgabefeld* feld)
    : QAccessibleWidget(feld, QAccessible::EditableText) {}

QAccessibleInterface* AusgabefeldZugang::fabrik(const QString& klasse, QObject* objekt) {
    // Qt asks the factory for the names of the base classes too, so an object derived from
    // Ausgabefeld also arrives here under this name.
    if (klasse != QLatin1String("Ausgabefeld")) return nullptr;
    auto* feld = qobject_cast<Ausgabefeld*>(objekt);
    // Qt's accessibility cache takes ownership of the returned interface.
    return feld ? new AusgabefeldZugang(feld) : nullptr;
}

// The cast is unchecked; it holds because the constructor accepts nothing but an Ausgabefeld. The
// widget must still exist.
Ausgabefeld& AusgabefeldZugang::feld() const { return *static_cast<Ausgabefeld*>(widget()); }

QAccessible::State AusgabefeldZugang::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

void* AusgabefeldZugang::interface_cast(QAccessible::InterfaceType typ) {
    // The caller reads the void pointer as a QAccessibleTextInterface, a second base at its own
    // address within the object, so the cast must name that base; a plain this would point at the
    // wrong part.
    if (typ == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(typ);
}

// --- Caret and selection ---

void AusgabefeldZugang::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const Ausgabefeld& f = feld();
    // Without a selection, or for an index other than 0, both offsets stay 0.
    if (selectionIndex != 0 || f.caret() == f.anker()) return;
    const qsizetype caret = f.inhalt().versatz(f.caret());
    const qsizetype anker = f.inhalt().versatz(f.anker());
    *startOffset = alsInt(std::min(caret, anker));
    *endOffset = alsInt(std::max(caret, anker));
}

int AusgabefeldZugang::selectionCount() const { return feld().caret() == feld().anker() ? 0 : 1; }

void AusgabefeldZugang::addSelection(int startOffset, int endOffset) {
    // The box has a single selection, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void AusgabefeldZugang::removeSelection(int selectionIndex) {
    // Collapses the selection onto the caret, which stays where it is.
    if (selectionIndex == 0) feld().setzeAuswahl(feld().caret(), feld().caret());
}

void AusgabefeldZugang::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const AusgabefeldText& t = feld().inhalt();
    feld().setzeAuswahl(t.stelle(startOffset), t.stelle(endOffset));
}

int AusgabefeldZugang::cursorPosition() const { return alsInt(feld().inhalt().versatz(feld().caret())); }

void AusgabefeldZugang::setCursorPosition(int position) {
    const AusgabefeldStelle s = feld().inhalt().stelle(position);
    feld().setzeAuswahl(s, s);
}

// --- Text ---

int AusgabefeldZugang::characterCount() const { return alsInt(feld().inhalt().laenge()); }

QString AusgabefeldZugang::text(int startOffset, int endOffset) const {
    // An empty or reversed range, such as 5 to 3, ends here before any position is looked up.
    if (startOffset >= endOffset) return {};
    const AusgabefeldText& t = feld().inhalt();
    return t.text(t.stelle(startOffset), t.stelle(endOffset));
}

std::optional<AusgabefeldZugang::Bereich> AusgabefeldZugang::bereichBei(
    int versatz, QAccessible::TextBoundaryType art) const {
    const AusgabefeldText& t = feld().inhalt();
    const int laenge = characterCount();
    // The offset equal to the length passes, because the caret can stand there and the last line
    // still answers for it.
    if (laenge == 0 || versatz < 0 || versatz > laenge) return std::nullopt;
    if (art == QAccessible::NoBoundary) return Bereich{0, laenge};
    const AusgabefeldStelle s = t.stelle(versatz);
    const AusgabefeldZeile& zeile = t.zeile(s.zeile);
    const int zeilenanfang = versatz - alsInt(s.spalte);
    const int zeilenende = zeilenanfang + alsInt(zeile.text().size());
    const bool letzte = s.zeile + 1 == t.zeilen();
    if (art == QAccessible::LineBoundary || art == QAccessible::ParagraphBoundary ||
        art == QAccessible::SentenceBoundary)
        return Bereich{zeilenanfang, letzte ? zeilenende : zeilenende + 1};
    // The column behind the last character stands for the line break, or for nothing on the last
    // line. This has to come before the word and character cases, which need a character at the
    // column.
    if (s.spalte == zeile.text().size()) {
        if (letzte) return std::nullopt;
        return Bereich{versatz, versatz + 1};
    }
    if (art == QAccessible::WordBoundary) {
        const auto [von, bis] = wortUm(zeile.text(), s.spalte);
        return Bereich{zeilenanfang + alsInt(von), zeilenanfang + alsInt(bis)};
    }
    // Stepping back from one column further gives the boundary at or before the offset, even
    // inside a character. With a surrogate pair in columns 1 and 2, column 2 steps back from 3 to
    // 1 and then forward to 3, so the range is the whole pair.
    const qsizetype von = zeile.vorigeGrenze(s.spalte + 1);
    return Bereich{zeilenanfang + alsInt(von), zeilenanfang + alsInt(zeile.naechsteGrenze(von))};
}

QString AusgabefeldZugang::ausgeben(std::optional<Bereich> bereich, int* startOffset, int* endOffset) const {
    *startOffset = bereich ? bereich->von : -1;
    *endOffset = bereich ? bereich->bis : -1;
    return bereich ? text(bereich->von, bereich->bis) : QString();
}

QString AusgabefeldZugang::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    return ausgeben(bereichBei(offset == -1 ? characterCount() : offset, boundaryType), startOffset,
                    endOffset);
}

// The item that ends where the one at the offset begins (at the text's end, the last one).
QString AusgabefeldZugang::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    if (offset == -1) offset = characterCount();
    std::optional<Bereich> davor;
    // The whole text has no item before it, and an offset beyond the end gets no answer.
    if (boundaryType != QAccessible::NoBoundary && offset <= characterCount()) {
        const std::optional<Bereich> bei = bereichBei(offset, boundaryType);
        // At the text's end no word or character holds the offset, so the offset itself serves as
        // the start: in "ab cd" offset 5 leads to offset 4 and the word 3 to 5.
        const int anfang = bei ? bei->von : offset;
        if (anfang > 0) davor = bereichBei(anfang - 1, boundaryType);
    }
    return ausgeben(davor, startOffset, endOffset);
}

// The item that begins where the one at the offset ends.
QString AusgabefeldZugang::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    std::optional<Bereich> danach;
    if (const std::optional<Bereich> bei =
            bereichBei(offset == -1 ? characterCount() : offset, boundaryType)) {
        danach = bereichBei(bei->bis, boundaryType);
        // Only the last line can be empty, and nothing follows it.
        if (danach && (danach->von != bei->bis || bei->von == bei->bis)) danach.reset();
    }
    return ausgeben(danach, startOffset, endOffset);
}

QString AusgabefeldZugang::attributes(int offset, int* startOffset, int* endOffset) const {
    const bool imText = offset >= 0 && offset <= characterCount();
    *startOffset = imText ? 0 : -1;
    *endOffset = imText ? characterCount() : -1;
    return {};
}

// --- Geometry ---

QRect AusgabefeldZugang::characterRect(int offset) const {
    // The text's end is a valid caret offset but has no character, hence no rectangle.
    if (offset < 0 || offset >= characterCount()) return {};
    const QRect feldImViewport = feld().zeichenfeld(feld().inhalt().stelle(offset));
    // Only the corner needs mapping; the size carries over unchanged.
    return {feld().viewport()->mapToGlobal(feldImViewport.topLeft()), feldImViewport.size()};
}

int AusgabefeldZugang::offsetAtPoint(const QPoint& point) const {
    const QPoint imViewport = feld().viewport()->mapFromGlobal(point);
    // Tested first, so that a point outside the visible area never reaches the search for a
    // character.
    if (!feld().viewport()->rect().contains(imViewport)) return -1;
    const std::optional<AusgabefeldStelle> s = feld().zeichenUnter(imViewport);
    return s ? alsInt(feld().inhalt().versatz(*s)) : -1;
}

// The end first, then the start, so that the start shows where both do not fit.
void AusgabefeldZugang::scrollToSubstring(int startIndex, int endIndex) {
    const AusgabefeldText& t = feld().inhalt();
    feld().zeigeStelle(t.stelle(endIndex));
    feld().zeigeStelle(t.stelle(startIndex));
}

// --- What the box tells a screen reader ---

// The text from offset `an` that gave way to other text. The events carry the caret as it is after
// the change; while no screen reader listens, nothing is sent and nothing copied.
void Ausgabefeld::meldeText(qsizetype an, const QString& entfernt, const QString& eingefuegt) {
    if (!QAccessible::isActive() || (entfernt.isEmpty() && eingefuegt.isEmpty())) return;
    const int stelle = static_cast<int>(an);
    // Needs text_ and caret_ as they are after the change. Remembering the caret here keeps a
    // following meldeCaret() from announcing the same position again.
    gemeldeterCaret_ = text_.versatz(caret_);
    const auto sende = [&](QAccessibleTextCursorEvent&& e) {
        // Replaces the caret position that the event's constructor derives from the place of the
        // change.
        e.setCursorPosition(static_cast<int>(gemeldeterCaret_));
        QAccessible::updateAccessibility(&e);
    };
    // Both texts empty was ruled out above, so the last branch is a true replacement with text on
    // both sides.
    if (entfernt.isEmpty())
        sende(QAccessibleTextInsertEvent(this, stelle, eingefuegt));
    else if (eingefuegt.isEmpty())
        sende(QAccessibleTextRemoveEvent(this, stelle, entfernt));
    else
        sende(QAccessibleTextUpdateEvent(this, stelle, entfernt, eingefuegt));
}

// The caret where it moved, and the selection where it changed.
void Ausgabefeld::meldeCaret() {
    if (!QAccessible::isActive()) return;
    const qsizetype caret = text_.versatz(caret_);
    const qsizetype anker = text_.versatz(anker_);
    // No selection is always the pair 0, 0, wherever the caret stands, so a plain move from 4 to 7
    // sends a caret event alone. The pair is sorted: caret 7 with anchor 3 gives 3, 7, and
    // swapping the two ends is no change of selection.
    const std::pair<qsizetype, qsizetype> auswahl =
        caret == anker ? std::pair<qsizetype, qsizetype>()
                       : std::pair(std::min(caret, anker), std::max(caret, anker));
    if (caret != gemeldeterCaret_) {
        QAccessibleTextCursorEvent e(this, static_cast<int>(caret));
        QAccessible::updateAccessibility(&e);
        gemeldeterCaret_ = caret;
    }
    // Dropping a selection counts as a change too and is sent as 0, 0.
    if (auswahl != gemeldeteAuswahl_) {
        QAccessibleTextSelectionEvent e(this, static_cast<int>(auswahl.first),
                                        static_cast<int>(auswahl.second));
        QAccessible::updateAccessibility(&e);
        gemeldeteAuswahl_ = auswahl;
    }
}

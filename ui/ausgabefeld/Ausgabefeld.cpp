/*
 * Shows and edits lines of text in a scroll area whose scroll bar values are the view's state,
 * pixels horizontally and lines vertically. The text lives in text_; caret_ and anker_ are places
 * in it with the selection between them. The user's edits pass through aendere, which changes the
 * text by ersetze, records the change in verlauf_ and ends in nachAenderung; undo and redo call
 * ersetze directly, so they record nothing new. After a change of text the scroll bars' ranges
 * must be renewed before the view moves, because a scroll bar cuts its value to its range.
 */
#include "Ausgabefeld.hpp"

#include "AusgabefeldZugang.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

namespace {

// Gap between the frame and the text on every side, as QPlainTextEdit leaves it.
constexpr int kRand = 4;
constexpr int kCaretbreite = 1;
// Pixels per click on an arrow of the horizontal scroll bar, as in QPlainTextEdit.
constexpr int kRollschritt = 20;

// Typed text the box takes: printable characters without the Ctrl shortcuts, as QLineEdit does.
bool istEingabe(const QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers();
    // Ctrl+Alt is let through, since AltGr can arrive as both and types characters on many
    // keyboards.
    if (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    const QString t = e->text();
    // The test for empty text is needed because all_of is true for an empty range: a bare Shift
    // press would otherwise count as input and replace the selection with nothing. A typed Tab is
    // a control character, not printable, and so is no input either.
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); });
}

QString mitTaste(const char* text, std::optional<QKeySequence::StandardKey> taste) {
    // Qt's own text boxes name their entries so; a translation of Qt translates ours as well.
    QString eintrag = QCoreApplication::translate("QWidgetTextControl", text);
    // A menu sets what follows a tab in its shortcut column. This is display alone; the key itself
    // works through tastenaktion.
    if (taste && QGuiApplication::styleHints()->showShortcutsInContextMenus())
        eintrag += u'\t' + QKeySequence(*taste).toString(QKeySequence::NativeText);
    return eintrag;
}

}  // namespace

Ausgabefeld::Ausgabefeld(QWidget* parent)
    : QAbstractScrollArea(parent), text_(QFontMetricsF(font(), viewport())) {
    // The static local makes the first box install the accessibility factory and later ones skip
    // it; the comma expression merely gives the variable a value to hold.
    static const bool zugangEingerichtet = (QAccessible::installFactory(&AusgabefeldZugang::fabrik), true);
    Q_UNUSED(zugangEingerichtet);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The vertical bar is hidden but still in use: its value is the number of the first line
    // shown, and painting, hit testing and scrolling all read it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    aktualisiereRollbalken();
}

// --- What the window and the tests use ---

void Ausgabefeld::clear() {
    // The old text is needed for the report to assistive technology and must be read before it
    // goes; without a listener the copy is spared.
    const QString entfernt = QAccessible::isActive() ? text_.alles() : QString();
    text_.leeren();
    verlauf_.vergiss();
    caret_ = anker_ = {};
    wunschX_.reset();
    aktualisiereRollbalken();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    meldeText(0, entfernt, {});
    meldeCaret();
}

// As in QPlainTextEdit, a caret or selection end at the end of the text stays at its end, and
// the box keeps showing the last line where it showed it before. Appended lines are the
// program's output, not the user's edits: Undo does not take them back, nor anything before them.
void Ausgabefeld::appendPlainText(const QString& text) {
    const AusgabefeldStelle altesEnde = text_.ende();
    const bool letzteSichtbar = altesEnde.zeile < verticalScrollBar()->value() + ganzSichtbareZeilen();
    const qsizetype an = QAccessible::isActive() ? text_.versatz(altesEnde) : 0;
    text_.anhaengen(text);
    verlauf_.vergiss();
    if (caret_ == altesEnde) caret_ = text_.ende();
    if (anker_ == altesEnde) anker_ = text_.ende();
    aktualisiereRollbalken();
    if (letzteSichtbar) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
    // The only empty line took the text, or a line break and the text followed the last line.
    if (QAccessible::isActive()) meldeText(an, {}, text_.text(altesEnde, text_.ende()));
    meldeCaret();
}

// Marks everything without moving the view, like the system's edit boxes.
void Ausgabefeld::selectAll() {
    // Sets both ends directly, because setzeCaret would scroll to the caret.
    anker_ = {};
    caret_ = text_.ende();
    viewport()->update();
    meldeCaret();
}

void Ausgabefeld::copy() const {
    if (hatAuswahl()) QGuiApplication::clipboard()->setText(ausgewaehlt());
}

void Ausgabefeld::cut() {
    // Without a selection copy leaves the clipboard alone and aendere finds nothing to do, so the
    // whole call has no effect.
    copy();
    entferneAuswahl();
}

void Ausgabefeld::paste() {
    const QString t = QGuiApplication::clipboard()->text();
    if (!t.isEmpty()) ersetzeAuswahl(t);
}

void Ausgabefeld::undo() {
    if (const auto a = verlauf_.zurueck()) {
        // Swaps the inserted text for the removed one. If "ab" replaced "xyz" at column 3, the
        // record holds column 3 and both texts: undo replaces columns 3 to 5 by "xyz", and redo
        // replaces columns 3 to 6 by "ab". The places fit because changes are taken back in
        // reverse order and clear and appendPlainText discard the history.
        ersetze(a->an, hinter(a->an, a->eingefuegt), a->entfernt);
        nachAenderung();
    }
}

void Ausgabefeld::redo() {
    if (const auto a = verlauf_.vor()) {
        ersetze(a->an, hinter(a->an, a->entfernt), a->eingefuegt);
        nachAenderung();
    }
}

Ausgabefeld::Spalten Ausgabefeld::sichtbarerBereich(int zeile) const {
    const AusgabefeldZeile& z = text_.zeile(zeile);
    const auto& lw = text_.laufweite();
    const qreal links = linkerRand();
    const qreal rechts = links + viewport()->width();
    const qsizetype von = z.zeichenBei(links, lw);
    const qsizetype letztes = z.zeichenBei(rechts, lw);
    // The result is half open, and a character cut by the right edge still counts as visible. With
    // characters 10 pixels wide and the box showing x from 96 to 396, the ends fall on columns 9
    // and 39; column 39 begins at 390, inside the box, so the range is 9 to 40.
    const bool letztesRagtHinein = letztes < z.text().size() && z.x(letztes, lw) < rechts;
    return {von, std::max(von, letztesRagtHinein ? letztes + 1 : letztes)};
}

QMenu* Ausgabefeld::createStandardContextMenu() {
    // The box owns the menu until someone deletes it earlier, as contextMenuEvent arranges for
    // closing. Which entries are enabled is decided once, here, from the state at this moment.
    auto* menue = new QMenu(this);
    const bool leer = text_.zeilen() == 1 && text_.zeile(0).text().isEmpty();
    const auto eintrag = [&](const char* text, const char* name,
                             std::optional<QKeySequence::StandardKey> taste, bool moeglich, auto aktion) {
        QAction* a = menue->addAction(mitTaste(text, taste), this, aktion);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(moeglich);
    };
    eintrag("&Undo", "edit-undo", QKeySequence::Undo, verlauf_.kannZurueck(), &Ausgabefeld::undo);
    eintrag("&Redo", "edit-redo", QKeySequence::Redo, verlauf_.kannVor(), &Ausgabefeld::redo);
    menue->addSeparator();
    eintrag("Cu&t", "edit-cut", QKeySequence::Cut, hatAuswahl(), &Ausgabefeld::cut);
    eintrag("&Copy", "edit-copy", QKeySequence::Copy, hatAuswahl(), &Ausgabefeld::copy);
    eintrag("&Paste", "edit-paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
            &Ausgabefeld::paste);
    eintrag("Delete", "edit-delete", std::nullopt, hatAuswahl(), &Ausgabefeld::entferneAuswahl);
    menue->addSeparator();
    eintrag("Select All", "select-all", QKeySequence::SelectAll, !leer, &Ausgabefeld::selectAll);
    return menue;
}

// --- Editing ---

void Ausgabefeld::setzeCaret(AusgabefeldStelle s, bool markieren) {
    caret_ = s;
    // Leaving the anchor where it is makes the selection reach from there to the new caret; moving
    // it along drops the selection.
    if (!markieren) anker_ = s;
    wunschX_.reset();
    zeigeCaret();
    blinkeNeu();
    viewport()->update();
    meldeCaret();
}

void Ausgabefeld::setzeAuswahl(AusgabefeldStelle anker, AusgabefeldStelle caret) {
    // The anchor comes first, so that the one repaint and report in setzeCaret already see both
    // ends.
    anker_ = anker;
    setzeCaret(caret, true);
}

// Puts `neu` in place of the text from `von` to `bis` and the caret behind it, nothing selected.
void Ausgabefeld::ersetze(AusgabefeldStelle von, AusgabefeldStelle bis, const QString& neu) {
    const bool melden = QAccessible::isActive();
    const QString entfernt = melden ? text_.text(von, bis) : QString();
    if (von != bis) text_.entfernen(von, bis);
    // The caret takes the place that einfuegen returns, the end of the inserted text; aendere and
    // the report below read the new text between von and this caret. The offset of von still holds
    // after the change, because everything changed lies behind it.
    caret_ = anker_ = neu.isEmpty() ? von : text_.einfuegen(von, neu);
    if (melden) meldeText(text_.versatz(von), entfernt, text_.text(von, caret_));
}

// An edit of the user's, kept for Undo.
void Ausgabefeld::aendere(AusgabefeldStelle von, AusgabefeldStelle bis, const QString& neu, bool getippt) {
    // Keeps empty steps out of the history, for instance Backspace at the very start of the text.
    if (von == bis && neu.isEmpty()) return;
    // Read before ersetze removes it; the copy that ersetze makes itself exists only while
    // accessibility is active.
    QString entfernt = text_.text(von, bis);
    ersetze(von, bis, neu);
    // The inserted text is read back from text_ instead of taken from neu, so the record matches
    // what the text really holds and hinter finds the right end at undo.
    verlauf_.merke({von, std::move(entfernt), text_.text(von, caret_)}, getippt);
    nachAenderung();
}

void Ausgabefeld::ersetzeAuswahl(const QString& text, bool getippt) {
    aendere(auswahlVon(), auswahlBis(), text, getippt);
}

void Ausgabefeld::entferneAuswahl() { aendere(auswahlVon(), auswahlBis(), {}, false); }

// Deletes the selection, or else what lies between the caret and where b would move it.
void Ausgabefeld::loesche(Bewegung b) {
    // Only the caret moves, so the anchor left at its old place turns the stretch into a selection
    // for entferneAuswahl. This suits the movements whose target is exact, not the vertical ones,
    // for which ziel gives column 0.
    if (!hatAuswahl()) caret_ = ziel(b);
    entferneAuswahl();
}

void Ausgabefeld::nachAenderung() {
    wunschX_.reset();
    // The ranges come before zeigeCaret: a caret behind newly typed text may need a scroll value
    // that the old range would cut off.
    aktualisiereRollbalken();
    zeigeCaret();
    blinkeNeu();
    viewport()->update();
    meldeCaret();
}

// --- Caret movement ---

void Ausgabefeld::bewege(Bewegung b, bool markieren) {
    const bool senkrecht = b == Bewegung::ZeileHoch || b == Bewegung::ZeileRunter ||
                           b == Bewegung::SeiteHoch || b == Bewegung::SeiteRunter;
    const qreal x = wunschX_.value_or(xVon(caret_));
    const AusgabefeldStelle s = senkrecht ? AusgabefeldStelle{ziel(b).zeile, 0} : ziel(b);
    if (senkrecht) {
        setzeCaret({s.zeile, text_.zeile(s.zeile).grenzeBei(x, text_.laufweite())}, markieren);
        // Has to follow setzeCaret, which forgets the wished x with every move.
        wunschX_ = x;
    } else {
        setzeCaret(s, markieren);
    }
}

// Where a movement takes the caret; vertical movements give only the target line.
AusgabefeldStelle Ausgabefeld::ziel(Bewegung b) const {
    const AusgabefeldZeile& z = text_.zeile(caret_.zeile);
    const int letzte = text_.zeilen() - 1;
    const int seite = ganzSichtbareZeilen();
    switch (b) {
        case Bewegung::ZeichenLinks:
            // The line break counts as one step: from column 0 the caret goes to the end of the
            // line above. loesche builds on this, so Backspace there removes the break and joins
            // the two lines.
            if (caret_.spalte > 0) return {caret_.zeile, z.vorigeGrenze(caret_.spalte)};
            return caret_.zeile > 0
                       ? AusgabefeldStelle{caret_.zeile - 1, text_.zeile(caret_.zeile - 1).text().size()}
                       : caret_;
        case Bewegung::ZeichenRechts:
            if (caret_.spalte < z.text().size()) return {caret_.zeile, z.naechsteGrenze(caret_.spalte)};
            return caret_.zeile < letzte ? AusgabefeldStelle{caret_.zeile + 1, 0} : caret_;
        case Bewegung::WortLinks: return wortLinks(caret_);
        case Bewegung::WortRechts: return wortRechts(caret_);
        case Bewegung::ZeileHoch: return {std::max(caret_.zeile - 1, 0), 0};
        case Bewegung::ZeileRunter: return {std::min(caret_.zeile + 1, letzte), 0};
        case Bewegung::SeiteHoch: return {std::max(caret_.zeile - seite, 0), 0};
        case Bewegung::SeiteRunter: return {std::min(caret_.zeile + seite, letzte), 0};
        case Bewegung::Zeilenanfang: return {caret_.zeile, 0};
        case Bewegung::Zeilenende: return {caret_.zeile, z.text().size()};
        case Bewegung::Textanfang: return {};
        case Bewegung::Textende: return text_.ende();
    }
    return caret_;
}

// To the start of the next word: over the rest of this one and the blanks behind it.
AusgabefeldStelle Ausgabefeld::wortRechts(AusgabefeldStelle s) const {
    const QString& t = text_.zeile(s.zeile).text();
    // At the end of a line the line break is a step of its own; blanks at the start of the next
    // line are not skipped. Past this test t[s.spalte] is a valid character.
    if (s.spalte == t.size()) return s.zeile + 1 < text_.zeilen() ? AusgabefeldStelle{s.zeile + 1, 0} : s;
    const int klasse = wortklasse(t[s.spalte]);
    while (s.spalte < t.size() && wortklasse(t[s.spalte]) == klasse) ++s.spalte;
    while (s.spalte < t.size() && t[s.spalte].isSpace()) ++s.spalte;
    return s;
}

// To the start of this word or, at it, of the one before: over blanks, then over one word.
AusgabefeldStelle Ausgabefeld::wortLinks(AusgabefeldStelle s) const {
    const QString& t = text_.zeile(s.zeile).text();
    if (s.spalte == 0)
        return s.zeile > 0 ? AusgabefeldStelle{s.zeile - 1, text_.zeile(s.zeile - 1).text().size()} : s;
    while (s.spalte > 0 && t[s.spalte - 1].isSpace()) --s.spalte;
    // Only blanks stood before the caret: it stops at the start of the line, and the character in
    // front, read next, would not exist.
    if (s.spalte == 0) return s;
    const int klasse = wortklasse(t[s.spalte - 1]);
    while (s.spalte > 0 && wortklasse(t[s.spalte - 1]) == klasse) --s.spalte;
    return s;
}

void Ausgabefeld::waehleWortBei(AusgabefeldStelle s) {
    const QString& t = text_.zeile(s.zeile).text();
    if (t.isEmpty()) return;
    // A place behind the last character has no character to look at, so the last one is taken:
    // column 3 in "abc" becomes 2.
    const auto [von, bis] = wortUm(t, std::min(s.spalte, t.size() - 1));
    // The first call sets the anchor at the word's start, the second draws the selection to its
    // end.
    setzeCaret({s.zeile, von}, false);
    setzeCaret({s.zeile, bis}, true);
    merkeMausauswahl();
}

// --- Keyboard ---

// What a key does in the box, or nothing where the key is not the box's.
std::function<void()> Ausgabefeld::tastenaktion(const QKeyEvent* e) {
    using B = Bewegung;
    struct Tastenbewegung {
        QKeySequence::StandardKey bewegen;
        QKeySequence::StandardKey markieren;
        Bewegung art;
    };
    static constexpr Tastenbewegung bewegungen[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, B::ZeichenRechts},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, B::ZeichenLinks},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, B::WortRechts},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, B::WortLinks},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, B::ZeileRunter},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, B::ZeileHoch},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, B::SeiteRunter},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, B::SeiteHoch},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, B::Zeilenanfang},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, B::Zeilenende},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, B::Textanfang},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, B::Textende},
    };
    // The action is returned, not run, because event needs to know whether a key belongs to the
    // box without triggering it. Movements and commands are tried before typed text.
    for (const Tastenbewegung& t : bewegungen) {
        if (e->matches(t.bewegen)) return [this, t] { bewege(t.art, false); };
        if (e->matches(t.markieren)) return [this, t] { bewege(t.art, true); };
    }
    if (e->matches(QKeySequence::SelectAll)) return [this] { selectAll(); };
    if (e->matches(QKeySequence::Undo)) return [this] { undo(); };
    if (e->matches(QKeySequence::Redo)) return [this] { redo(); };
    if (e->matches(QKeySequence::Copy)) return [this] { copy(); };
    if (e->matches(QKeySequence::Cut)) return [this] { cut(); };
    if (e->matches(QKeySequence::Paste)) return [this] { paste(); };
    if (e->matches(QKeySequence::DeleteStartOfWord)) return [this] { loesche(B::WortLinks); };
    if (e->matches(QKeySequence::DeleteEndOfWord)) return [this] { loesche(B::WortRechts); };
    if (e->matches(QKeySequence::Delete)) return [this] { loesche(B::ZeichenRechts); };
    // Shift+Backspace deletes like plain Backspace, so a Shift still held from typing does no
    // harm.
    if (e->matches(QKeySequence::Backspace) ||
        (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)))
        return [this] { loesche(B::ZeichenLinks); };
    if (e->matches(QKeySequence::InsertParagraphSeparator) || e->matches(QKeySequence::InsertLineSeparator))
        return [this] { ersetzeAuswahl(QStringLiteral("\n")); };
    // The text is copied into the action, which therefore does not depend on the event. Marking it
    // as typed tells verlauf_ apart keystrokes from pasted text and line breaks.
    if (istEingabe(e)) return [this, t = e->text()] { ersetzeAuswahl(t, true); };
    return {};
}

// Keys of the box reach it before any shortcut of the window could take them.
bool Ausgabefeld::event(QEvent* e) {
    // Accepting this query makes Qt deliver the key as an ordinary press, which keyPressEvent then
    // carries out; the action is only tested for existence here.
    if (e->type() == QEvent::ShortcutOverride && tastenaktion(static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void Ausgabefeld::keyPressEvent(QKeyEvent* e) {
    if (const auto aktion = tastenaktion(e)) {
        aktion();
        e->accept();
    } else {
        QAbstractScrollArea::keyPressEvent(e);
    }
}

// Composed characters arrive from the input method as committed text.
void Ausgabefeld::inputMethodEvent(QInputMethodEvent* e) {
    // Text still being composed is not shown in the box; an event that commits nothing leaves text
    // and selection untouched.
    if (!e->commitString().isEmpty()) ersetzeAuswahl(e->commitString());
    e->accept();
}

QVariant Ausgabefeld::inputMethodQuery(Qt::InputMethodQuery abfrage) const {
    switch (abfrage) {
        case Qt::ImEnabled: return true;
        case Qt::ImCursorRectangle: return caretRechteck();
        case Qt::ImCursorPosition: return caret_.spalte;
        // Input methods see just the caret's line as surrounding text, so both positions are
        // columns in it. An anchor in another line has no such column and is reported at the
        // caret.
        case Qt::ImAnchorPosition: return anker_.zeile == caret_.zeile ? anker_.spalte : caret_.spalte;
        case Qt::ImSurroundingText: return text_.zeile(caret_.zeile).text();
        case Qt::ImCurrentSelection: return ausgewaehlt();
        default: return QAbstractScrollArea::inputMethodQuery(abfrage);
    }
}

// --- Mouse and menu ---

void Ausgabefeld::mousePressEvent(QMouseEvent* e) {
    const AusgabefeldStelle s = stelleBei(e->position());
    if (e->button() == Qt::LeftButton) {
        mausZieht_ = true;
        setzeCaret(s, e->modifiers() & Qt::ShiftModifier);
    } else if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // Placing the caret first drops the selection, so the text goes in where the click was and
        // replaces nothing.
        setzeCaret(s, false);
        const QString t = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!t.isEmpty()) ersetzeAuswahl(t);
    }
}

// Dragging beyond the box's edge moves the caret there, and the view follows it.
void Ausgabefeld::mouseMoveEvent(QMouseEvent* e) {
    // The flag is set by a left press but not by a double click, so moving the mouse after a
    // double click keeps the chosen word.
    if (mausZieht_ && (e->buttons() & Qt::LeftButton)) setzeCaret(stelleBei(e->position()), true);
}

void Ausgabefeld::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && mausZieht_) {
        mausZieht_ = false;
        merkeMausauswahl();
    }
}

void Ausgabefeld::mouseDoubleClickEvent(QMouseEvent* e) {
    // The release that follows finds mausZieht_ unset and does nothing, which is why waehleWortBei
    // offers the selection to the clipboard itself.
    if (e->button() == Qt::LeftButton) waehleWortBei(stelleBei(e->position()));
}

// On X11 a selection made with the mouse is offered to middle-click pasting elsewhere.
void Ausgabefeld::merkeMausauswahl() const {
    if (hatAuswahl() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(ausgewaehlt(), QClipboard::Selection);
}

void Ausgabefeld::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menue = createStandardContextMenu();
    menue->setAttribute(Qt::WA_DeleteOnClose);
    menue->popup(e->globalPos());
}

// --- Focus and caret blinking ---

void Ausgabefeld::focusInEvent(QFocusEvent* e) {
    blinkeNeu();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(e);
}

void Ausgabefeld::focusOutEvent(QFocusEvent* e) {
    // Without the stop the timer would go on toggling and repainting a caret that is not drawn.
    blinker_.stop();
    caretAn_ = false;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(e);
}

// The caret shows at once after every move and then blinks at the desktop's rate.
void Ausgabefeld::blinkeNeu() {
    caretAn_ = true;
    // The flash time covers one on and one off phase: 1000 ms toggles every 500. At zero no timer
    // starts and the caret stays lit. Starting a running timer begins its period anew, so the
    // caret does not vanish right after a move.
    const int halbePeriode = QApplication::cursorFlashTime() / 2;
    if (hasFocus() && halbePeriode > 0) blinker_.start(halbePeriode, this);
}

void Ausgabefeld::timerEvent(QTimerEvent* e) {
    // Timers other than the caret's belong to the base class.
    if (e->timerId() != blinker_.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    caretAn_ = !caretAn_;
    viewport()->update(caretRechteck());
}

// --- Geometry ---

int Ausgabefeld::zeilenhoehe() const {
    return static_cast<int>(std::ceil(text_.laufweite().metrik().height()));
}

int Ausgabefeld::ganzSichtbareZeilen() const {
    // At 100 pixels of height and 16 per line, 96 / 16 gives 6 lines. The minimum of 1 keeps
    // paging moving and the scroll range sensible in a box lower than one line.
    return std::max(1, (viewport()->height() - kRand) / zeilenhoehe());
}

// The x offset in the lines that the box's left edge shows.
qreal Ausgabefeld::linkerRand() const { return horizontalScrollBar()->value() - kRand; }

qreal Ausgabefeld::xVon(AusgabefeldStelle s) const {
    return text_.zeile(s.zeile).x(s.spalte, text_.laufweite());
}

int Ausgabefeld::obenVon(int zeile) const {
    return kRand + (zeile - verticalScrollBar()->value()) * zeilenhoehe();
}

QRect Ausgabefeld::caretRechteck() const {
    const int x = static_cast<int>(std::floor(xVon(caret_) - linkerRand()));
    return {x, obenVon(caret_.zeile), kCaretbreite, zeilenhoehe()};
}

AusgabefeldStelle Ausgabefeld::stelleBei(QPointF p) const {
    // Rounding down, not toward zero, matters above the box: at y = -10, -14 / 16 becomes -1, the
    // line above the first one shown, and a drag scrolls up. The clamp relies on the text having
    // at least one line, even when empty.
    const int zeile = std::clamp(
        verticalScrollBar()->value() + static_cast<int>(std::floor((p.y() - kRand) / zeilenhoehe())), 0,
        text_.zeilen() - 1);
    return {zeile, text_.zeile(zeile).grenzeBei(p.x() + linkerRand(), text_.laufweite())};
}

// The horizontal range lets the widest line's end and the caret behind it come into view with
// the gap on the right; the vertical one counts lines.
void Ausgabefeld::aktualisiereRollbalken() {
    // A widest line of 500 pixels needs 500 + 1 + 8 = 509; in a box 300 wide the range ends at
    // 209. Scrolled there, the caret stands at 295 with 4 pixels free behind it.
    const qreal breite = std::ceil(text_.breitesteZeile()) + kCaretbreite + 2 * kRand;
    // Limited before the conversion, because casting a floating value beyond int's range is
    // undefined.
    const qreal ueberstand =
        std::clamp<qreal>(breite - viewport()->width(), 0, std::numeric_limits<int>::max());
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, static_cast<int>(ueberstand));
    h->setPageStep(viewport()->width());
    h->setSingleStep(kRollschritt);
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, text_.zeilen() - ganzSichtbareZeilen()));
    v->setPageStep(ganzSichtbareZeilen());
    v->setSingleStep(1);
}

void Ausgabefeld::zeigeStelle(AusgabefeldStelle s) {
    const qreal x = xVon(s);
    // Scrolls no further than needed, and not at all if the place is already in view: a place too
    // far left lands at the left gap, one too far right just before the right gap.
    const qreal imFeld = x - linkerRand();
    QScrollBar* h = horizontalScrollBar();
    if (imFeld < kRand)
        h->setValue(static_cast<int>(std::floor(x)));
    else if (imFeld + kCaretbreite > viewport()->width() - kRand)
        h->setValue(static_cast<int>(std::ceil(x + kCaretbreite + 2 * kRand - viewport()->width())));
    QScrollBar* v = verticalScrollBar();
    if (s.zeile < v->value())
        v->setValue(s.zeile);
    else if (s.zeile >= v->value() + ganzSichtbareZeilen())
        v->setValue(s.zeile - ganzSichtbareZeilen() + 1);
}

QRect Ausgabefeld::zeichenfeld(AusgabefeldStelle s) const {
    const AusgabefeldZeile& z = text_.zeile(s.zeile);
    const qreal von = xVon(s);
    // The end of a line has no character, so a blank's width stands in for one.
    const qreal bis = s.spalte < z.text().size() ? z.x(z.naechsteGrenze(s.spalte), text_.laufweite())
                                                 : von + text_.laufweite().metrik().horizontalAdvance(u' ');
    const int links = static_cast<int>(std::floor(von - linkerRand()));
    const int rechts = static_cast<int>(std::ceil(bis - linkerRand()));
    // Rounding outward covers the character's partly touched pixels, and the minimum keeps a
    // character without width from giving an empty rectangle.
    return {links, obenVon(s.zeile), std::max(rechts - links, 1), zeilenhoehe()};
}

std::optional<AusgabefeldStelle> Ausgabefeld::zeichenUnter(QPoint p) const {
    // Tested before the division, which rounds toward zero and would count the gap above the text
    // as the first line. Unlike stelleBei, this gives nothing outside the text instead of the
    // nearest place.
    if (p.y() < kRand) return std::nullopt;
    const int zeile = verticalScrollBar()->value() + (p.y() - kRand) / zeilenhoehe();
    if (zeile >= text_.zeilen()) return std::nullopt;
    const AusgabefeldZeile& z = text_.zeile(zeile);
    const qreal x = p.x() + linkerRand();
    if (x < 0 || x >= z.breite()) return std::nullopt;
    return AusgabefeldStelle{zeile, z.zeichenBei(x, text_.laufweite())};
}

void Ausgabefeld::resizeEvent(QResizeEvent* e) {
    aktualisiereRollbalken();
    QAbstractScrollArea::resizeEvent(e);
}

void Ausgabefeld::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        // The new metrics must be in place first, since the scroll ranges are computed from line
        // widths and line height.
        text_.setzeSchrift(QFontMetricsF(font(), viewport()));
        aktualisiereRollbalken();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(e);
}

// --- Painting ---

// Paints the lines under the update region, each only with its pieces that reach into the box.
void Ausgabefeld::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.setFont(font());
    const qreal links = linkerRand();
    const qreal rechts = links + viewport()->width();
    for (int zeile = verticalScrollBar()->value(); zeile < text_.zeilen(); ++zeile) {
        const int oben = obenVon(zeile);
        // QRect's bottom is the last row inside, so a line starting exactly there is still
        // painted.
        if (oben > e->rect().bottom()) break;
        if (oben + zeilenhoehe() <= e->rect().top()) continue;
        p.setPen(palette().color(QPalette::Text));
        zeichneZeile(p, zeile, links, rechts);
        zeichneAuswahl(p, zeile, links, rechts);
    }
    // Painted last, so that the selection's highlight does not cover it.
    if (caretAn_ && hasFocus()) p.fillRect(caretRechteck(), palette().color(QPalette::Text));
}

void Ausgabefeld::zeichneZeile(QPainter& p, int zeile, qreal links, qreal rechts) const {
    // drawText places text by its baseline, not by its top.
    const qreal grundlinie = obenVon(zeile) + text_.laufweite().metrik().ascent();
    text_.zeile(zeile).stueckeZwischen(links, rechts, [&](QStringView stueck, qreal x) {
        p.drawText(QPointF(x - links, grundlinie), stueck.toString());
    });
}

// The selected part of a line in the highlight colours; a selected line break shows as a
// blank's width behind the line.
void Ausgabefeld::zeichneAuswahl(QPainter& p, int zeile, qreal links, qreal rechts) const {
    const AusgabefeldStelle von = auswahlVon();
    const AusgabefeldStelle bis = auswahlBis();
    if (von == bis || zeile < von.zeile || zeile > bis.zeile) return;
    const AusgabefeldZeile& z = text_.zeile(zeile);
    const auto& lw = text_.laufweite();
    const qreal xa = z.x(zeile == von.zeile ? von.spalte : 0, lw);
    qreal xb = z.x(zeile == bis.zeile ? bis.spalte : z.text().size(), lw);
    if (zeile < bis.zeile) xb += lw.metrik().horizontalAdvance(u' ');
    // Cut to the box, so a very long line gives no huge rectangle; a selected part wholly out of
    // view ends up with no width.
    const QRectF feld = QRectF(std::max(xa, links) - links, obenVon(zeile),
                               std::min(xb, rechts) - std::max(xa, links), zeilenhoehe());
    if (feld.width() <= 0) return;
    p.fillRect(feld, palette().color(QPalette::Highlight));
    p.save();
    // The line is drawn again at the same positions, clipped to the highlight. The letters
    // therefore do not shift when selected, and one cut by the edge shows both colours.
    p.setClipRect(feld);
    p.setPen(palette().color(QPalette::HighlightedText));
    zeichneZeile(p, zeile, links, rechts);
    p.restore();
}

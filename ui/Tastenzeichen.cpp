/*
 * Turns a key press or an input method's text into the 8-bit codes that a character filter can
 * check one at a time. Keys with fixed codes are settled first, then Ctrl with a letter; the other
 * keys are judged by the text Qt attached to them.
 */
#include "Tastenzeichen.hpp"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// Alt rules the control codes out because AltGr can arrive as Ctrl+Alt, and such a press types a
// character.
bool mitCtrlOhneAlt(const QKeyEvent& taste) {
    const Qt::KeyboardModifiers mods = taste.modifiers();
    return (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
}

// Works on UTF-16 units, so a character beyond U+FFFF becomes two question marks.
char achtBit(QChar zeichen) { return zeichen.unicode() <= 0xFF ? static_cast<char>(zeichen.unicode()) : '?'; }

std::string achtBit(const QString& text) {
    std::string zeichen;
    for (QChar c : text) zeichen += achtBit(c);
    return zeichen;
}

}  // namespace

std::string getippteZeichen(const QKeyEvent& taste) {
    const int tastenwert = taste.key();
    switch (tastenwert) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete: return {};
        case Qt::Key_Backspace: return "\b";
        case Qt::Key_Return:
        case Qt::Key_Enter: return "\r";
        case Qt::Key_Escape: return "\x1b";
        default: break;
    }
    // Ctrl+A ... Ctrl+Z are the codes 1 ... 26, whatever text the platform
    // attaches to them (X11 the control code, a synthetic event the letter).
    if (mitCtrlOhneAlt(taste) && tastenwert >= Qt::Key_A && tastenwert <= Qt::Key_Z)
        return std::string(1, static_cast<char>(tastenwert - Qt::Key_A + 1));
    return achtBit(taste.text());
}

std::string getippteZeichen(const QInputMethodEvent& eingabe) {
    return achtBit(eingabe.preeditString() + eingabe.commitString());
}

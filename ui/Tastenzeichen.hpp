// What a key press types, in the terms of an 8-bit key filter.
#pragma once

#include <string>

class QInputMethodEvent;
class QKeyEvent;

// The 8-bit character codes that a key press types into an edit, the way a
// Windows keyboard reports them: Ctrl with a letter types its control code
// (Ctrl+C is 3, Ctrl+V 22), Backspace 8, Enter 13, Escape 27; a character
// outside 8-bit text is "?". Keys that type nothing give the empty string:
// Tab and Shift+Tab (they move the focus), Delete and the cursor keys.
std::string getippteZeichen(const QKeyEvent& taste);

// What an input method puts into an edit, in the same terms: the text it
// commits and the text it shows while composing (a dead key followed by a
// letter commits the composed character, "\xe9" for "é").
std::string getippteZeichen(const QInputMethodEvent& eingabe);

// What the program does around the making of its application object: it
// gives up in one sentence where it finds no display, and it sets Qt up for a
// window whose texts are fixed German.
#pragma once

class QApplication;

namespace Programmstart {

// The sentence, on standard error, with which the program ends (status 1)
// when it reaches no display.
inline constexpr const char* kKeineAnzeige =
    "Mirtabo erreicht keine Anzeige: starten Sie es in einer Desktop-Sitzung "
    "oder setzen Sie DISPLAY auf eine laufende Anzeige.";

// Whether Qt would start on a platform that needs a display (X11 or Wayland,
// as -platform, QT_QPA_PLATFORM or Qt's default chooses) while neither
// DISPLAY, WAYLAND_DISPLAY nor X11's -display names one and Wayland's
// default socket, wayland-0 in XDG_RUNTIME_DIR, does not exist. A list of
// platforms that offers one without a display (offscreen, minimal, vnc, ...)
// needs none.
bool anzeigeFehlt(int argc, const char* const* argv);

// While it is held, Qt's messages wait. A fatal one (no platform could be
// started) ends the program with status 1 instead of Qt's abort: with
// kKeineAnzeige when the X11 or Wayland platform found no display answering,
// with Qt's own messages otherwise. Once let go, the waiting messages go out.
class Startwache {
public:
    Startwache();
    ~Startwache();
    Startwache(const Startwache&) = delete;
    Startwache& operator=(const Startwache&) = delete;
};

// Qt's own German texts (the edits' context menus, the error box's button),
// whatever the user's language, "Mirtabo" as the application's title,
// which the error box carries, and the name of the desktop entry, by which a
// Wayland desktop finds the window's icon and name. Without the translation the texts stay
// English and the program starts all the same; the result says whether it
// was found.
bool richteEin(QApplication& anwendung);

}  // namespace Programmstart

// Asks an X11 window to close the way a window manager's close button does,
// with the WM_DELETE_WINDOW message; a bare X server has no one else to ask.
// Usage: fenster-schliessen WINDOW-ID (on $DISPLAY).
#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s FENSTER-ID\n", argv[0]);
        return 2;
    }
    Display* anzeige = XOpenDisplay(nullptr);
    if (!anzeige) {
        std::fprintf(stderr, "Kein X-Server erreichbar.\n");
        return 1;
    }
    const Window fenster = std::strtoul(argv[1], nullptr, 0);
    XEvent nachricht{};
    nachricht.xclient.type = ClientMessage;
    nachricht.xclient.window = fenster;
    nachricht.xclient.message_type = XInternAtom(anzeige, "WM_PROTOCOLS", False);
    nachricht.xclient.format = 32;
    nachricht.xclient.data.l[0] = static_cast<long>(XInternAtom(anzeige, "WM_DELETE_WINDOW", False));
    nachricht.xclient.data.l[1] = CurrentTime;
    const bool gesendet = XSendEvent(anzeige, fenster, False, NoEventMask, &nachricht) != 0;
    XCloseDisplay(anzeige);
    return gesendet ? 0 : 1;
}

// Program start: the application object, the one window LW, and the event
// loop until that window closes.
#include <QApplication>

#include "TLW.hpp"

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    TLW fenster;
    LW = &fenster;
    fenster.show();
    // Where no window manager gives the new window the focus, it takes it.
    fenster.activateWindow();
    return anwendung.exec();
}

// Program start: the application object, the one window LW, and the event
// loop until that window closes.
#include <QApplication>

#include "TLW.hpp"

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    TLW fenster;
    LW = &fenster;
    fenster.show();
    return anwendung.exec();
}

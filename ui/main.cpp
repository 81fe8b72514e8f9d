// Program start: the application object, the one window LW, and the event
// loop until that window closes.
#include <cstdio>
#include <optional>

#include <QApplication>

#include "Programmstart.hpp"
#include "TLW.hpp"

int main(int argc, char* argv[]) {
    if (Programmstart::anzeigeFehlt(argc, argv)) {
        std::fprintf(stderr, "%s\n", Programmstart::kKeineAnzeige);
        return 1;
    }
    std::optional<Programmstart::Startwache> wache(std::in_place);
    QApplication anwendung(argc, argv);
    wache.reset();
    Programmstart::richteEin(anwendung);
    TLW fenster;
    LW = &fenster;
    fenster.show();
    // Where no window manager gives the new window the focus, it takes it.
    fenster.activateWindow();
    return anwendung.exec();
}

#include "Programmstart.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace Programmstart {

namespace {

bool gesetzt(const char* variable) {
    const char* wert = std::getenv(variable);
    return wert && *wert;
}

bool brauchtAnzeige(std::string_view plattform) {
    const std::string_view name = plattform.substr(0, plattform.find(':'));
    return name == "xcb" || name.starts_with("wayland");
}

// Without WAYLAND_DISPLAY, Wayland's client library connects to the socket
// wayland-0 in XDG_RUNTIME_DIR.
bool waylandStandardSocket() {
    if (!gesetzt("XDG_RUNTIME_DIR")) return false;
    std::error_code fehler;
    return std::filesystem::is_socket(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "wayland-0",
                                      fehler);
}

// A held message; Qt's context strings are literals and outlive it.
struct Meldung {
    QtMsgType typ;
    const char* datei;
    int zeile;
    const char* funktion;
    const char* kategorie;
    QString text;
};

std::mutex sperre;
std::vector<Meldung> gehalten;
QtMessageHandler vorher = nullptr;

bool vonDerAnzeige(const char* kategorie) {
    const std::string_view k = kategorie ? kategorie : "";
    return k == "qt.qpa.xcb" || k.starts_with("qt.qpa.wayland");
}

void gibAus(const Meldung& m) {
    const QMessageLogContext kontext(m.datei, m.zeile, m.funktion, m.kategorie);
    vorher(m.typ, kontext, m.text);
}

void halte(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
    const std::lock_guard<std::mutex> gesperrt(sperre);
    gehalten.push_back({typ, kontext.file, kontext.line, kontext.function, kontext.category, text});
    if (typ != QtFatalMsg) return;
    bool anzeige = false;
    for (const Meldung& m : gehalten) anzeige = anzeige || vonDerAnzeige(m.kategorie);
    if (anzeige)
        std::fprintf(stderr, "%s\n", kKeineAnzeige);
    else
        for (const Meldung& m : gehalten) gibAus(m);
    std::fflush(stderr);
    // Nothing of the half-made application object may run its clean-up.
    std::_Exit(1);
}

}  // namespace

bool anzeigeFehlt(int argc, const char* const* argv) {
    std::string_view plattformen;
    if (gesetzt("QT_QPA_PLATFORM")) plattformen = std::getenv("QT_QPA_PLATFORM");
    bool genannt = gesetzt("DISPLAY") || gesetzt("WAYLAND_DISPLAY") || waylandStandardSocket();
    // As Qt reads its arguments: the last -platform wins, and X11 takes its
    // display from -display too.
    const auto ist = [](const char* arg, std::string_view name) {
        return arg == name || (arg[0] == '-' && std::string_view(arg + 1) == name);
    };
    for (int i = 1; i + 1 < argc; ++i) {
        if (ist(argv[i], "-platform"))
            plattformen = argv[++i];
        else if (ist(argv[i], "-display") && *argv[++i] != '\0')
            genannt = true;
    }
    // Qt's default on Linux is X11, Wayland first in a Wayland session.
    bool alleBrauchenEine = true;
    while (!plattformen.empty()) {
        const std::size_t ende = plattformen.find(';');
        alleBrauchenEine = alleBrauchenEine && brauchtAnzeige(plattformen.substr(0, ende));
        plattformen.remove_prefix(ende == std::string_view::npos ? plattformen.size() : ende + 1);
    }
    return alleBrauchenEine && !genannt;
}

Startwache::Startwache() { vorher = qInstallMessageHandler(halte); }

Startwache::~Startwache() {
    qInstallMessageHandler(vorher);
    const std::lock_guard<std::mutex> gesperrt(sperre);
    for (const Meldung& m : gehalten) gibAus(m);
    gehalten.clear();
}

bool richteEin(QApplication& anwendung) {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Mirtabo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.mirtabo"));
    auto* qtTexte = new QTranslator(&anwendung);
    if (!qtTexte->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexte;
        return false;
    }
    return QCoreApplication::installTranslator(qtTexte);
}

}  // namespace Programmstart

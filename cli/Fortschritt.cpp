#include "Fortschritt.hpp"

#include "Schreiben.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace MirtaboCli {
namespace {

const char* name(Mirtabo::Laufabschnitt a) {
    switch (a) {
        case Mirtabo::Laufabschnitt::Wurzel: return "Wurzel";
        case Mirtabo::Laufabschnitt::Kontrolle: return "Kontrolle";
        case Mirtabo::Laufabschnitt::Probe: return "Probe";
        case Mirtabo::Laufabschnitt::Text: return "Text";
    }
    return "";
}

// Back to the start of the line, which is then cleared to its end.
constexpr std::string_view kZeilenanfang = "\r\033[K";

// Below this share, the pace of a part says too little of its end.
constexpr double kSchaetzungAb = 0.01;

}  // namespace

std::string fortschrittszeile(Mirtabo::Laufabschnitt abschnitt, double anteil, double sekunden,
                              double sekundenImAbschnitt) {
    char zeile[96];
    int n = 0;
    if (anteil < 0)
        n = std::snprintf(zeile, sizeof zeile, "%s ..., %.0f s", name(abschnitt), sekunden);
    else if (anteil < kSchaetzungAb)
        n = std::snprintf(zeile, sizeof zeile, "%s %3.0f %%, %.0f s", name(abschnitt), 100 * anteil,
                          sekunden);
    else
        n = std::snprintf(zeile, sizeof zeile, "%s %3.0f %%, %.0f s, noch %.0f s", name(abschnitt),
                          100 * anteil, sekunden, sekundenImAbschnitt * (1 - std::min(anteil, 1.0)) / anteil);
    return std::string(zeile,
                       n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof zeile - 1) : 0);
}

Fortschrittsanzeige::Fortschrittsanzeige(int fd, std::chrono::milliseconds verzoegerung,
                                         std::chrono::milliseconds takt)
    : fd_(fd), start_(std::chrono::steady_clock::now()) {
    try {
        faden_ = std::thread([this, verzoegerung, takt] {
            std::unique_lock sperre(mutex_);
            auto naechstes = start_ + verzoegerung;
            while (!wecker_.wait_until(sperre, naechstes, [this] { return ende_; })) {
                const auto jetzt = std::chrono::steady_clock::now();
                zeichne(jetzt - start_);
                naechstes = jetzt + takt;
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: the run goes on without its line.
    }
}

Fortschrittsanzeige::~Fortschrittsanzeige() { beenden(); }

void Fortschrittsanzeige::abschnitt(Mirtabo::Laufabschnitt a) noexcept {
    anteil_.store(-1);
    abschnittSeit_.store((std::chrono::steady_clock::now() - start_).count());
    abschnitt_.store(static_cast<int>(a));
}

void Fortschrittsanzeige::anteil(double a) noexcept { anteil_.store(a); }

void Fortschrittsanzeige::beenden() noexcept {
    {
        std::lock_guard sperre(mutex_);
        if (ende_) return;
        ende_ = true;
    }
    wecker_.notify_all();
    if (faden_.joinable()) faden_.join();
    // As much as the terminal takes: the line is only a courtesy.
    if (gezeichnet_) schreibeGanz(fd_, kZeilenanfang);
}

void Fortschrittsanzeige::zeichne(std::chrono::steady_clock::duration seit) {
    const auto a = static_cast<Mirtabo::Laufabschnitt>(abschnitt_.load());
    const double anteil = anteil_.load();
    const std::chrono::steady_clock::duration imAbschnitt =
        seit - std::chrono::steady_clock::duration(abschnittSeit_.load());
    const std::string zeile(kZeilenanfang);
    schreibeGanz(fd_, zeile + fortschrittszeile(a, anteil, std::chrono::duration<double>(seit).count(),
                                                std::chrono::duration<double>(imAbschnitt).count()));
    gezeichnet_ = true;
}

}  // namespace MirtaboCli

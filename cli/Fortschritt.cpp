/*
 * Shows what a long run is doing and estimates how long its current part will still take. The
 * run's thread only stores the part, its start and a packed share in atomics, while a drawing
 * thread wakes at intervals, reads them, feeds the share to a Restzeit and writes the finished
 * line. The mutex covers the end flag and is held through each draw, so beenden() waits for a draw
 * under way, joins the thread and only then clears the line.
 */
#include "Fortschritt.hpp"

#include "Schreiben.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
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

// The share's float bits go above the milliseconds: 0.5 at 2000 ms gives 0x3f000000'000007d0.
std::uint64_t gepackt(double anteil, std::uint32_t millisekunden) {
    return std::uint64_t{std::bit_cast<std::uint32_t>(static_cast<float>(anteil))} << 32 | millisekunden;
}

}  // namespace

const std::uint64_t Fortschrittsanzeige::kKeinAnteil = gepackt(-1, 0);

std::string fortschrittszeile(Mirtabo::Laufabschnitt abschnitt, double anteil, double sekunden,
                              double restSekunden) {
    char zeile[96];
    int n = 0;
    if (anteil < 0)
        n = std::snprintf(zeile, sizeof zeile, "%s ..., %.0f s", name(abschnitt), sekunden);
    else if (anteil < kSchaetzungAb || restSekunden < 0)
        n = std::snprintf(zeile, sizeof zeile, "%s %3.0f %%, %.0f s", name(abschnitt), 100 * anteil,
                          sekunden);
    else
        n = std::snprintf(zeile, sizeof zeile, "%s %3.0f %%, %.0f s, noch %.0f s", name(abschnitt),
                          100 * anteil, sekunden, restSekunden);
    // snprintf returns the length it wanted, which may exceed the buffer, so the length is capped
    // at 95; an error gives an empty text.
    return std::string(zeile,
                       n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof zeile - 1) : 0);
}

void Restzeit::bericht(double anteil, double sekunden) {
    // Each draw hands over the latest share again, so an unchanged one is dropped here.
    if (!punkte_.empty() && punkte_.back().anteil == anteil && punkte_.back().sekunden == sekunden) return;
    // After 0.1, 0.2 and 0.25, a share of 0.5 drops the first two and leaves 0.25 as the base of
    // the pace.
    punkte_.push_back({anteil, sekunden});
    while (punkte_.size() >= 3 && punkte_[1].anteil <= anteil / 2) punkte_.pop_front();
}

double Restzeit::sekunden(double jetzt) const {
    if (punkte_.empty() || punkte_.back().anteil <= 0) return -1;
    const Punkt& letzter = punkte_.back();
    // Either base lies at or below half of the latest share, so the divisor below stays above
    // zero.
    const Punkt von =
        punkte_.size() >= 2 && punkte_.front().anteil <= letzter.anteil / 2 ? punkte_.front() : Punkt{0, 0};
    // With 0.25 told at 4 s and 0.5 at 10 s, the pace is 24 s for the whole; 12 s remain, or 10 s
    // when asked at 12 s.
    const double tempo = (letzter.sekunden - von.sekunden) / (letzter.anteil - von.anteil);
    // An overdue estimate stays at 0, since a negative one means unknown.
    return std::max(0.0,
                    tempo * (1 - std::min(letzter.anteil, 1.0)) - std::max(0.0, jetzt - letzter.sekunden));
}

Fortschrittsanzeige::Fortschrittsanzeige(int fd, std::chrono::milliseconds verzoegerung,
                                         std::chrono::milliseconds takt)
    : fd_(fd), start_(std::chrono::steady_clock::now()) {
    try {
        faden_ = std::thread([this, verzoegerung, takt] {
            std::unique_lock sperre(mutex_);
            auto naechstes = start_ + verzoegerung;
            // The wait gives up the lock and returns true once ende_ is set, so a run ending
            // within the delay draws nothing.
            while (!wecker_.wait_until(sperre, naechstes, [this] { return ende_; })) {
                const auto jetzt = std::chrono::steady_clock::now();
                zeichne(jetzt - start_);
                // Counted from this draw, so a slow terminal causes no burst of late ones.
                naechstes = jetzt + takt;
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: the run goes on without its line.
    }
}

Fortschrittsanzeige::~Fortschrittsanzeige() { beenden(); }

void Fortschrittsanzeige::abschnitt(Mirtabo::Laufabschnitt a) noexcept {
    anteil_.store(kKeinAnteil);
    abschnittSeit_.store((std::chrono::steady_clock::now() - start_).count());
    abschnitt_.store(static_cast<int>(a));
}

void Fortschrittsanzeige::anteil(double a) noexcept {
    // Capped at about 49.7 days, where the 32 bits would otherwise wrap to a small time.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    anteil_.store(gepackt(a, static_cast<std::uint32_t>(std::min<std::chrono::milliseconds::rep>(
                                 ms.count(), std::numeric_limits<std::uint32_t>::max()))));
}

void Fortschrittsanzeige::beenden() noexcept {
    {
        std::lock_guard sperre(mutex_);
        if (ende_) return;
        // Set under the lock, so the wake-up cannot fall between the thread's check and its sleep.
        ende_ = true;
    }
    wecker_.notify_all();
    if (faden_.joinable()) faden_.join();
    // As much as the terminal takes: the line is only a courtesy.
    if (gezeichnet_) schreibeGanz(fd_, kZeilenanfang);
}

void Fortschrittsanzeige::zeichne(std::chrono::steady_clock::duration seit) {
    using Sekunden = std::chrono::duration<double>;
    const auto a = static_cast<Mirtabo::Laufabschnitt>(abschnitt_.load());
    const std::chrono::steady_clock::rep abschnittSeit = abschnittSeit_.load();
    // A share read between two equal readings of the part's start is that
    // part's: abschnitt() clears the share before it sets the start.
    std::uint64_t wort = anteil_.load();
    if (abschnittSeit_.load() != abschnittSeit) wort = kKeinAnteil;
    // A new start means a new part, whose pace must not build on the old part's shares.
    if (abschnittSeit != restzeitSeit_) {
        restzeit_ = Restzeit();
        restzeitSeit_ = abschnittSeit;
    }
    const double anteil = std::bit_cast<float>(static_cast<std::uint32_t>(wort >> 32));
    const double beginn = Sekunden(std::chrono::steady_clock::duration(abschnittSeit)).count();
    double rest = -1;
    if (anteil >= 0) {
        // Whole milliseconds can fall just before the part's start, hence the floor of 0 below.
        const double gemeldet = static_cast<double>(wort & 0xffff'ffff) / 1000;
        restzeit_.bericht(anteil, std::max(0.0, gemeldet - beginn));
        rest = restzeit_.sekunden(Sekunden(seit).count() - beginn);
    }
    const std::string zeile(kZeilenanfang);
    schreibeGanz(fd_, zeile + fortschrittszeile(a, anteil, Sekunden(seit).count(), rest));
    gezeichnet_ = true;
}

}  // namespace MirtaboCli

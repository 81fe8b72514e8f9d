// The progress line: what a long run is doing, on one line of a terminal.
#pragma once

#include "Wurzellauf.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace MirtaboCli {

// The text of the progress line: the part of the run under way, its share
// done where the part tells it (negative where not), the seconds of the whole
// run so far and, once the part has told a share of 1 % or more, the seconds
// it will still take at its pace so far: "Probe  60 %, 15 s, noch 4 s",
// "Kontrolle ..., 14 s".
std::string fortschrittszeile(Mirtabo::Laufabschnitt abschnitt, double anteil, double sekunden,
                              double sekundenImAbschnitt);

// Draws, on the terminal behind a descriptor, the progress line over the
// last one: first after `verzoegerung`, then every `takt`. Runs that end
// sooner show nothing. Its own thread draws; the run's thread only stores
// what it reports.
class Fortschrittsanzeige {
public:
    Fortschrittsanzeige(int fd, std::chrono::milliseconds verzoegerung, std::chrono::milliseconds takt);
    // Stops and clears the line.
    ~Fortschrittsanzeige();
    Fortschrittsanzeige(const Fortschrittsanzeige&) = delete;
    Fortschrittsanzeige& operator=(const Fortschrittsanzeige&) = delete;

    void abschnitt(Mirtabo::Laufabschnitt a) noexcept;
    void anteil(double a) noexcept;
    // Stops drawing and clears the line if one was drawn; afterwards the
    // terminal is the caller's again.
    void beenden() noexcept;

private:
    void zeichne(std::chrono::steady_clock::duration seit);

    int fd_;
    std::chrono::steady_clock::time_point start_;
    std::atomic<int> abschnitt_{static_cast<int>(Mirtabo::Laufabschnitt::Wurzel)};
    // When the part began, on the clock of start_.
    std::atomic<std::chrono::steady_clock::rep> abschnittSeit_{0};
    std::atomic<double> anteil_{-1};  // negative: the part does not tell
    std::mutex mutex_;
    std::condition_variable wecker_;
    bool ende_ = false;
    bool gezeichnet_ = false;
    std::thread faden_;
};

}  // namespace MirtaboCli

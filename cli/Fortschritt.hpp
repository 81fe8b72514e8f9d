// The progress line: what a long run is doing, on one line of a terminal.
#pragma once

#include "Wurzellauf.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace MirtaboCli {

// Draws, on the terminal behind a descriptor, one line with the part of the
// run under way, its share done where the part tells it, and the seconds so
// far: first after `verzoegerung`, then every `takt`, each time over the last
// one. Runs that end sooner show nothing. Its own thread draws; the run's
// thread only stores what it reports.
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
    std::atomic<double> anteil_{-1};  // negative: the part does not tell
    std::mutex mutex_;
    std::condition_variable wecker_;
    bool ende_ = false;
    bool gezeichnet_ = false;
    std::thread faden_;
};

}  // namespace MirtaboCli

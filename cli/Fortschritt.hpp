// The progress line: what a long run is doing, on one line of a terminal.
#pragma once

#include "Wurzellauf.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace MirtaboCli {

// The text of the progress line: the part of the run under way, its share
// done where the part tells it (negative where not), the seconds of the whole
// run so far and, once the part has told a share of 1 % or more and where
// restSekunden is not negative, the seconds it will still take: "Probe  60 %,
// 15 s, noch 4 s", "Wurzel ..., 12 s".
std::string fortschrittszeile(Mirtabo::Laufabschnitt abschnitt, double anteil, double sekunden,
                              double restSekunden);

// The seconds a part will still take, from the shares it told and when: at
// the pace of the stretch since the last share told at or below half of the
// latest one (since the part's start where there is none), less the time
// since the latest. The pace of the whole part so far would hold its start
// against its end, and a root's first steps are short, on fewer threads than
// its last.
class Restzeit {
public:
    // The part told `anteil` at `sekunden` after its start; neither falls
    // from one call to the next.
    void bericht(double anteil, double sekunden);
    // At `jetzt` seconds after the part's start, not before the latest
    // share; negative before any share above 0.
    double sekunden(double jetzt) const;

private:
    struct Punkt {
        double anteil, sekunden;
    };
    // The latest share at the back; of those before it, the last at or below
    // half of it and the later ones.
    std::deque<Punkt> punkte_;
};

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
    // The latest share as a float in the upper 32 bits, negative where the
    // part does not tell, and in the lower the milliseconds from start_ to
    // when it was told: one word, so that the two are read together.
    std::atomic<std::uint64_t> anteil_{kKeinAnteil};
    static const std::uint64_t kKeinAnteil;
    // The drawing thread's alone.
    Restzeit restzeit_;
    std::chrono::steady_clock::rep restzeitSeit_ = -1;  // the part restzeit_ holds
    std::mutex mutex_;
    std::condition_variable wecker_;
    bool ende_ = false;
    bool gezeichnet_ = false;
    std::thread faden_;
};

}  // namespace MirtaboCli

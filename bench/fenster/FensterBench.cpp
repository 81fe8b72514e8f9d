// The real window with the most places EditNK takes (radicand 2, 999,999 places): what the user
// waits for and what scrolling through the result costs.
//
//   KlickBisGezeichnet: a mouse click on "Rechne" (the whole run, the four lines into Ausgabe),
//                       then the repaint of the window and the events it leaves; the counters
//                       split it into the click (Klick_ms) and the painting (Zeichnen_ms)
//   Rollschritt:        one step of Ausgabe's horizontal scroll bar and Ausgabe's repaint, at
//                       the start, the middle and the end of the lines (per mille of the range)
#include <chrono>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "TLW.hpp"

namespace {

using Uhr = std::chrono::steady_clock;

double millisekunden(Uhr::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A press and a release of the left button in the middle of the widget, as the platform sends them.
void klicke(QWidget& ziel) {
    const QPointF mitte = QRectF(ziel.rect()).center();
    const QPointF global = ziel.mapToGlobal(mitte);
    QMouseEvent druck(QEvent::MouseButtonPress, mitte, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&ziel, &druck);
    QMouseEvent los(QEvent::MouseButtonRelease, mitte, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&ziel, &los);
}

// The window as the program opens it, with 999,999 places entered.
struct Fenster {
    TLW tlw;

    Fenster() {
        LW = &tlw;
        tlw.EditNK->setText(QStringLiteral("999999"));
        tlw.show();
        QApplication::processEvents();
    }
    ~Fenster() { LW = nullptr; }

    bool zeigtMillionStellen() const {
        return tlw.Ausgabe->lineCount() == 4 && tlw.Ausgabe->line(1).size() == 1'000'001 &&
               tlw.Ausgabe->line(3).size() == 2'000'000;
    }
};

void KlickBisGezeichnet(benchmark::State& state) {
    Fenster fenster;
    double klick = 0;
    double zeichnen = 0;
    for (auto _ : state) {
        const Uhr::time_point beginn = Uhr::now();
        klicke(*fenster.tlw.Start);
        const Uhr::time_point geklickt = Uhr::now();
        fenster.tlw.repaint();
        QApplication::processEvents();
        klick += millisekunden(geklickt - beginn);
        zeichnen += millisekunden(Uhr::now() - geklickt);
    }
    if (!fenster.zeigtMillionStellen()) state.SkipWithError("the run did not fill Ausgabe");
    state.counters["Klick_ms"] = benchmark::Counter(klick, benchmark::Counter::kAvgIterations);
    state.counters["Zeichnen_ms"] = benchmark::Counter(zeichnen, benchmark::Counter::kAvgIterations);
}

// state.range(0): where on the lines, in per mille of the scroll range.
void Rollschritt(benchmark::State& state) {
    Fenster fenster;
    klicke(*fenster.tlw.Start);
    Ausgabefeld& ausgabe = *fenster.tlw.Ausgabe;
    QScrollBar* h = ausgabe.horizontalScrollBar();
    const int stelle = static_cast<int>(static_cast<qint64>(h->maximum()) * state.range(0) / 1000);
    const int schritt = stelle == h->maximum() ? -h->singleStep() : h->singleStep();
    h->setValue(stelle);
    fenster.tlw.repaint();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        h->setValue(stelle + (++n % 2) * schritt);
        ausgabe.repaint();
        QApplication::processEvents();
    }
    if (!fenster.zeigtMillionStellen()) state.SkipWithError("the run did not fill Ausgabe");
}

}  // namespace

BENCHMARK(KlickBisGezeichnet)->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(Rollschritt)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(9);

// The output box against QPlainTextEdit, both set up as Ausgabe (513 x 129, bold 13 px, no
// wrapping), with the lines of a run of a million places: "Wurzel=", a line of a million digits,
// "Kontrolle=", a line of two million digits.
//
//   Fuellen:            clear() and the four appendPlainText() calls (the repaint they ask for
//                       runs outside the timing)
//   FuellenUndZeichnen: the same and the first paint (grab()), what the user waits for
//   Rollschritt:        one step of the horizontal scroll bar and the repaint (grab()), at the
//                       start, the middle and the end of the lines
//   Tippen:             a digit typed at the end of the long line, Backspace, and the repaint
//
// The counter MiB is the heap the filled box allocates beyond the strings handed to it, which
// Ausgabefeld keeps shared and QPlainTextEdit copies (glibc's count of allocated bytes).
#include <malloc.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "Ausgabefeld.hpp"
#include "Millionenzeilen.hpp"

namespace {

const QStringList& zeilen() {
    static const QStringList z = Faelle::millionenZeilen();
    return z;
}

template <class Feld>
void richteEin(Feld& feld) {
    QFont schrift(QStringLiteral("Liberation Sans"));
    schrift.setPixelSize(13);
    schrift.setBold(true);
    feld.setFont(schrift);
    feld.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    feld.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if constexpr (std::is_same_v<Feld, QPlainTextEdit>) feld.setLineWrapMode(QPlainTextEdit::NoWrap);
    feld.resize(513, 129);
    feld.show();
    QApplication::processEvents();
}

template <class Feld>
void fuelle(Feld& feld) {
    feld.clear();
    for (const QString& z : zeilen()) feld.appendPlainText(z);
}

double belegteMiB() { return static_cast<double>(mallinfo2().uordblks) / (1 << 20); }

template <class Feld>
void Fuellen(benchmark::State& state) {
    Feld feld;
    richteEin(feld);
    for (auto _ : state) {
        fuelle(feld);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

template <class Feld>
void FuellenUndZeichnen(benchmark::State& state) {
    zeilen();
    const double vorher = belegteMiB();
    Feld feld;
    richteEin(feld);
    for (auto _ : state) {
        fuelle(feld);
        benchmark::DoNotOptimize(feld.grab());
    }
    state.counters["MiB"] = belegteMiB() - vorher;
}

// state.range(0): where on the lines, in per mille of the scroll range.
template <class Feld>
void Rollschritt(benchmark::State& state) {
    Feld feld;
    richteEin(feld);
    fuelle(feld);
    feld.grab();
    QScrollBar* h = feld.horizontalScrollBar();
    const int stelle = static_cast<int>(static_cast<qint64>(h->maximum()) * state.range(0) / 1000);
    const int schritt = stelle == h->maximum() ? -h->singleStep() : h->singleStep();
    h->setValue(stelle);
    feld.grab();
    int n = 0;
    for (auto _ : state) {
        h->setValue(stelle + (++n % 2) * schritt);
        benchmark::DoNotOptimize(feld.grab());
    }
}

void druecke(QWidget& feld, Qt::Key taste, Qt::KeyboardModifiers mit = {}, const QString& text = {}) {
    QKeyEvent druck(QEvent::KeyPress, taste, mit, text);
    QApplication::sendEvent(&feld, &druck);
    QKeyEvent los(QEvent::KeyRelease, taste, mit, text);
    QApplication::sendEvent(&feld, &los);
}

template <class Feld>
void Tippen(benchmark::State& state) {
    Feld feld;
    richteEin(feld);
    fuelle(feld);
    feld.setFocus();
    druecke(feld, Qt::Key_End, Qt::ControlModifier);
    feld.grab();
    for (auto _ : state) {
        druecke(feld, Qt::Key_5, {}, QStringLiteral("5"));
        druecke(feld, Qt::Key_Backspace);
        benchmark::DoNotOptimize(feld.grab());
    }
    if (feld.toPlainText().size() != zeilen().join(u'\n').size())
        state.SkipWithError("the typing did not reach the box");
}

}  // namespace

BENCHMARK_TEMPLATE(Fuellen, Ausgabefeld)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Fuellen, QPlainTextEdit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(FuellenUndZeichnen, Ausgabefeld)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(FuellenUndZeichnen, QPlainTextEdit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(Rollschritt, Ausgabefeld)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Rollschritt, QPlainTextEdit)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Tippen, Ausgabefeld)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Tippen, QPlainTextEdit)->Unit(benchmark::kMillisecond)->Iterations(3);

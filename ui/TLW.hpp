// The program's one window: the radicand, the number of decimal places, the
// button that starts a run, the result lines and the time the root took.
#pragma once

#include <QWidget>

#include "ui_TLW.h"

// The six controls EditR, EditNK, Ausgabe, Start, LabelZeit and LabelSek come
// from the form TLW.ui with all their fixed settings.
class TLW : public QWidget, public Ui::TLW {
    Q_OBJECT

public:
    explicit TLW(QWidget* parent = nullptr);

    // The key filter of both edits: Key is the typed character; it keeps
    // backspace and the ten digits and turns everything else into 0, which
    // drops the character. Sender is the edit and not consulted.
    void EditKeyPress(QObject* Sender, char& Key) noexcept;
    // The click handler of Start: one run. Its errors end it and go to the
    // error box; Ausgabe is then empty and LabelSek as it was.
    void StartClick();
    // The local time of day in seconds, to the millisecond. It jumps at
    // midnight, at a change to or from daylight saving time and when the
    // clock is set, so a run measures its seconds by a monotonic clock.
    long double TimeSekunden() const;

protected:
    bool eventFilter(QObject* beobachtet, QEvent* ereignis) override;
};

// The one window, set at program start. No code reads it (Qt reaches the
// window through its own objects); it stays as the name of the program's one
// window for a reader and in a debugger.
extern TLW* LW;

// The four lines of a run of a million places, in shape: "Wurzel=", a line of
// a million digits, "Kontrolle=", a line of two million digits, the digits
// random but the same each time. For the output box's tests and benchmark.
#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace Faelle {

inline QString zufallsziffern(qsizetype anzahl, quint32 saat) {
    QRandomGenerator zufall(saat);
    QString s(anzahl, Qt::Uninitialized);
    for (QChar& c : s) c = QChar(u'0' + zufall.bounded(10));
    return s;
}

inline QStringList millionenZeilen() {
    return {"Wurzel=", "1," + zufallsziffern(1'000'000, 1),
            "Kontrolle=", "1," + zufallsziffern(2'000'000, 2)};
}

}  // namespace Faelle

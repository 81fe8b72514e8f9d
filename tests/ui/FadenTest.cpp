// Threads that the system does not let start, in the window's process: the
// run goes on with the threads there are, and the window shows its lines;
// the next click tries the refused threads again. In a process of its own,
// whose kernels have started no thread before.

#include <QtTest>

#include "Fadenfalle.hpp"
#include "Fensterbedienung.hpp"

class FadenTest : public Fensterpruefung {
    Q_OBJECT

private:
    // 999,999 places, where the root's steps and the digits spread over
    // threads: the lines GMP gives, no box, the window open.
    Fadenfalle::Befund klickeMitFalle(std::size_t erlaubt, const QStringList& erwartet) const {
        Fadenfalle::stelle(erlaubt);
        bedienung->rechne();
        const Fadenfalle::Befund befund = Fadenfalle::raeume();
        [&] {
            QVERIFY2(bedienung->gemeldet.isEmpty(), bedienung->gemeldet.join(u'|').toUtf8());
            QVERIFY(bedienung->ausgabe() == erwartet);
            QVERIFY(fenster().isVisible() && fenster().isEnabled());
        }();
        return befund;
    }

private slots:
    void verweigerteFaedenLassenDenLaufWeitergehen() {
        bedienung->tippe(fenster().EditR, QStringLiteral("2"));
        bedienung->tippe(fenster().EditNK, QStringLiteral("999999"));
        const QStringList erwartet = gmpZeilen(QStringLiteral("2"), 999'999);
        // Two threads start, the third is refused.
        const Fadenfalle::Befund zwei = klickeMitFalle(2, erwartet);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(zwei.gestartet, std::size_t{2});
        QCOMPARE(zwei.verweigert, std::size_t{1});
        // The next click asks for the third again; none starts.
        const Fadenfalle::Befund keiner = klickeMitFalle(0, erwartet);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(keiner.verweigert, std::size_t{1});
        // And then they start.
        const Fadenfalle::Befund alle = klickeMitFalle(1024, erwartet);
        if (QTest::currentTestFailed()) return;
        QVERIFY(alle.gestartet >= 1);
        QCOMPARE(alle.verweigert, std::size_t{0});
    }
};

QTEST_MAIN(FadenTest)
#include "FadenTest.moc"

// Memory running out in the passes of a run, at each of their allocations in
// turn: the box says so, Ausgabe keeps nothing, LabelSek stays, the pointer
// comes back, and the same run then gives GMP's lines, whatever state the
// failure left in the long-number module's caches.

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

#include "Fensterbedienung.hpp"
#include "Speicherfalle.hpp"

class SpeicherTest : public Fensterpruefung {
    Q_OBJECT

private:
    // The click alone under watch: the repaints after it are Qt's.
    Speicherfalle::Befund klickeUnterWache(std::size_t nummer) const {
        Speicherfalle::stelle(nummer);
        QTest::mouseClick(fenster().Start, Qt::LeftButton);
        const Speicherfalle::Befund befund = Speicherfalle::raeume();
        Fensterbedienung::arbeiteAb();
        return befund;
    }

private slots:
    // The schoolbook products, the Karatsuba and transform kernels, and
    // numbers whose buffers come from the module's block cache.
    void jedeAllokationDerDurchlaeufe_data() {
        QTest::addColumn<QString>("radikand");
        QTest::addColumn<int>("stellen");
        QTest::newRow("2 with 2000 places") << "2" << 2000;
        QTest::newRow("30 digits with 20000 places") << kDreissigZiffern << 20000;
        QTest::newRow("2 with 60000 places") << "2" << 60000;
    }
    void jedeAllokationDerDurchlaeufe() {
        QFETCH(QString, radikand);
        QFETCH(int, stellen);
        bedienung->tippe(fenster().EditR, radikand);
        bedienung->tippe(fenster().EditNK, QString::number(stellen));
        const QStringList erwartet = gmpZeilen(radikand, static_cast<std::uint32_t>(stellen));

        const Speicherfalle::Befund gezaehlt = klickeUnterWache(0);
        QCOMPARE(gezaehlt.uhrLesungen, 2);
        QVERIFY(gezaehlt.allokationen > 0);
        QVERIFY(bedienung->gemeldet.isEmpty());
        QCOMPARE(bedienung->ausgabe(), erwartet);

        // The caches make later runs allocate less than the first: the
        // count goes on until a run gets through without failing.
        for (std::size_t nummer = 1;; ++nummer) {
            const QByteArray wo = "allocation " + QByteArray::number(qulonglong(nummer));
            fenster().LabelSek->setText(kMerkzeichen);
            const Speicherfalle::Befund befund = klickeUnterWache(nummer);
            if (!befund.ausgeloest) {
                QVERIFY2(befund.allokationen < nummer && nummer > 1, wo);
                QVERIFY(bedienung->gemeldet.isEmpty());
                QCOMPARE(bedienung->ausgabe(), erwartet);
                break;
            }
            QVERIFY2(bedienung->gemeldet == QStringList{QStringLiteral("Zu wenig Arbeitsspeicher.")},
                     wo + ": " + bedienung->gemeldet.join(u'|').toUtf8());
            QVERIFY2(fenster().Ausgabe->toPlainText().isEmpty(), wo);
            QVERIFY2(fenster().LabelSek->text() == kMerkzeichen, wo);
            QVERIFY2(!QApplication::overrideCursor(), wo);
            QVERIFY2(!QApplication::activeModalWidget() && fenster().isEnabled(), wo);
            bedienung->gemeldet.clear();

            bedienung->rechne();
            QVERIFY2(bedienung->gemeldet.isEmpty(), wo + ": " + bedienung->gemeldet.join(u'|').toUtf8());
            QVERIFY2(bedienung->ausgabe() == erwartet, wo);
            QVERIFY2(istSekundenText(fenster().LabelSek->text()), wo);
            QVERIFY2(!QApplication::overrideCursor(), wo);
        }
    }
};

QTEST_MAIN(SpeicherTest)
#include "SpeicherTest.moc"

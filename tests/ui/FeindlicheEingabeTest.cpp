// Whatever lands in the two edits through the clipboard: the run either gives
// GMP's lines for it or ends with its message, leaving Ausgabe empty, LabelSek
// as it was and the normal pointer, and the next run works.
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

#include "Faelle.hpp"
#include "Fensterbedienung.hpp"

namespace {

QString keinInteger(const QString& text) {
    return u'\'' + text + QStringLiteral("' ist kein gültiger Integerwert.");
}

}  // namespace

class FeindlicheEingabeTest : public Fensterpruefung {
    Q_OBJECT

private:
    TLabeledEdit* feld(const QString& name) const {
        return name == "EditR" ? fenster().EditR : fenster().EditNK;
    }

    // A good run with the defaults, its label then replaced by the mark that a
    // bad run must leave standing.
    bool guterLaufVorher() {
        bedienung->rechne();
        fenster().LabelSek->setText(kMerkzeichen);
        return bedienung->ausgabe().size() == 4;
    }

    // A run whose lines GMP confirms, with no message and a fresh label.
    void pruefeGutenLauf(const QString& radikand, std::uint32_t stellen) {
        const qsizetype meldungenVorher = bedienung->gemeldet.size();
        fenster().LabelSek->setText(kMerkzeichen);
        bedienung->rechne();
        QCOMPARE(bedienung->gemeldet.size(), meldungenVorher);
        QCOMPARE(bedienung->ausgabe(), gmpZeilen(radikand, stellen));
        QVERIFY2(istSekundenText(fenster().LabelSek->text()), qPrintable(fenster().LabelSek->text()));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A bad run after a good one: its message alone, nothing of either run
    // in Ausgabe, the label and the pointer untouched, the window usable.
    void pruefeSchlechtenLauf(const QString& meldung) {
        bedienung->rechne();
        QCOMPARE(bedienung->gemeldet, QStringList{meldung});
        QCOMPARE(fenster().Ausgabe->toPlainText(), QString());
        QCOMPARE(fenster().LabelSek->text(), kMerkzeichen);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(fenster().isVisible() && fenster().isEnabled() && fenster().Start->isEnabled());
    }

    // The run after a bad one, typed as a person would.
    void pruefeNaechstenLauf() {
        bedienung->tippe(fenster().EditR, kDreissigZiffern);
        bedienung->tippe(fenster().EditNK, QStringLiteral("40"));
        pruefeGutenLauf(kDreissigZiffern, 40);
    }

private slots:
    // The bad inputs every face is tested with (tests/faelle), both edits
    // pasted: QLineEdit keeps every pasted character, line breaks and control
    // characters included. Those longer than the edits take are the command
    // line's and the run's alone.
    void gemeinsameFehleingaben_data() {
        QTest::addColumn<QString>("radikand");
        QTest::addColumn<QString>("stellen");
        QTest::addColumn<QString>("meldung");
        const auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), s.size()); };
        for (const Faelle::Fehleingabe& f : Faelle::kFehleingaben) {
            if (text(f.radikand).size() > 30 || text(f.nachkommastellen).size() > 6) continue;
            QTest::addRow("%s / %s", std::string(f.radikand).c_str(), std::string(f.nachkommastellen).c_str())
                << text(f.radikand) << text(f.nachkommastellen)
                << QString::fromStdString(Faelle::meldung(f) + ".");
        }
    }
    void gemeinsameFehleingaben() {
        QFETCH(QString, radikand);
        QFETCH(QString, stellen);
        QFETCH(QString, meldung);
        QVERIFY(guterLaufVorher());
        bedienung->fuegeEin(fenster().EditR, radikand);
        bedienung->fuegeEin(fenster().EditNK, stellen);
        QCOMPARE(fenster().EditR->text(), radikand);
        QCOMPARE(fenster().EditNK->text(), stellen);
        pruefeSchlechtenLauf(meldung);
        if (!QTest::currentTestFailed()) pruefeNaechstenLauf();
    }

    // What the window adds, pasted into one edit, the other keeping its
    // default ("2" or "23"): only the maximum length (in UTF-16 units) cuts,
    // half an emoji at that limit, NUL, and runs at the limits.
    void eingefuegt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zwischenablage");
        QTest::addColumn<QString>("imFeld");
        QTest::addColumn<QString>("meldung");  // null: a run with `stellen` places
        QTest::addColumn<int>("stellen");

        const auto radikand = [](const char* zeile, const QString& text, const QString& zeichen) {
            QTest::addRow("radicand: %s", zeile) << "EditR" << text << text << keinInteger(zeichen) << 0;
        };
        radikand("NUL", QString::fromUtf16(u"1\u00002", 3), QString(QChar(u'\0')));

        // The 30th unit is the first half of the emoji; QString's UTF-8 text
        // of an unpaired half, and so the message, has "?" in its place.
        const QString neunUndZwanzig = kDreissigZiffern.left(29);
        QTest::newRow("radicand: half an emoji at the length limit")
            << "EditR" << neunUndZwanzig + QStringLiteral("😀") << neunUndZwanzig + QChar(0xD83D)
            << keinInteger("?") << 0;

        QTest::newRow("radicand: 30 zeros")
            << "EditR" << QString(30, u'0') << QString(30, u'0') << QString() << 23;
        QTest::newRow("radicand: 30 nines")
            << "EditR" << QString(30, u'9') << QString(30, u'9') << QString() << 23;
        QTest::newRow("radicand: 40 nines, 30 kept")
            << "EditR" << QString(40, u'9') << QString(30, u'9') << QString() << 23;
        QTest::newRow("radicand: empty") << "EditR"
                                         << ""
                                         << "" << QString() << 23;

        const auto stellen = [](const char* zeile, const QString& text, const QString& meldung, int nk = 0) {
            QTest::addRow("places: %s", zeile) << "EditNK" << text << text << meldung << nk;
        };
        stellen("minus zero", "-0", QString(), 0);
        stellen("plus seven", "+7", QString(), 7);
        stellen("blank, seven", " 7", QString(), 7);
        stellen("zero", "0", QString(), 0);
        stellen("NUL", QString::fromUtf16(u"5\u0000", 2), keinInteger(QString::fromUtf16(u"5\u0000", 2)));
        stellen("999999, the most", "999999", QString(), 999999);
        QTest::newRow("places: 30 zeros, 6 kept")
            << "EditNK" << QString(30, u'0') << "000000" << QString() << 0;
        QTest::newRow("places: 30 nines, 6 kept")
            << "EditNK" << QString(30, u'9') << "999999" << QString() << 999999;
    }
    void eingefuegt() {
        QFETCH(QString, name);
        QFETCH(QString, zwischenablage);
        QFETCH(QString, imFeld);
        QFETCH(QString, meldung);
        QFETCH(int, stellen);

        QVERIFY(guterLaufVorher());

        bedienung->fuegeEin(feld(name), zwischenablage);
        QCOMPARE(feld(name)->text(), imFeld);
        if (meldung.isNull()) {
            pruefeGutenLauf(fenster().EditR->text(), static_cast<std::uint32_t>(stellen));
            if (stellen == 999999 && !QTest::currentTestFailed()) pruefeLangeZeilen();
            return;
        }
        pruefeSchlechtenLauf(meldung);
        if (!QTest::currentTestFailed()) pruefeNaechstenLauf();
    }

    // Bad runs in a row keep the window as it was after the last good one,
    // and each shows its own box.
    void fehlerHintereinander() {
        QVERIFY(guterLaufVorher());
        bedienung->fuegeEin(fenster().EditNK, "");
        for (int i = 0; i < 3; ++i) bedienung->rechne();
        bedienung->fuegeEin(fenster().EditR, QStringLiteral("€"));
        bedienung->rechne();
        const QStringList erwartet = {keinInteger(""), keinInteger(""), keinInteger(""),
                                      keinInteger(QStringLiteral("€"))};
        QCOMPARE(bedienung->gemeldet, erwartet);
        QCOMPARE(fenster().Ausgabe->toPlainText(), QString());
        QCOMPARE(fenster().LabelSek->text(), kMerkzeichen);
        QVERIFY(!QApplication::overrideCursor());
        bedienung->gemeldet.clear();
        pruefeNaechstenLauf();
    }

private:
    // 999,999 places of the root of 2: its known first digits, and lines of
    // one integer digit, the comma and all the places.
    void pruefeLangeZeilen() {
        const QStringList zeilen = bedienung->ausgabe();
        QVERIFY(zeilen.value(1).startsWith(QStringLiteral("1,41421356237309504880168872420969807")));
        QVERIFY(zeilen.value(3).startsWith(QStringLiteral("1,99999999999999999999999999999999999")));
        QCOMPARE(zeilen.value(1).size(), 1 + 1 + 999999);
        QCOMPARE(zeilen.value(3).size(), 1 + 1 + 2 * 999999);
    }
};

QTEST_MAIN(FeindlicheEingabeTest)
#include "FeindlicheEingabeTest.moc"

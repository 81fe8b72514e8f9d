// Whatever lands in the two edits through the clipboard: the run either gives
// GMP's lines for it or ends with its message, leaving Ausgabe empty, LabelSek
// as it was and the normal pointer, and the next run works.
#include <memory>
#include <optional>

#include <QApplication>
#include <QRegularExpression>
#include <QtTest>

#include "Fensterbedienung.hpp"

namespace {

QString keinInteger(const QString& text) { return u'\'' + text + QStringLiteral("' ist kein gültiger Integerwert."); }
const QString kBereich = QStringLiteral("Fehler bei Bereichsprüfung.");

}  // namespace

class FeindlicheEingabeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Fensterbedienung> bedienung;

    TLW& fenster() const { return bedienung->fenster(); }
    TLabeledEdit* feld(const QString& name) const { return name == "EditR" ? fenster().EditR : fenster().EditNK; }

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
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void init() {
        bedienung = std::make_unique<Fensterbedienung>();
        QVERIFY(bedienung->bereit());
    }
    void cleanup() { bedienung.reset(); }

    // Pasted into one edit, the other keeping its default ("2" or "23").
    // QLineEdit keeps every pasted character, line breaks and control
    // characters included; only the maximum length (in UTF-16 units) cuts.
    // A radicand names its rightmost non-digit, the places their whole text.
    void eingefuegt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zwischenablage");
        QTest::addColumn<QString>("imFeld");
        QTest::addColumn<QString>("meldung");  // null: a run with `stellen` places
        QTest::addColumn<int>("stellen");

        const auto radikand = [](const char* zeile, const QString& text, const QString& zeichen) {
            QTest::addRow("Radikand: %s", zeile) << "EditR" << text << text << keinInteger(zeichen) << 0;
        };
        radikand("Buchstaben", "12ab34", "b");
        radikand("Buchstaben und Ziffern im Wechsel", "a1b2c3", "c");
        radikand("Grossbuchstabe am Ende", "123Z", "Z");
        radikand("Leerzeichen innen", "12 34", " ");
        radikand("Leerzeichen vorn", " 1234", " ");
        radikand("Leerzeichen hinten", "1234 ", " ");
        radikand("nur Leerzeichen", "   ", " ");
        radikand("Plus", "+5", "+");
        radikand("Minus", "-5", "-");
        radikand("Punkt", "1.5", ".");
        radikand("Komma", "1,5", ",");
        radikand("Tausenderpunkte", "1.000.000", ".");
        radikand("Exponent", "1e5", "e");
        radikand("Tabulator", "1\t2", "\t");
        radikand("Zeilenumbruch", "12\n34", "\n");
        radikand("CR LF am Ende", "12\r\n", "\n");
        radikand("CR", "1\r2", "\r");
        radikand("Steuerzeichen 01", "1\x01" "2", "\x01");
        radikand("Escape", "\x1b" "12", "\x1b");
        radikand("DEL", "12\x7f", "\x7f");
        radikand("NUL", QString::fromUtf16(u"1\u00002", 3), QString(QChar(u'\0')));
        radikand("geschütztes Leerzeichen", QStringLiteral("1\u00a02"), QStringLiteral("\u00a0"));
        radikand("Umlaut", QStringLiteral("ä1"), QStringLiteral("ä"));
        radikand("hochgestellte Zwei", QStringLiteral("3²"), QStringLiteral("²"));
        radikand("Euro", QStringLiteral("€"), QStringLiteral("€"));
        radikand("Euro zwischen Ziffern", QStringLiteral("1€2"), QStringLiteral("€"));
        radikand("arabisch-indische Ziffer", QStringLiteral("1٣"), QStringLiteral("٣"));
        radikand("Emoji", QStringLiteral("1😀2"), QStringLiteral("😀"));
        radikand("Zeilentrenner", QStringLiteral("1\u20282"), QStringLiteral("\u2028"));

        // The 30th unit is the first half of the emoji; QString's UTF-8 text
        // of an unpaired half, and so the message, has "?" in its place.
        const QString neunUndZwanzig = kDreissigZiffern.left(29);
        QTest::newRow("Radikand: halbes Emoji an der Längengrenze")
            << "EditR" << neunUndZwanzig + QStringLiteral("😀") << neunUndZwanzig + QChar(0xD83D)
            << keinInteger("?") << 0;

        QTest::newRow("Radikand: 30 Nullen") << "EditR" << QString(30, u'0') << QString(30, u'0') << QString() << 23;
        QTest::newRow("Radikand: 30 Neunen") << "EditR" << QString(30, u'9') << QString(30, u'9') << QString() << 23;
        QTest::newRow("Radikand: 40 Neunen, 30 bleiben") << "EditR" << QString(40, u'9') << QString(30, u'9') << QString() << 23;
        QTest::newRow("Radikand: leerer Radikand") << "EditR" << "" << "" << QString() << 23;

        const auto stellen = [](const char* zeile, const QString& text, const QString& meldung, int nk = 0) {
            QTest::addRow("Stellen: %s", zeile) << "EditNK" << text << text << meldung << nk;
        };
        stellen("leer", "", keinInteger(""));
        stellen("nur Leerzeichen", "   ", keinInteger("   "));
        stellen("minus fünf", "-5", kBereich);
        stellen("Leerzeichen, minus drei", "  -3", kBereich);
        stellen("minus null", "-0", QString(), 0);
        stellen("plus sieben", "+7", QString(), 7);
        stellen("Leerzeichen, sieben", " 7", QString(), 7);
        stellen("null", "0", QString(), 0);
        stellen("sieben, Leerzeichen", "7 ", keinInteger("7 "));
        stellen("Tabulator, sieben", "\t7", keinInteger("\t7"));
        stellen("sieben, Zeilenumbruch", "7\n", keinInteger("7\n"));
        stellen("Buchstabe", "1x", keinInteger("1x"));
        stellen("Buchstaben", "abc", keinInteger("abc"));
        stellen("Punkt", "1.5", keinInteger("1.5"));
        stellen("Komma", "1,5", keinInteger("1,5"));
        stellen("zwei Minus", "--5", keinInteger("--5"));
        stellen("plus minus", "+-5", keinInteger("+-5"));
        stellen("Minus, Leerzeichen", "- 5", keinInteger("- 5"));
        stellen("nur Plus", "+", keinInteger("+"));
        stellen("nur Minus", "-", keinInteger("-"));
        stellen("hexadezimal mit Dollar", "$10", keinInteger("$10"));
        stellen("hexadezimal mit 0x", "0x10", keinInteger("0x10"));
        stellen("Steuerzeichen", "\x02" "5", keinInteger("\x02" "5"));
        stellen("NUL", QString::fromUtf16(u"5\u0000", 2), keinInteger(QString::fromUtf16(u"5\u0000", 2)));
        stellen("Euro", QStringLiteral("5€"), keinInteger(QStringLiteral("5€")));
        stellen("Emoji", QStringLiteral("😀"), keinInteger(QStringLiteral("😀")));
        stellen("neunhundertneunundneunzigtausend...", "999999", QString(), 999999);
        QTest::newRow("Stellen: 30 Nullen, 6 bleiben") << "EditNK" << QString(30, u'0') << "000000" << QString() << 0;
        QTest::newRow("Stellen: 30 Neunen, 6 bleiben") << "EditNK" << QString(30, u'9') << "999999" << QString() << 999999;
    }
    void eingefuegt() {
        QFETCH(QString, name);
        QFETCH(QString, zwischenablage);
        QFETCH(QString, imFeld);
        QFETCH(QString, meldung);
        QFETCH(int, stellen);

        bedienung->rechne();
        QCOMPARE(bedienung->ausgabe().size(), 4);
        fenster().LabelSek->setText(kMerkzeichen);

        bedienung->fuegeEin(feld(name), zwischenablage);
        QCOMPARE(feld(name)->text(), imFeld);
        if (meldung.isNull()) {
            pruefeGutenLauf(fenster().EditR->text(), static_cast<std::uint32_t>(stellen));
            if (stellen == 999999 && !QTest::currentTestFailed())
                pruefeLangeZeilen();
            return;
        }
        pruefeSchlechtenLauf(meldung);
        if (!QTest::currentTestFailed())
            pruefeNaechstenLauf();
    }

    // Both edits wrong: the radicand is read first, its message alone shows.
    void beideFalsch() {
        bedienung->rechne();
        fenster().LabelSek->setText(kMerkzeichen);
        bedienung->fuegeEin(fenster().EditR, "1x");
        bedienung->fuegeEin(fenster().EditNK, "-5");
        pruefeSchlechtenLauf(keinInteger("x"));
        if (!QTest::currentTestFailed())
            pruefeNaechstenLauf();
    }

    // Bad runs in a row keep the window as it was after the last good one,
    // and each shows its own box.
    void fehlerHintereinander() {
        bedienung->rechne();
        fenster().LabelSek->setText(kMerkzeichen);
        bedienung->fuegeEin(fenster().EditNK, "");
        for (int i = 0; i < 3; ++i)
            bedienung->rechne();
        bedienung->fuegeEin(fenster().EditR, QStringLiteral("€"));
        bedienung->rechne();
        const QStringList erwartet = {keinInteger(""), keinInteger(""), keinInteger(""), keinInteger(QStringLiteral("€"))};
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

// The output box driven as a person would: keys, mouse, context menu and clipboard, on short
// lines and on lines of millions of digits.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTestEventList>

#include "Ausgabefeld.hpp"
#include "Millionenzeilen.hpp"

namespace {

const QStringList vierZeilen = {"Wurzel=", "1,41421356237309504880168",
                                "Kontrolle=", "1,9999999999999999999999753242086479808039708224"};

QString zwischenablage() { return QGuiApplication::clipboard()->text(); }

QAction* eintrag(QMenu& menue, const char* name) {
    auto* a = menue.findChild<QAction*>(QString::fromLatin1(name));
    if (!a) qFatal("Kein Eintrag %s im Kontextmenü", name);
    return a;
}

}  // namespace

class TestAusgabefeld : public QObject {
    Q_OBJECT

private:
    Ausgabefeld* feld = nullptr;

    void fuelle(const QStringList& zeilen) {
        feld->clear();
        for (const QString& z : zeilen) feld->appendPlainText(z);
    }
    int zeilenhoehe() const { return static_cast<int>(std::ceil(QFontMetricsF(feld->font()).height())); }
    // A point on line `zeile` (the box's top line being 0), `x` pixels right of the text's start.
    QPoint punkt(int zeile, int x) const { return {4 + x, 4 + zeile * zeilenhoehe() + zeilenhoehe() / 2}; }
    void ziehe(QPoint von, QPoint bis, Qt::KeyboardModifiers tasten = {}) {
        QTest::mousePress(feld->viewport(), Qt::LeftButton, tasten, von);
        QTest::mouseMove(feld->viewport(), (von + bis) / 2);
        QTest::mouseMove(feld->viewport(), bis);
        QTest::mouseRelease(feld->viewport(), Qt::LeftButton, tasten, bis);
    }
    QString kopiert() {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(feld, Qt::Key_C, Qt::ControlModifier);
        return zwischenablage();
    }
    qreal breite(const QString& text) const { return QFontMetricsF(feld->font()).horizontalAdvance(text); }

private slots:
    void initTestCase() {
        feld = new Ausgabefeld;
        QFont schrift(QStringLiteral("Liberation Sans"));
        schrift.setPixelSize(13);
        schrift.setBold(true);
        feld->setFont(schrift);
        feld->resize(513, 129);
        feld->show();
        QVERIFY(QTest::qWaitForWindowExposed(feld));
        feld->setFocus();
    }
    void cleanupTestCase() { delete feld; }
    void init() { feld->clear(); }

    void tippen_data() {
        QTest::addColumn<QStringList>("vorher");
        QTest::addColumn<QTestEventList>("tasten");
        QTest::addColumn<QString>("nachher");
        const auto tasten =
            [](std::initializer_list<std::variant<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>>>
                   folge) {
                QTestEventList liste;
                for (const auto& t : folge) {
                    if (const auto* text = std::get_if<QString>(&t))
                        liste.addKeyClicks(*text);
                    else
                        liste.addKeyClick(std::get<1>(t).first, std::get<1>(t).second);
                }
                return liste;
            };
        const auto k = [](Qt::Key key, Qt::KeyboardModifiers m = {}) { return std::pair{key, m}; };
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        const Qt::KeyboardModifiers strg = Qt::ControlModifier;

        QTest::newRow("typed text") << QStringList{} << tasten({"Wurzel=1,4"}) << "Wurzel=1,4";
        QTest::newRow("typing follows appended lines")
            << vierZeilen.first(2) << tasten({"2"}) << "Wurzel=\n1,414213562373095048801682";
        QTest::newRow("backspace") << QStringList{}
                                   << tasten({"abcd", k(Qt::Key_Backspace), k(Qt::Key_Backspace)}) << "ab";
        QTest::newRow("delete") << QStringList{} << tasten({"abcd", k(Qt::Key_Home), k(Qt::Key_Delete)})
                                << "bcd";
        QTest::newRow("enter splits the line")
            << QStringList{} << tasten({"abcd", k(Qt::Key_Left), k(Qt::Key_Left), k(Qt::Key_Return)})
            << "ab\ncd";
        QTest::newRow("backspace joins lines")
            << QStringList{"ab", "cd"} << tasten({k(Qt::Key_Home), k(Qt::Key_Backspace)}) << "abcd";
        QTest::newRow("delete at the end joins lines")
            << QStringList{"ab", "cd"} << tasten({k(Qt::Key_Up), k(Qt::Key_End), k(Qt::Key_Delete)})
            << "abcd";
        QTest::newRow("home and end")
            << QStringList{} << tasten({"bc", k(Qt::Key_Home), "a", k(Qt::Key_End), "d"}) << "abcd";
        QTest::newRow("left and right")
            << QStringList{} << tasten({"ac", k(Qt::Key_Left), "b", k(Qt::Key_Right), "d"}) << "abcd";
        QTest::newRow("left and right across lines")
            << QStringList{"ab", "cd"}
            << tasten({k(Qt::Key_Home), k(Qt::Key_Left), "1", k(Qt::Key_Right), "2"}) << "ab1\n2cd";
        QTest::newRow("up and down keep the column")
            << QStringList{"111111", "2", "333333"}
            << tasten({k(Qt::Key_Up), k(Qt::Key_Up), "!", k(Qt::Key_Down), k(Qt::Key_Down), "?"})
            << "111111!\n2\n333333?";
        QTest::newRow("ends of the text")
            << QStringList{"ab", "cd"} << tasten({k(Qt::Key_Home, strg), "<", k(Qt::Key_End, strg), ">"})
            << "<ab\ncd>";
        QTest::newRow("no movement past the start")
            << QStringList{} << tasten({k(Qt::Key_Left), k(Qt::Key_Up), k(Qt::Key_Backspace), "a"}) << "a";
        QTest::newRow("shift+left selects, typing replaces")
            << QStringList{}
            << tasten({"abcdef", k(Qt::Key_Left, shift), k(Qt::Key_Left, shift), k(Qt::Key_Left, shift), "X"})
            << "abcX";
        QTest::newRow("shift+up selects across lines")
            << QStringList{"abc", "def"} << tasten({k(Qt::Key_Up, shift), "Z"}) << "abcZ";
        QTest::newRow("shift+home, delete")
            << QStringList{"abc", "def"} << tasten({k(Qt::Key_Home, shift), k(Qt::Key_Delete)}) << "abc\n";
        QTest::newRow("ctrl+left by words") << QStringList{}
                                            << tasten({"eins zwei", k(Qt::Key_Left, strg), "X",
                                                       k(Qt::Key_Left, strg), k(Qt::Key_Left, strg), "Y"})
                                            << "Yeins Xzwei";
        QTest::newRow("ctrl+backspace deletes a word")
            << QStringList{} << tasten({"eins zwei", k(Qt::Key_Backspace, strg)}) << "eins ";
        QTest::newRow("ctrl+a, typing replaces all")
            << vierZeilen << tasten({k(Qt::Key_A, strg), "x"}) << "x";
        QTest::newRow("control characters are dropped")
            << QStringList{} << tasten({"a", k(Qt::Key_B, strg), k(Qt::Key_Escape), "b"}) << "ab";
        QTest::newRow("undo takes back typing as one edit")
            << QStringList{"ab"} << tasten({"cde", k(Qt::Key_Z, strg)}) << "ab";
        QTest::newRow("undo step by step, redo")
            << QStringList{}
            << tasten({"abc", k(Qt::Key_Backspace), k(Qt::Key_Return), k(Qt::Key_Z, strg), k(Qt::Key_Z, strg),
                       k(Qt::Key_Z, strg), k(Qt::Key_Z, strg | shift), k(Qt::Key_Z, strg | shift)})
            << "ab";
        QTest::newRow("an edit after undo ends redo")
            << QStringList{}
            << tasten({"abc", k(Qt::Key_Backspace), k(Qt::Key_Z, strg), "|", k(Qt::Key_Z, strg | shift)})
            << "abc|";
        QTest::newRow("undo restores a deleted selection")
            << QStringList{"eins zwei"}
            << tasten({k(Qt::Key_Left, strg | shift), k(Qt::Key_Delete), "drei", k(Qt::Key_Z, strg),
                       k(Qt::Key_Z, strg)})
            << "eins zwei";
        QTest::newRow("undo leaves appended lines")
            << vierZeilen.first(1) << tasten({"x", k(Qt::Key_Z, strg), k(Qt::Key_Z, strg)}) << "Wurzel=";
        QTest::newRow("ctrl+x, ctrl+v") << QStringList{}
                                        << tasten({"abc", k(Qt::Key_Home, shift), k(Qt::Key_X, strg), "1",
                                                   k(Qt::Key_V, strg), k(Qt::Key_V, strg)})
                                        << "1abcabc";
    }
    void tippen() {
        QFETCH(QStringList, vorher);
        QFETCH(QTestEventList, tasten);
        QFETCH(QString, nachher);
        fuelle(vorher);
        tasten.simulate(feld);
        QCOMPARE(feld->toPlainText(), nachher);
    }

    // A surrogate pair is one character for the caret and for deleting.
    void surrogatpaarIstEinZeichen() {
        QGuiApplication::clipboard()->setText(QStringLiteral("a\U0001F600b"));
        feld->paste();
        QTest::keyClick(feld, Qt::Key_Left);
        QTest::keyClick(feld, Qt::Key_Left);
        QTest::keyClick(feld, Qt::Key_Backspace);
        QCOMPARE(feld->toPlainText(), QStringLiteral("\U0001F600b"));
        QTest::keyClick(feld, Qt::Key_Delete);
        QCOMPARE(feld->toPlainText(), QStringLiteral("b"));
    }

    void anhaengenUndLeeren_data() {
        QTest::addColumn<QStringList>("angehaengt");
        QTest::addColumn<QStringList>("zeilen");
        QTest::newRow("the first line fills the empty box")
            << QStringList{"Wurzel="} << QStringList{"Wurzel="};
        QTest::newRow("four lines") << vierZeilen << vierZeilen;
        QTest::newRow("line breaks inside")
            << QStringList{"a\nb", "c\r\nd", "e\rf", QStringLiteral("g\u2028h"), QStringLiteral("i\u2029j"), QStringLiteral("k\u202Al\u2027m")}
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", QStringLiteral("k\u202Al\u2027m")};
        QTest::newRow("an empty first line leaves the box empty") << QStringList{"", "a"} << QStringList{"a"};
        QTest::newRow("empty lines later count")
            << QStringList{"a", "", "b", ""} << QStringList{"a", "", "b", ""};
    }
    void anhaengenUndLeeren() {
        QFETCH(QStringList, angehaengt);
        QFETCH(QStringList, zeilen);
        fuelle(angehaengt);
        QCOMPARE(feld->lineCount(), zeilen.size());
        for (int i = 0; i < zeilen.size(); ++i) QCOMPARE(feld->line(i), zeilen[i]);
        QCOMPARE(feld->toPlainText(), zeilen.join(u'\n'));

        feld->selectAll();
        feld->clear();
        QCOMPARE(feld->lineCount(), 1);
        QCOMPARE(feld->toPlainText(), QString());
        QTest::keyClicks(feld, "neu");
        QCOMPARE(feld->toPlainText(), QStringLiteral("neu"));
    }

    void allesKopieren_data() {
        QTest::addColumn<QStringList>("zeilen");
        QTest::newRow("four lines") << vierZeilen;
        QTest::newRow("millions of digits") << Faelle::millionenZeilen();
    }
    // Ctrl+A, Ctrl+C and the menu's Select All, Copy give the lines joined by "\n", exactly.
    void allesKopieren() {
        QFETCH(QStringList, zeilen);
        fuelle(zeilen);
        const QString alles = zeilen.join(u'\n');
        QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(kopiert() == alles);

        QTest::keyClick(feld, Qt::Key_Home, Qt::ControlModifier);
        QGuiApplication::clipboard()->clear();
        std::unique_ptr<QMenu> vorAuswahl(feld->createStandardContextMenu());
        eintrag(*vorAuswahl, "select-all")->trigger();
        std::unique_ptr<QMenu> nachAuswahl(feld->createStandardContextMenu());
        eintrag(*nachAuswahl, "edit-copy")->trigger();
        QVERIFY(zwischenablage() == alles);
        QCOMPARE(feld->toPlainText().size(), alles.size());
    }

    // Which entries the menu offers follows the selection and the clipboard; each does its job.
    void kontextmenue() {
        fuelle({"eins zwei"});
        QGuiApplication::clipboard()->clear();
        {
            std::unique_ptr<QMenu> menue(feld->createStandardContextMenu());
            for (const char* name :
                 {"edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste", "edit-delete"})
                QVERIFY2(!eintrag(*menue, name)->isEnabled(), name);
            QVERIFY(eintrag(*menue, "select-all")->isEnabled());
        }
        QTest::keyClick(feld, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        {
            std::unique_ptr<QMenu> menue(feld->createStandardContextMenu());
            eintrag(*menue, "edit-cut")->trigger();
        }
        QCOMPARE(zwischenablage(), QStringLiteral("zwei"));
        QCOMPARE(feld->toPlainText(), QStringLiteral("eins "));
        QTest::keyClick(feld, Qt::Key_Home);
        {
            std::unique_ptr<QMenu> menue(feld->createStandardContextMenu());
            QVERIFY(eintrag(*menue, "edit-paste")->isEnabled());
            eintrag(*menue, "edit-paste")->trigger();
        }
        QCOMPARE(feld->toPlainText(), QStringLiteral("zweieins "));
        QTest::keyClick(feld, Qt::Key_End, Qt::ShiftModifier);
        {
            std::unique_ptr<QMenu> menue(feld->createStandardContextMenu());
            eintrag(*menue, "edit-delete")->trigger();
        }
        QCOMPARE(feld->toPlainText(), QStringLiteral("zwei"));
        {
            std::unique_ptr<QMenu> menue(feld->createStandardContextMenu());
            QVERIFY(!eintrag(*menue, "edit-redo")->isEnabled());
            eintrag(*menue, "edit-undo")->trigger();
        }
        QCOMPARE(feld->toPlainText(), QStringLiteral("zweieins "));
        {
            std::unique_ptr<QMenu> menue(feld->createStandardContextMenu());
            eintrag(*menue, "edit-redo")->trigger();
        }
        QCOMPARE(feld->toPlainText(), QStringLiteral("zwei"));
    }

    // A click puts the caret at the nearest character boundary; a double click takes a word.
    void klickenUndDoppelklicken() {
        fuelle({"abcdef", "eins zwei drei"});
        QTest::mouseClick(feld->viewport(), Qt::LeftButton, {}, punkt(0, qRound(breite("abc"))));
        QTest::keyClicks(feld, "X");
        QCOMPARE(feld->line(0), QStringLiteral("abcXdef"));
        QTest::mouseDClick(feld->viewport(), Qt::LeftButton, {}, punkt(1, qRound(breite("eins zw"))));
        QCOMPARE(kopiert(), QStringLiteral("zwei"));
    }

    // Dragging over the start of a line of a million digits selects what the mouse went over;
    // Shift+End takes the rest of the line, and the view follows to its end.
    void auswahlUeberLangeZeile() {
        const QStringList zeilen = Faelle::millionenZeilen();
        const QString& lang = zeilen[1];
        fuelle(zeilen);
        ziehe(punkt(1, 0), punkt(1, 300));
        const QString stueck = kopiert();
        QVERIFY(lang.startsWith(stueck));
        QVERIFY2(qAbs(breite(stueck) - 300) <= breite("0") / 2, qPrintable(stueck));

        QTest::keyClick(feld, Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(kopiert() == lang);
        QCOMPARE(feld->sichtbarerBereich(1).bis, lang.size());

        QTest::keyClick(feld, Qt::Key_Home);
        for (int i = 0; i < 5; ++i) QTest::keyClick(feld, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(kopiert(), lang.first(5));
    }

    // In the middle of the long line, a drag copies the slice under the mouse, and Shift+click
    // extends the selection from where it started.
    void auswahlMittenInLangerZeile() {
        const QStringList zeilen = Faelle::millionenZeilen();
        const QString& lang = zeilen[1];
        fuelle(zeilen);
        feld->horizontalScrollBar()->setValue(feld->horizontalScrollBar()->maximum() / 4);
        const Ausgabefeld::Spalten sichtbar = feld->sichtbarerBereich(1);
        QVERIFY(sichtbar.von > 400'000 && sichtbar.bis < 600'000);

        ziehe(punkt(1, 100), punkt(1, 400));
        const QString stueck = kopiert();
        QVERIFY2(qAbs(breite(stueck) - 300) <= breite("0"), qPrintable(stueck));
        qsizetype anfang = -1;
        for (qsizetype s = sichtbar.von; s < sichtbar.bis && anfang < 0; ++s)
            if (QStringView(lang).sliced(s, stueck.size()) == stueck) anfang = s;
        QVERIFY2(anfang >= 0, "the copied slice is no visible part of the line");

        QTest::mouseClick(feld->viewport(), Qt::LeftButton, Qt::ShiftModifier, punkt(1, 450));
        const QString laenger = kopiert();
        QVERIFY(laenger.startsWith(stueck) && laenger.size() > stueck.size());
        QVERIFY(QStringView(lang).sliced(anfang, laenger.size()) == laenger);
    }

    // Scrolling to the end shows the last digits, at the right edge where they are painted.
    void rollenBisZumEnde() {
        const QStringList zeilen = Faelle::millionenZeilen();
        fuelle(zeilen);
        const qsizetype laenge = zeilen[3].size();
        QCOMPARE(feld->sichtbarerBereich(3).von, 0);
        QVERIFY(feld->sichtbarerBereich(3).bis < 100);

        QScrollBar* h = feld->horizontalScrollBar();
        h->setValue(h->maximum());
        const Ausgabefeld::Spalten amEnde = feld->sichtbarerBereich(3);
        QCOMPARE(amEnde.bis, laenge);
        QVERIFY(amEnde.von > laenge - 100);
        QCOMPARE(feld->sichtbarerBereich(1), (Ausgabefeld::Spalten{zeilen[1].size(), zeilen[1].size()}));

        // The last digit is drawn just left of the gap before the right edge.
        const QImage bild = feld->viewport()->grab().toImage();
        const int oben = 4 + 3 * zeilenhoehe();
        int rechtesterStrich = -1;
        for (int x = 0; x < bild.width(); ++x)
            for (int y = oben; y < oben + zeilenhoehe(); ++y)
                if (qGray(bild.pixel(x, y)) < 128) rechtesterStrich = x;
        QVERIFY2(rechtesterStrich > bild.width() - 4 - 1 - breite("0") && rechtesterStrich < bild.width() - 4,
                 qPrintable(QString::number(rechtesterStrich)));

        QTest::keyClick(feld, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(h->value(), 0);
        QTest::keyClick(feld, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(feld->sichtbarerBereich(3).bis, laenge);
    }
};

QTEST_MAIN(TestAusgabefeld)
#include "AusgabefeldTest.moc"

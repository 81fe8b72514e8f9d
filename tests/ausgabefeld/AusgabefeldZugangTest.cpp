// The output box as a screen reader reads it: its accessibility interface, queried directly.
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "Ausgabefeld.hpp"
#include "Millionenzeilen.hpp"

namespace {

using Grenze = QAccessible::TextBoundaryType;

// Qt's own reading of a text by characters and lines (QAccessibleTextInterface's default
// textAtOffset, textBeforeOffset and textAfterOffset, which search the whole text): the oracle.
class QtsRegel : public QAccessibleTextInterface {
public:
    explicit QtsRegel(QString text) : text_(std::move(text)) {}
    QString text(int von, int bis) const override { return text_.mid(von, bis - von); }
    int characterCount() const override { return static_cast<int>(text_.size()); }
    void selection(int, int*, int*) const override {}
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int*, int*) const override { return {}; }

private:
    QString text_;
};

// What one of the three queries answers: the text and its two offsets.
struct Antwort {
    QString text;
    int von;
    int bis;

    bool operator==(const Antwort&) const = default;
};

enum class Frage { Bei, Davor, Danach };

Antwort frage(const QAccessibleTextInterface& t, Frage f, int versatz, Grenze g) {
    Antwort a{{}, -2, -2};
    switch (f) {
        case Frage::Bei: a.text = t.textAtOffset(versatz, g, &a.von, &a.bis); break;
        case Frage::Davor: a.text = t.textBeforeOffset(versatz, g, &a.von, &a.bis); break;
        case Frage::Danach: a.text = t.textAfterOffset(versatz, g, &a.von, &a.bis); break;
    }
    return a;
}

QByteArray alsText(const Antwort& a) {
    return QByteArray::number(a.von) + ".." + QByteArray::number(a.bis) + " '" + a.text.toUtf8() + "'";
}

// The box's text as a screen reader keeps it, from the events alone.
QString gehoert;
int gehoerterCaret = -1;
bool auswahlGemeldet = false;

void hoere(QAccessibleEvent* e) {
    switch (e->type()) {
        case QAccessible::TextInserted: {
            const auto* t = static_cast<QAccessibleTextInsertEvent*>(e);
            gehoert.insert(t->changePosition(), t->textInserted());
            gehoerterCaret = t->cursorPosition();
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* t = static_cast<QAccessibleTextRemoveEvent*>(e);
            QCOMPARE(gehoert.mid(t->changePosition(), t->textRemoved().size()), t->textRemoved());
            gehoert.remove(t->changePosition(), t->textRemoved().size());
            gehoerterCaret = t->cursorPosition();
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* t = static_cast<QAccessibleTextUpdateEvent*>(e);
            QCOMPARE(gehoert.mid(t->changePosition(), t->textRemoved().size()), t->textRemoved());
            gehoert.replace(t->changePosition(), t->textRemoved().size(), t->textInserted());
            gehoerterCaret = t->cursorPosition();
            break;
        }
        case QAccessible::TextCaretMoved:
            gehoerterCaret = static_cast<QAccessibleTextCursorEvent*>(e)->cursorPosition();
            break;
        case QAccessible::TextSelectionChanged: auswahlGemeldet = true; break;
        default: break;
    }
}

}  // namespace

class TestAusgabefeldZugang : public QObject {
    Q_OBJECT

private:
    Ausgabefeld* feld = nullptr;

    void fuelle(const QStringList& zeilen) {
        feld->clear();
        for (const QString& z : zeilen) feld->appendPlainText(z);
    }
    QAccessibleInterface* zugang() const { return QAccessible::queryAccessibleInterface(feld); }
    QAccessibleTextInterface* text() const { return zugang()->textInterface(); }

private slots:
    void initTestCase() {
        feld = new Ausgabefeld;
        QFont schrift(QStringLiteral("Liberation Sans"));
        schrift.setPixelSize(13);
        schrift.setBold(true);
        feld->setFont(schrift);
        feld->setAccessibleName(QStringLiteral("Ausgabe"));
        feld->resize(513, 129);
        feld->show();
        QVERIFY(QTest::qWaitForWindowExposed(feld));
        feld->setFocus();
    }
    void cleanupTestCase() { delete feld; }
    void init() { fuelle({}); }
    void cleanup() { QAccessible::installUpdateHandler(nullptr); }

    void rolleUndName() {
        QAccessibleInterface* z = zugang();
        QVERIFY(z && z->isValid());
        QCOMPARE(z->role(), QAccessible::EditableText);
        QCOMPARE(z->text(QAccessible::Name), QStringLiteral("Ausgabe"));
        QVERIFY(z->state().editable && z->state().multiLine && z->state().selectableText);
        QVERIFY(z->state().focused);
        QVERIFY(text());
    }

    // Characters and lines, at, before and after every offset and just beyond both ends,
    // as Qt reads the whole text: line edges, empty lines first, last and alone, an empty box,
    // a letter with a combining mark and a surrogate pair.
    void wieQtsRegel_data() {
        QTest::addColumn<QStringList>("zeilen");
        QTest::newRow("empty box") << QStringList{};
        QTest::newRow("one character") << QStringList{"7"};
        QTest::newRow("the four lines of a run")
            << QStringList{"Wurzel=", "1,41421356237", "Kontrolle=", "1,9999999999993"};
        QTest::newRow("empty lines first, between and last") << QStringList{"", "ab", "", "c", ""};
        QTest::newRow("two empty lines") << QStringList{"", ""};
        QTest::newRow("combining mark and surrogate pair")
            << QStringList{QStringLiteral("e\u0301x"), QStringLiteral("\U0001D538y\U0001D538")};
    }
    void wieQtsRegel() {
        QFETCH(QStringList, zeilen);
        fuelle(zeilen);
        const QtsRegel qt(feld->toPlainText());
        QCOMPARE(text()->characterCount(), qt.characterCount());
        for (const Grenze g :
             {QAccessible::CharBoundary, QAccessible::LineBoundary, QAccessible::ParagraphBoundary})
            for (const Frage f : {Frage::Bei, Frage::Davor, Frage::Danach})
                for (int v = -1; v <= qt.characterCount() + 1; ++v) {
                    Antwort erwartet = frage(qt, f, v, g);
                    // Where Qt finds nothing before a character's start it leaves one offset at -1.
                    if (erwartet.von == -1 || erwartet.bis == -1) erwartet = {{}, -1, -1};
                    const Antwort bekommen = frage(*text(), f, v, g);
                    if (bekommen != erwartet)
                        QFAIL(QByteArray("boundary " + QByteArray::number(g) + ", query " +
                                         QByteArray::number(static_cast<int>(f)) + ", offset " +
                                         QByteArray::number(v) + ": " + alsText(bekommen) + " instead of " +
                                         alsText(erwartet)));
                }
    }

    // A word is what a double click selects: a run of letters and digits, of blanks or of other
    // signs; a line break is one of its own; nothing at the end.
    void woerter_data() {
        QTest::addColumn<int>("frage");
        QTest::addColumn<int>("versatz");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("von");
        const auto b = static_cast<int>(Frage::Bei);
        const auto v = static_cast<int>(Frage::Davor);
        const auto n = static_cast<int>(Frage::Danach);
        // "Wurzel=\n1,41 42\nx": offsets 0 W, 6 =, 7 \n, 8 1, 9 ",", 10 4, 12 blank, 15 \n, 16 x.
        QTest::newRow("at the first letter") << b << 0 << "Wurzel" << 0;
        QTest::newRow("inside a word") << b << 3 << "Wurzel" << 0;
        QTest::newRow("at the sign") << b << 6 << "=" << 6;
        QTest::newRow("at the line break") << b << 7 << "\n" << 7;
        QTest::newRow("digits around a comma") << b << 9 << "," << 9;
        QTest::newRow("at the blank") << b << 12 << " " << 12;
        QTest::newRow("at the end") << b << 17 << "" << -1;
        QTest::newRow("before the first word") << v << 0 << "" << -1;
        QTest::newRow("before, inside the first word") << v << 3 << "" << -1;
        QTest::newRow("before the line break") << v << 7 << "=" << 6;
        QTest::newRow("before the first word of a line") << v << 8 << "\n" << 7;
        QTest::newRow("before, inside a word") << v << 11 << "," << 9;
        QTest::newRow("before the end") << v << 17 << "x" << 16;
        QTest::newRow("after the first word") << n << 2 << "=" << 6;
        QTest::newRow("after the sign") << n << 6 << "\n" << 7;
        QTest::newRow("after the line break") << n << 7 << "1" << 8;
        QTest::newRow("after the last word") << n << 16 << "" << -1;
        QTest::newRow("past the end") << n << 18 << "" << -1;
    }
    void woerter() {
        QFETCH(int, frage);
        QFETCH(int, versatz);
        QFETCH(QString, text);
        QFETCH(int, von);
        fuelle({"Wurzel=", "1,41 42", "x"});
        const Antwort a =
            ::frage(*this->text(), static_cast<Frage>(frage), versatz, QAccessible::WordBoundary);
        QCOMPARE(a.text, text);
        QCOMPARE(a.von, von);
        QCOMPARE(a.bis, von < 0 ? -1 : von + static_cast<int>(text.size()));
    }

    // On the lines of a million places every query answers from the line it asks for.
    void millionStellen() {
        const QStringList zeilen = Faelle::millionenZeilen();
        fuelle(zeilen);
        QAccessibleTextInterface* t = text();
        const int zweite = 8;
        const int vierte = zweite + 1'000'003 + 11;
        QCOMPARE(t->characterCount(), vierte + 2'000'002);
        int von = 0;
        int bis = 0;
        QCOMPARE(t->textAtOffset(vierte + 1'500'000, QAccessible::LineBoundary, &von, &bis), zeilen[3]);
        QCOMPARE(std::pair(von, bis), std::pair(vierte, vierte + 2'000'002));
        QCOMPARE(t->textBeforeOffset(vierte + 5, QAccessible::LineBoundary, &von, &bis), "Kontrolle=\n");
        QCOMPARE(t->textAfterOffset(zweite - 1, QAccessible::LineBoundary, &von, &bis), zeilen[1] + u'\n');
        QCOMPARE(t->textAtOffset(zweite + 700'000, QAccessible::CharBoundary, &von, &bis),
                 zeilen[1].mid(700'000, 1));
        QCOMPARE(von, zweite + 700'000);
        QCOMPARE(t->textAtOffset(vierte + 3, QAccessible::WordBoundary, &von, &bis), zeilen[3].mid(2));
        QCOMPARE(t->text(zweite + 1'000'000, zweite + 1'000'005), zeilen[1].right(2) + "\nKo");
        QCOMPARE(t->textAtOffset(5, QAccessible::NoBoundary, &von, &bis), zeilen.join(u'\n'));
        QCOMPARE(std::pair(von, bis), std::pair(0, t->characterCount()));
    }

    // The caret and the selection, set by the user and read by the screen reader, and set by it.
    void caretUndAuswahl() {
        fuelle({"Wurzel=", "1,41"});
        QAccessibleTextInterface* t = text();
        QCOMPARE(t->cursorPosition(), 12);
        QCOMPARE(t->selectionCount(), 0);
        QTest::keyClick(feld, Qt::Key_Home);
        QTest::keyClick(feld, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(feld, Qt::Key_Right, Qt::ShiftModifier);
        int von = -1;
        int bis = -1;
        QCOMPARE(t->cursorPosition(), 10);
        QCOMPARE(t->selectionCount(), 1);
        t->selection(0, &von, &bis);
        QCOMPARE(std::pair(von, bis), std::pair(8, 10));

        // From the end back to the second letter: the caret before the anchor.
        t->setSelection(0, 99, 1);
        QCOMPARE(t->cursorPosition(), 1);
        t->selection(0, &von, &bis);
        QCOMPARE(std::pair(von, bis), std::pair(1, 12));
        QTest::keyClick(feld, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "urzel=\n1,41");

        t->removeSelection(0);
        QCOMPARE(t->selectionCount(), 0);
        QCOMPARE(t->cursorPosition(), 1);
        t->setCursorPosition(8);
        QTest::keyClicks(feld, "9");
        QCOMPARE(feld->line(1), "91,41");
        t->setCursorPosition(-5);
        QCOMPARE(t->cursorPosition(), 0);
    }

    // Where the box draws a character and which character lies under a point, both ways.
    void geometrie() {
        fuelle({"Wurzel=", "1,41", "", "x"});
        QAccessibleTextInterface* t = text();
        const QRect box(feld->viewport()->mapToGlobal(QPoint()), feld->viewport()->size());
        QRect vorher;
        for (int v = 0; v < t->characterCount(); ++v) {
            const QRect r = t->characterRect(v);
            QVERIFY2(!r.isEmpty() && box.contains(r.center()), qPrintable(QString::number(v)));
            if (t->text(v, v + 1) != "\n") QCOMPARE(t->offsetAtPoint(r.center()), v);
            if (v == 8) QVERIFY(r.top() > vorher.top() && r.left() < vorher.left());
            vorher = r;
        }
        QVERIFY(t->characterRect(t->characterCount()).isEmpty());
        QCOMPARE(t->offsetAtPoint(box.topRight() + QPoint(-5, 10)), -1);    // beside the first line
        QCOMPARE(t->offsetAtPoint(box.bottomLeft() + QPoint(10, -3)), -1);  // below the last one
        QCOMPARE(t->offsetAtPoint(box.topLeft() - QPoint(1, 1)), -1);

        // The box scrolls to show the text a screen reader points at.
        fuelle({"Wurzel=", "1," + Faelle::zufallsziffern(10'000, 3)});
        t->scrollToSubstring(5'000, 5'010);
        QVERIFY(box.contains(t->characterRect(5'000).center()));
    }

    // A screen reader that keeps the text from the events alone has the box's text, caret and
    // selection: after a run's lines replace others, after typing, deleting, undoing and pasting.
    void ereignisse() {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP(
                "Qt sends the events only on a platform with a screen reader's bridge: "
                "ausgabefeld.AusgabefeldZugangEreignisse runs this on the accessibility bus");
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10'000);
        fuelle({"alt", "text"});
        QAccessible::installUpdateHandler(hoere);
        gehoert = "alt\ntext";
        const auto stimmt = [&] {
            QCOMPARE(gehoert, feld->toPlainText());
            QCOMPARE(gehoerterCaret, text()->cursorPosition());
        };
        fuelle({"Wurzel=", "1,41", "Kontrolle=", "1,9881"});
        stimmt();
        QTest::keyClick(feld, Qt::Key_Home);
        QTest::keyClicks(feld, "ab");
        stimmt();
        QTest::keyClick(feld, Qt::Key_Up);
        QTest::keyClick(feld, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(feld, Qt::Key_Right, Qt::ShiftModifier);
        auswahlGemeldet = false;
        QTest::keyClick(feld, Qt::Key_Backspace);
        QVERIFY(auswahlGemeldet);
        stimmt();
        QTest::keyClick(feld, Qt::Key_Z, Qt::ControlModifier);
        stimmt();
        QGuiApplication::clipboard()->setText("x\r\ny");
        QTest::keyClick(feld, Qt::Key_V, Qt::ControlModifier);
        stimmt();
        feld->clear();
        stimmt();
        QCOMPARE(gehoert, "");
    }
};

QTEST_MAIN(TestAusgabefeldZugang)
#include "AusgabefeldZugangTest.moc"

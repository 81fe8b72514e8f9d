// The window driven as a person drives it: keys typed into the edits, text
// pasted from the clipboard, a click on "Rechne", and what the window then
// shows. The error box's text is caught at the error layer.
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QtTest>

#include "Faelle.hpp"
#include "Fensterbedienung.hpp"
#include "Parallel.hpp"
#include "Programmstart.hpp"
#include "TLW.hpp"
#include "Umgebung.hpp"

// Drives the window with simulated keys, clicks, focus events and clipboard contents, then reads
// the result back from the widgets. Qt Test calls the private slots; a slot whose name ends in
// _data fills a table, and the slot of the same name without that ending runs once per row and
// fetches its columns with QFETCH. Tests reach the window through fenster() and the typing,
// pasting and running helpers through bedienung. Many of them count on the state that startzustand
// checks: "2" selected in EditR, "23" in EditNK, an empty Ausgabe. Clipboard and default locale
// belong to the whole process, so a test sets or clears them itself before it relies on them.
class FensterTest : public Fensterpruefung {
    Q_OBJECT

private:
    // Set once in initTestCase; kontextmenue skips its rows while this is false, for the menu
    // words it expects would not appear.
    bool qtDeutsch = false;  // whether Qt's German texts were found

    // Turns the name in a data row into the edit. Whatever is not exactly "EditR" gives EditNK, so
    // the rows have to use these two names as they are spelled here.
    TLabeledEdit* feld(const QString& name) const {
        return name == "EditR" ? fenster().EditR : fenster().EditNK;
    }

    // A run of the most places EditNK takes, typed and started as the user does it, the focus
    // then given to Ausgabe by a click.
    void rechneMillionStellen() {
        // EditNK holds six characters, so 999999 is the largest number of places that can be
        // typed.
        bedienung->tippe(fenster().EditR, "2");
        bedienung->tippe(fenster().EditNK, "999999");
        bedienung->rechne();
        // In a scroll area the viewport receives the mouse, not the widget around it, so the click
        // has to go there.
        QTest::mouseClick(fenster().Ausgabe->viewport(), Qt::LeftButton);
    }
    // Returns what Ctrl+C puts on the clipboard from Ausgabe's present selection. The clipboard is
    // emptied first, so that a copy that does nothing gives an empty string and not the text of an
    // earlier copy.
    QString kopiert() {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(fenster().Ausgabe, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
    // Builds the pattern for the seconds label: with "," it matches "0,02 sek." but not " 0,00
    // sek.", the text at the start, because of that one's leading blank. A match therefore also
    // shows that a run has written the label. The separator is escaped, for a bare "." would match
    // any character.
    static QRegularExpression sekundenMuster(const QString& trenner) {
        return QRegularExpression(
            QStringLiteral("^\\d+%1\\d\\d sek\\.$").arg(QRegularExpression::escape(trenner)));
    }

private slots:
    // Qt Test calls this once before the first test. It stands in the place of the base class's
    // slot of the same name, so that one has to be called by hand, and first. QTEST_MAIN has
    // created the application by then, so qApp can be dereferenced.
    void initTestCase() {
        Fensterpruefung::initTestCase();
        qtDeutsch = Programmstart::richteEin(*qApp);
    }

    // Checks the window before anything has been typed or clicked. Tests that type at once depend
    // on the last two checks: with the focus in EditR and its "2" selected, the first digit typed
    // replaces the old text.
    void startzustand() {
        QCOMPARE(fenster().EditR->text(), QStringLiteral("2"));
        QCOMPARE(fenster().EditNK->text(), QStringLiteral("23"));
        QCOMPARE(fenster().Ausgabe->toPlainText(), QString());
        QCOMPARE(fenster().LabelSek->text(), QStringLiteral(" 0,00 sek."));
        QCOMPARE(fenster().LabelZeit->text(), QStringLiteral("Rechenzeit"));
        QCOMPARE(fenster().Start->text(), QStringLiteral("Rechne"));
        QCOMPARE(QApplication::focusWidget(), fenster().EditR);
        QCOMPARE(fenster().EditR->selectedText(), QStringLiteral("2"));
    }

    // The window's process is set for run after run: its idle threads spin
    // long between the loops of a run (mirtabo-cli lets them sleep soon), and
    // a freed block of megabytes stays in the heap for the next run.
    void dauerbetrieb() {
        QCOMPARE(LangZahlRechnen::Kern::leerlaufRunden(), 100'000u);
        // The skip comes after the check of the idle rounds, so that one still runs under
        // AddressSanitizer.
        if constexpr (Umgebung::kMitAsan) QSKIP("AddressSanitizer's allocator has no heap of the C library's");
        // 24 << 20 is 25,165,824 bytes. By default glibc gives a block of this size a mapping of
        // its own and returns it to the system on free, so the test can tell the window's setting
        // from the default.
        constexpr std::size_t kBytes = std::size_t{24} << 20;
        char* block = static_cast<char*>(std::malloc(kBytes));
        QVERIFY(block != nullptr);
        // Writing every byte makes the pages real memory and not just reserved addresses.
        std::memset(block, 1, kBytes);
        std::free(block);
        // fordblks counts the free bytes held in the heap; separately mapped blocks are not in it.
        // Other free pieces count too, hence "at least" and not "equal".
        QVERIFY(mallinfo2().fordblks >= kBytes);
    }

    void fenstereinstellungen() {
        QCOMPARE(fenster().windowTitle(), QStringLiteral("Mirtabo"));
        QCOMPARE(fenster().size(), QSize(550, 276));
        QCOMPARE(fenster().minimumSize(), QSize(550, 276));
        QCOMPARE(fenster().maximumSize(), QSize(550, 276));
        // Minimum and maximum size are the same, so a resize from the program is held to 550 x 276
        // as well.
        fenster().resize(700, 400);
        QCOMPARE(fenster().size(), QSize(550, 276));

        const Qt::WindowFlags flags = fenster().windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));

        // The whole screen counts, with any panels on it, not just the area left free. On a screen
        // of 1920 x 1080 the window's top left corner is at 960 - 275 = 685 and 540 - 138 = 402.
        const QRect bildschirm = fenster().screen()->geometry();
        QCOMPARE(fenster().geometry(),
                 QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(550, 276), bildschirm));

        QCOMPARE(fenster().font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(fenster().font().pixelSize(), 11);
        QVERIFY(!fenster().font().bold());
    }

    // The drawing: 32 x 32 in colours of the 16-colour palette, black and
    // yellow among them, and the window shows it.
    void icon() {
        // In ARGB32 a pixel reads as 0xAARRGGBB, the form in which the palette below is written.
        const QImage bild =
            QImage(QStringLiteral(":/icons/mirtabo.xpm")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(bild.size(), QSize(32, 32));
        // Collects each colour once; fully transparent pixels are left out, for their colour is
        // never seen.
        QSet<QRgb> farben;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (qAlpha(bild.pixel(x, y)) != 0) farben << bild.pixel(x, y);
        const QSet<QRgb> palette16 = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                                      0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                      0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
        // contains with a set asks whether farben is a subset. An empty set would pass too, but
        // the next check, for black and yellow, rules that out.
        QVERIFY(palette16.contains(farben));
        QVERIFY(farben.contains(0xff000000) && farben.contains(0xffffff00));

        // Converted to the same format as bild, because images of different formats do not compare
        // as equal.
        const QImage fenstericon =
            fenster().windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(fenstericon, bild);
    }

    // Position and size within the window, in pixels. EditR and Ausgabe end at the same right
    // edge: 80 + 449 and 16 + 513 are both 529.
    void geometrie_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("lage");
        QTest::newRow("LabelZeit") << "LabelZeit" << QRect(416, 58, 106, 24);
        QTest::newRow("LabelSek") << "LabelSek" << QRect(416, 90, 90, 24);
        QTest::newRow("EditR") << "EditR" << QRect(80, 24, 449, 24);
        QTest::newRow("EditNK") << "EditNK" << QRect(144, 72, 89, 24);
        QTest::newRow("Ausgabe") << "Ausgabe" << QRect(16, 128, 513, 129);
        QTest::newRow("Start") << "Start" << QRect(296, 72, 65, 25);
    }
    void geometrie() {
        QFETCH(QString, name);
        QFETCH(QRect, lage);
        // findChild goes by the object name, so renaming a control's object breaks this test. The
        // null check has to come before the pointer is used.
        auto* control = fenster().findChild<QWidget*>(name);
        QVERIFY(control);
        // geometry() is relative to the parent, so the numbers are places in the window only if
        // the window itself is the parent.
        QCOMPARE(control->parentWidget(), &fenster());
        QCOMPARE(control->geometry(), lage);
    }

    // The places follow from the edits' geometry. EditR starts at x = 80 and its label ends at 9 +
    // 68 = 77, 3 pixels before it; the label is 16 high beside an edit of 24, so it starts (24 -
    // 16) / 2 = 4 below the edit's top, at 28. For EditNK the sums are 8 + 133 = 141 = 144 - 3 and
    // 72 + 4 = 76.
    void beschriftungen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("lage");
        QTest::newRow("EditR") << "EditR"
                               << "Radikand" << QRect(9, 28, 68, 16);
        QTest::newRow("EditNK") << "EditNK"
                                << "Nachkommastellen" << QRect(8, 76, 133, 16);
    }
    void beschriftungen() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, lage);
        const QLabel* label = feld(name)->beschriftungsLabel();
        QCOMPARE(label->text(), text);
        QCOMPARE(label->parentWidget(), &fenster());
        QVERIFY(label->isVisible());
        QCOMPARE(label->geometry(), lage);
        QCOMPARE(label->font().pixelSize(), 13);
        QVERIFY(label->font().bold());
        // A label that took the focus by Tab would upset the order that tabReihenfolge checks.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    // Whatever the font, the label stays 3 pixels left of the edit and
    // centred on it, rounded down, also when it outgrows the edit.
    void beschriftungFolgtDerSchrift_data() {
        QTest::addColumn<int>("pixel");
        for (int pixel : {7, 29, 30, 31, 32}) QTest::addRow("%d px", pixel) << pixel;
    }
    void beschriftungFolgtDerSchrift() {
        QFETCH(int, pixel);
        TLabeledEdit* edit = fenster().EditNK;
        // The font changes first and the edit moves afterwards, so the label has to follow both
        // the new size and the new place.
        edit->setStyleSheet(QStringLiteral("font: bold %1px \"MS Sans Serif\";").arg(pixel));
        edit->move(200, 150);
        const QLabel* label = edit->beschriftungsLabel();
        QCOMPARE(label->font().pixelSize(), pixel);
        // The label grows with its text but does not go below 133 x 16; expandedTo takes the
        // larger value for width and height separately.
        QCOMPARE(label->size(), label->sizeHint().expandedTo(QSize(133, 16)));
        QCOMPARE(label->x(), 200 - label->width() - 3);
        // floor matters once the label is taller than the edit. At a height of 33, (24 - 33) / 2.0
        // is -4.5 and floor gives -5, so y is 145; integer division would cut to -4 and give 146.
        // At a height of 16 both give 154.
        QCOMPARE(label->y(), 150 + static_cast<int>(std::floor((24 - label->height()) / 2.0)));
    }

    void schriften_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixel");
        QTest::newRow("LabelZeit") << "LabelZeit" << 19;
        QTest::newRow("LabelSek") << "LabelSek" << 19;
        QTest::newRow("EditR") << "EditR" << 13;
        QTest::newRow("EditNK") << "EditNK" << 13;
        QTest::newRow("Ausgabe") << "Ausgabe" << 13;
        QTest::newRow("Start") << "Start" << 13;
    }
    void schriften() {
        QFETCH(QString, name);
        QFETCH(int, pixel);
        const QFont schrift = fenster().findChild<QWidget*>(name)->font();
        QCOMPARE(schrift.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(schrift.pixelSize(), pixel);
        QVERIFY(schrift.bold());
        // QFont tells the family that was asked for, QFontInfo the one the font system really
        // uses. The two differ here, and the test depends on Liberation Sans being installed.
        QCOMPARE(QFontInfo(schrift).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(schrift).pixelSize(), pixel);
    }

    // Yellow text on opaque pure blue; black text on the window's colour.
    void farbenDerLabels() {
        const QImage sek = fenster().LabelSek->grab().toImage();
        // One pixel in from two opposite corners, where no letter should reach, so these show the
        // background.
        QCOMPARE(sek.pixelColor(1, 1), QColor(0, 0, 255));
        QCOMPARE(sek.pixelColor(sek.width() - 2, sek.height() - 2), QColor(0, 0, 255));
        // A single pure yellow pixel is enough: smoothed letter edges are mixtures of yellow and
        // blue and do not equal either colour.
        bool gelb = false;
        for (int y = 0; y < sek.height(); ++y)
            for (int x = 0; x < sek.width(); ++x) gelb = gelb || sek.pixelColor(x, y) == QColor(255, 255, 0);
        QVERIFY(gelb);

        const QImage zeit = fenster().LabelZeit->grab().toImage();
        QCOMPARE(zeit.pixelColor(1, 1), fenster().palette().color(QPalette::Window));
        bool schwarz = false;
        for (int y = 0; y < zeit.height(); ++y)
            for (int x = 0; x < zeit.width(); ++x)
                schwarz = schwarz || zeit.pixelColor(x, y) == QColor(0, 0, 0);
        QVERIFY(schwarz);
    }

    void memo() {
        Ausgabefeld* memo = fenster().Ausgabe;
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(fenster().Start->isEnabled());
        // In a dialog a default or auto-default button is pressed by Return while another control
        // has the focus. With both off, Return in an edit starts no run, as the enter test
        // expects.
        QVERIFY(!fenster().Start->isDefault() && !fenster().Start->autoDefault());

        // Not read-only: what the user types goes in.
        memo->setFocus();
        QTest::keyClicks(memo, "7x");
        QCOMPARE(memo->toPlainText(), QStringLiteral("7x"));
        memo->clear();

        // A line wider than the box stays one line, reached by scrolling.
        memo->appendPlainText(QString(400, u'7'));
        // 400 digits at 13 pixels are far wider than the box's 513, so wrapping would show here as
        // more than one line.
        QCOMPARE(memo->lineCount(), 1);
        QVERIFY(memo->horizontalScrollBar()->maximum() > 0);
    }

    // The whole of a million-place run's output goes to the clipboard as its four lines, by
    // Ctrl+A and Ctrl+C as by the context menu.
    void millionStellenAllesKopieren() {
        rechneMillionStellen();
        const QStringList zeilen = gmpZeilen("2", 999999);
        // The digit before the comma, the comma and 999,999 places: 1 + 1 + 999,999 = 1,000,001
        // characters.
        QCOMPARE(zeilen[1].size(), 1'000'001);
        // QVERIFY reports only the expression on failure, not the two values, which run to
        // millions of characters here.
        QVERIFY(bedienung->ausgabe() == zeilen);
        QTest::keyClick(fenster().Ausgabe, Qt::Key_A, Qt::ControlModifier);
        // The lines are joined by single line feeds with none after the last, so the copy must not
        // end in one either.
        QVERIFY(kopiert() == zeilen.join(u'\n'));

        // Without this the check after the menu's copy could pass on what Ctrl+C left behind.
        QGuiApplication::clipboard()->clear();
        // The caller owns the menu that is created here; the unique_ptr deletes it also when a
        // check leaves the test early.
        const std::unique_ptr<QMenu> menue(fenster().Ausgabe->createStandardContextMenu());
        // Looked up by object name because the visible text depends on whether Qt's German texts
        // were found. The selection made by Ctrl+A must still stand, or the entry would be
        // disabled.
        QAction* kopieren = menue->findChild<QAction*>(QStringLiteral("edit-copy"));
        QVERIFY(kopieren && kopieren->isEnabled());
        kopieren->trigger();
        QVERIFY(QGuiApplication::clipboard()->text() == zeilen.join(u'\n'));
    }

    // A click in the middle of the root line, then Shift+End: the copy is the line from the
    // character boundary under the click to its end, and the view has followed to that end.
    void millionStellenAuswahlBisZeilenende() {
        rechneMillionStellen();
        const QString wurzel = gmpZeilen("2", 999999)[1];
        QVERIFY(bedienung->ausgabe().value(1) == wurzel);
        Ausgabefeld* memo = fenster().Ausgabe;
        // The check line is twice as long as the root line: a quarter of the range is the root
        // line's middle.
        memo->horizontalScrollBar()->setValue(memo->horizontalScrollBar()->maximum() / 4);
        // Taken before Shift+End scrolls the view away; the start of the selection is later
        // checked against these columns.
        const Ausgabefeld::Spalten sichtbar = memo->sichtbarerBereich(1);
        // The check line has about two million columns, so a quarter of the range lies near column
        // 500,000. The limits leave room for the width of the view and also show that the
        // scrolling took place: a click at the line's start would select nearly all of it.
        QVERIFY(sichtbar.von > 400'000 && sichtbar.bis < 600'000);

        const int zeilenhoehe = static_cast<int>(std::ceil(QFontMetricsF(memo->font()).height()));
        // The click goes halfway across the view and down 4 pixels, one whole line for "Wurzel="
        // and half of the next, which is the middle of the root line. With lines of 15 pixels y is
        // 4 + 15 + 7 = 26.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {},
                          QPoint(memo->viewport()->width() / 2, 4 + zeilenhoehe + zeilenhoehe / 2));
        QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
        const QString kopie = kopiert();
        // The copy reaches to the line's end, so the difference in length is the column where it
        // starts: a copy of 500,001 characters starts at 1,000,001 - 500,001 = 500,000.
        const qsizetype anfang = wurzel.size() - kopie.size();
        QVERIFY2(anfang > sichtbar.von && anfang < sichtbar.bis, qPrintable(QString::number(anfang)));
        QVERIFY(QStringView(wurzel).sliced(anfang) == kopie);
        // bis is the column behind the last one shown, so at the line's end it equals the line's
        // length.
        QCOMPARE(memo->sichtbarerBereich(1).bis, wurzel.size());
    }

    // Tab runs EditR, EditNK, Ausgabe, Start and back; an edit reached by Tab
    // has its whole text selected.
    void tabReihenfolge() {
        // EditR opens with its "2" selected. Taking that away first makes the later check prove
        // that Tab selected it again.
        fenster().EditR->deselect();
        // Starts behind EditR and ends with it, so the loop goes once all the way round. Each key
        // goes to whatever has the focus at that moment.
        const QList<QWidget*> reihe = {fenster().EditNK, fenster().Ausgabe, fenster().Start, fenster().EditR};
        for (QWidget* naechstes : reihe) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), naechstes);
        }
        QCOMPARE(fenster().EditR->selectedText(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(fenster().EditNK->selectedText(), QStringLiteral("23"));
        // Tab passed through Ausgabe, which takes typed text, and must not have left a tab
        // character there.
        QCOMPARE(fenster().Ausgabe->toPlainText(), QString());
    }

    // A click puts the cursor where it lands instead of selecting.
    void mausklickWaehltNichtAus() {
        // The point lies near the right end of an edit 89 wide and 24 high, at half its height.
        QTest::mouseClick(fenster().EditNK, Qt::LeftButton, {}, QPoint(70, 12));
        QCOMPARE(QApplication::focusWidget(), fenster().EditNK);
        QVERIFY(!fenster().EditNK->hasSelectedText());
    }

    // The focus event's reason decides: all of the text is selected unless a
    // click brought the focus (and places the cursor), a context menu gave
    // it back, or the window came back after taking the focus with it. The
    // edit starts without selection, the cursor at its end.
    void fokusgrund_data() {
        QTest::addColumn<int>("weg");  // why the focus left before; -1: it never had it
        QTest::addColumn<int>("grund");
        QTest::addColumn<bool>("ausgewaehlt");
        QTest::newRow("mouse") << -1 << int(Qt::MouseFocusReason) << false;
        QTest::newRow("context menu") << -1 << int(Qt::PopupFocusReason) << false;
        QTest::newRow("Tab") << -1 << int(Qt::TabFocusReason) << true;
        QTest::newRow("Shift+Tab") << -1 << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("shortcut") << -1 << int(Qt::ShortcutFocusReason) << true;
        QTest::newRow("window activated") << -1 << int(Qt::ActiveWindowFocusReason) << true;
        QTest::newRow("program") << -1 << int(Qt::OtherFocusReason) << true;
        // The same reason as in the row "window activated" but the opposite result: the edit has
        // to remember why it lost the focus, not just look at why it gets it.
        QTest::newRow("window back after leaving with it")
            << int(Qt::ActiveWindowFocusReason) << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("Tab after leaving with the window")
            << int(Qt::ActiveWindowFocusReason) << int(Qt::TabFocusReason) << true;
        QTest::newRow("window activated after leaving by Tab")
            << int(Qt::TabFocusReason) << int(Qt::ActiveWindowFocusReason) << true;
    }
    void fokusgrund() {
        QFETCH(int, weg);
        QFETCH(int, grund);
        QFETCH(bool, ausgewaehlt);
        TLabeledEdit* edit = fenster().EditNK;
        // The events are sent straight to the edit, so its handlers run with exactly this reason
        // and no window has to change.
        if (weg >= 0) {
            QFocusEvent fort(QEvent::FocusOut, static_cast<Qt::FocusReason>(weg));
            QApplication::sendEvent(edit, &fort);
        }
        // Clears any selection, so that what is found after the focus event was made by that event
        // alone.
        edit->deselect();
        QFocusEvent fokus(QEvent::FocusIn, static_cast<Qt::FocusReason>(grund));
        QApplication::sendEvent(edit, &fokus);
        QCOMPARE(edit->selectedText(), ausgewaehlt ? QStringLiteral("23") : QString());
    }

    // Another window comes to the front and goes again: the edit that had the
    // focus has it back with caret or selection as they were, and typing goes
    // there.
    void fensterZurueck_data() {
        QTest::addColumn<int>("anfang");
        QTest::addColumn<int>("laenge");
        QTest::addColumn<QString>("danach");
        // The text is "123456". With the caret behind the 3, typing 9 gives "1239456"; with "23"
        // selected (start 1, length 2), the 9 replaces it and gives "19456".
        QTest::newRow("caret placed by a click") << 3 << 0 << "1239456";
        QTest::newRow("part selected") << 1 << 2 << "19456";
    }
    void fensterZurueck() {
        QFETCH(int, anfang);
        QFETCH(int, laenge);
        QFETCH(QString, danach);
        TLabeledEdit* edit = fenster().EditR;
        bedienung->tippe(edit, "123456");
        // The click falls where the caret already is. It brings the focus by mouse, and the caret
        // or selection is set only afterwards, since a click would undo it.
        QTest::mouseClick(edit, Qt::LeftButton, {},
                          edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
        if (laenge > 0)
            edit->setSelection(anfang, laenge);
        else
            edit->setCursorPosition(anfang);

        QWidget anderes;
        anderes.show();
        anderes.activateWindow();
        // The window system activates windows in its own time, so the test waits before it looks
        // at the focus. The next check makes sure the edit really lost it; otherwise its return
        // would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&anderes));
        QVERIFY(!edit->hasFocus());
        fenster().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenster()));

        QCOMPARE(QApplication::focusWidget(), edit);
        // Without a selection, selectionStart gives -1 and not the caret's place.
        QCOMPARE(edit->selectionStart(), laenge > 0 ? anfang : -1);
        QCOMPARE(edit->selectionLength(), laenge);
        QTest::keyClicks(edit, "9");
        QCOMPARE(edit->text(), danach);
    }

    // Typing starts from the window as it opens: the focus in EditR with
    // "2" selected; for EditNK, Tab first (selecting "23").
    void tippen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QTestEventList>("tasten");
        QTest::addColumn<QString>("text");

        // One list serves all rows. Each row stores its own copy, so clear() does not touch the
        // rows before it.
        QTestEventList tasten;
        tasten.addKeyClicks("aZ");
        QTest::newRow("letters dropped, the selection stays") << "EditR" << tasten << "2";
        // Added without a clear(), so this row types a, Z and 7: the dropped letters must leave
        // the selection in place for the 7 to replace.
        tasten.addKeyClicks("7");
        QTest::newRow("a digit replaces the selection") << "EditR" << tasten << "7";

        tasten.clear();
        tasten.addKeyClicks("0123456789");
        QTest::newRow("all ten digits") << "EditR" << tasten << "0123456789";

        tasten.clear();
        // "/" and ":" are the ASCII neighbours of "0" and "9" and would slip through a range check
        // that is off by one.
        tasten.addKeyClicks("1 -+,.e2/:");
        QTest::newRow("blank, signs, comma, full stop") << "EditR" << tasten << "12";

        tasten.clear();
        tasten.addKeyClicks("5");
        tasten.addKeyClick(Qt::Key_Return);
        tasten.addKeyClick(Qt::Key_Enter);
        tasten.addKeyClick(Qt::Key_Escape);
        QTest::newRow("Enter and Escape") << "EditR" << tasten << "5";

        tasten.clear();
        tasten.addKeyClicks("456");
        tasten.addKeyClick(Qt::Key_Backspace);
        QTest::newRow("Backspace deletes") << "EditR" << tasten << "45";

        tasten.clear();
        // Two steps left put the cursor behind "123"; Delete removes the 4 and leaves "1235"; Home
        // and Delete remove the 1 and leave "235".
        tasten.addKeyClicks("12345");
        tasten.addKeyClick(Qt::Key_Left);
        tasten.addKeyClick(Qt::Key_Left);
        tasten.addKeyClick(Qt::Key_Delete);
        tasten.addKeyClick(Qt::Key_Home);
        tasten.addKeyClick(Qt::Key_Delete);
        QTest::newRow("arrow keys and Delete type nothing") << "EditR" << tasten << "235";

        tasten.clear();
        tasten.addKeyClicks(kDreissigZiffern + "12345");
        QTest::newRow("the 31st character stays out") << "EditR" << tasten << kDreissigZiffern;

        tasten.clear();
        tasten.addKeyClicks("1234567");
        QTest::newRow("the 7th character stays out") << "EditNK" << tasten << "123456";

        tasten.clear();
        tasten.addKeyClicks("x-");
        QTest::newRow("places: letters dropped") << "EditNK" << tasten << "23";

        tasten.clear();
        // Tab has selected the whole "23", so one Backspace empties the edit before the 0 is
        // typed.
        tasten.addKeyClick(Qt::Key_Backspace);
        tasten.addKeyClicks("0");
        QTest::newRow("places: Backspace, then 0") << "EditNK" << tasten << "0";
    }
    void tippen() {
        QFETCH(QString, name);
        QFETCH(QTestEventList, tasten);
        QFETCH(QString, text);
        TLabeledEdit* edit = feld(name);
        // Reaches EditNK by Tab, as a user would, which also selects its text; the expected
        // results count on the first digit replacing "23".
        if (edit == fenster().EditNK) QTest::keyClick(fenster().EditR, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit);
        tasten.simulate(edit);
        QCOMPARE(edit->text(), text);
        QCOMPARE(fenster().Ausgabe->toPlainText(), QString());
    }

    // Characters beyond ASCII, as a keyboard layout types them.
    void fremdeZeichenFallenWeg() {
        // The last of these is an Arabic-Indic three, a digit to Unicode but not one from 0 to 9,
        // so a filter that asks for digits in general would let it in.
        for (const QString& zeichen :
             {QStringLiteral("ä"), QStringLiteral("§"), QStringLiteral("€"), QStringLiteral("٣")})
            QTest::sendKeyEvent(QTest::Click, fenster().EditR, Qt::Key_unknown, zeichen, Qt::NoModifier);
        QCOMPARE(fenster().EditR->text(), QStringLiteral("2"));
        QCOMPARE(fenster().EditR->selectedText(), QStringLiteral("2"));
    }

    // The same keys with the text other platforms attach: X11 the control
    // codes, some none at all for Ctrl with a letter. Cursor after "123" of
    // "12345", the clipboard holding "77".
    void tastenMitPlattformtext_data() {
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ergebnis");
        // Delete and Backspace must still work although their text is a control code that is no
        // digit: from "123|45" Delete takes the 4 and Backspace the 3.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << "\x7f"
                                << "1235";
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "\b"
                                   << "1245";
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "\r"
                               << "12345";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "\x1b"
                                << "12345";
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16"
                                << "12345";
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "\x1a"
                                << "12345";
        QTest::newRow("Ctrl+V without text") << int(Qt::Key_V) << int(Qt::ControlModifier) << ""
                                             << "12345";
        QTest::newRow("Ctrl+X without text") << int(Qt::Key_X) << int(Qt::ControlModifier) << ""
                                             << "12345";
        // The one way of pasting by key that works here: "77" goes in at the cursor, between "123"
        // and "45".
        QTest::newRow("Shift+Insert pastes as the context menu does")
            << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << ""
            << "1237745";
    }
    void tastenMitPlattformtext() {
        QFETCH(int, taste);
        QFETCH(int, mods);
        QFETCH(QString, text);
        QFETCH(QString, ergebnis);
        TLabeledEdit* edit = fenster().EditR;
        // The first digit replaces the selected "2", and the two steps left then put the cursor
        // behind "123".
        QTest::keyClicks(edit, "12345");
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Left);
        QGuiApplication::clipboard()->setText(QStringLiteral("77"));
        // sendKeyEvent takes the event's text as given, so the test decides what the key carries;
        // keyClick would work the text out itself.
        QTest::sendKeyEvent(QTest::Click, edit, static_cast<Qt::Key>(taste), text,
                            Qt::KeyboardModifiers(mods));
        QCOMPARE(edit->text(), ergebnis);
    }

    // Copy, cut, paste, undo and select-all by their shortcuts do nothing:
    // the clipboard holds "77", EditR has "2" selected.
    void kuerzelTunNichts_data() {
        QTest::addColumn<int>("taste");
        QTest::newRow("Ctrl+C") << int(Qt::Key_C);
        QTest::newRow("Ctrl+X") << int(Qt::Key_X);
        QTest::newRow("Ctrl+V") << int(Qt::Key_V);
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z);
        QTest::newRow("Ctrl+A") << int(Qt::Key_A);
    }
    void kuerzelTunNichts() {
        QFETCH(int, taste);
        TLabeledEdit* edit = fenster().EditR;
        QTest::keyClicks(edit, "45");  // replaces the "2"; undo would bring it back
        // With "4" selected each shortcut would show if it worked: Ctrl+C would put "4" on the
        // clipboard, Ctrl+X would leave "5", Ctrl+V would give "775", Ctrl+Z would change the text
        // and Ctrl+A would select "45".
        edit->setSelection(0, 1);
        QGuiApplication::clipboard()->setText(QStringLiteral("77"));
        QTest::keyClick(edit, static_cast<Qt::Key>(taste), Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("45"));
        QCOMPARE(edit->selectedText(), QStringLiteral("4"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("77"));
    }

    // Return and keypad Enter press the focused "Rechne" as Space does, once
    // per press; in an edit they start nothing. Tab leads to the control.
    void enter_data() {
        QTest::addColumn<int>("tabs");  // from EditR: 0 EditR, 1 EditNK, 3 Start
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("wiederholt");
        QTest::addColumn<bool>("laeuft");
        QTest::newRow("Return in EditR") << 0 << int(Qt::Key_Return) << int(Qt::NoModifier) << false << false;
        QTest::newRow("keypad Enter in EditR")
            << 0 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << false;
        QTest::newRow("Return in EditNK")
            << 1 << int(Qt::Key_Return) << int(Qt::NoModifier) << false << false;
        QTest::newRow("keypad Enter in EditNK")
            << 1 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << false;
        QTest::newRow("Return on Start") << 3 << int(Qt::Key_Return) << int(Qt::NoModifier) << false << true;
        QTest::newRow("keypad Enter on Start")
            << 3 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true;
        QTest::newRow("Space on Start") << 3 << int(Qt::Key_Space) << int(Qt::NoModifier) << false << true;
        QTest::newRow("Return held on Start repeats no run")
            << 3 << int(Qt::Key_Return) << int(Qt::NoModifier) << true << false;
        QTest::newRow("Ctrl+Return on Start")
            << 3 << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false;
    }
    void enter() {
        QFETCH(int, tabs);
        QFETCH(int, taste);
        QFETCH(int, mods);
        QFETCH(bool, wiederholt);
        QFETCH(bool, laeuft);
        // The focused widget is asked for anew at each step, because every Tab moves it on.
        for (int i = 0; i < tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* ziel = QApplication::focusWidget();
        QCOMPARE(ziel, (QList<QWidget*>{fenster().EditR, fenster().EditNK, fenster().Ausgabe,
                                        fenster().Start}[tabs]));
        const auto k = static_cast<Qt::Key>(taste);
        const auto m = Qt::KeyboardModifiers(mods);
        if (wiederholt) {
            // The last argument marks the press as an automatic repeat, as a held key sends it;
            // keyClick makes only fresh presses.
            QKeyEvent nochmal(QEvent::KeyPress, k, m, QString(), true);
            QApplication::sendEvent(ziel, &nochmal);
        } else {
            QTest::keyClick(ziel, k, m);
        }
        QVERIFY(bedienung->gemeldet.isEmpty());
        QVERIFY(!fenster().Start->isDefault() && !fenster().Start->autoDefault());
        if (!laeuft) {
            // Where no run is expected, output, time and both edits must stand as they did at the
            // start, so the key has not typed anything either.
            QCOMPARE(fenster().Ausgabe->toPlainText(), QString());
            QCOMPARE(fenster().LabelSek->text(), QStringLiteral(" 0,00 sek."));
            QCOMPARE(fenster().EditR->text(), QStringLiteral("2"));
            QCOMPARE(fenster().EditNK->text(), QStringLiteral("23"));
            return;
        }
        QCOMPARE(bedienung->ausgabe(), gmpZeilen("2", 23));
        QVERIFY(sekundenMuster(",").match(fenster().LabelSek->text()).hasMatch());
    }

    // What an input method commits, or shows while composing, goes through
    // the key filter as typed text does: a dead key's "é", the circumflex's
    // "²" are dropped, a digit kept, a composition not shown. The edits tell
    // input methods they take none; Ausgabe takes them.
    void eingabemethode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorschau");
        QTest::addColumn<QString>("zeichen");
        QTest::addColumn<QString>("text");
        for (const char* name : {"EditR", "EditNK"}) {
            // The text that must remain when the input is dropped. An accepted "5" replaces it,
            // for it is selected when the edit gets the focus.
            const QString vorher = QString::fromLatin1(name) == "EditR" ? "2" : "23";
            QTest::addRow("%s: é", name) << name << QString() << QStringLiteral("é") << vorher;
            QTest::addRow("%s: ²", name) << name << QString() << QStringLiteral("²") << vorher;
            QTest::addRow("%s: 5", name) << name << QString() << QStringLiteral("5") << "5";
            // A commit is taken or dropped as a whole: the 5 does not get in when the é beside it
            // is refused.
            QTest::addRow("%s: 5 and é at once", name) << name << QString() << QStringLiteral("5é") << vorher;
            QTest::addRow("%s: composing ´", name) << name << QStringLiteral("´") << QString() << vorher;
        }
    }
    void eingabemethode() {
        QFETCH(QString, name);
        QFETCH(QString, vorschau);
        QFETCH(QString, zeichen);
        QFETCH(QString, text);
        TLabeledEdit* edit = feld(name);
        if (edit == fenster().EditNK) QTest::keyClick(fenster().EditR, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit);

        for (QWidget* control : std::initializer_list<QWidget*>{edit, fenster().Ausgabe}) {
            QInputMethodQueryEvent frage(Qt::ImEnabled);
            QApplication::sendEvent(control, &frage);
            QCOMPARE(frage.value(Qt::ImEnabled), QVariant(control == fenster().Ausgabe));
        }

        // A composition shown would move the caret behind it.
        const QVariant caret = edit->inputMethodQuery(Qt::ImCursorRectangle);
        QInputMethodEvent eingabe(vorschau, {});
        eingabe.setCommitString(zeichen);
        QApplication::sendEvent(edit, &eingabe);
        QCOMPARE(edit->text(), text);
        // After an accepted 5 the text has changed and the caret may stand elsewhere, so only the
        // dropped inputs are compared.
        if (text != "5") QCOMPARE(edit->inputMethodQuery(Qt::ImCursorRectangle), caret);
        QCOMPARE(fenster().Ausgabe->toPlainText(), QString());
    }

    // The edits' context menus and Ausgabe's in Qt's German words; the edits
    // show no shortcut, for the key filter drops them there.
    void kontextmenue_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kuerzel");
        QTest::newRow("EditR") << "EditR" << false;
        QTest::newRow("EditNK") << "EditNK" << false;
        QTest::newRow("Ausgabe") << "Ausgabe" << true;
    }
    void kontextmenue() {
        QFETCH(QString, name);
        QFETCH(bool, kuerzel);
        if (!qtDeutsch)
            QSKIP("Qt's German texts (qtbase_de.qm, Debian package qt6-translations-l10n) are not installed");
        QWidget* control = fenster().findChild<QWidget*>(name);
        // Ausgabe's viewport gets the event, as it would get the mouse; the edits get it
        // themselves.
        QWidget* flaeche = control == fenster().Ausgabe ? fenster().Ausgabe->viewport() : control;
        QContextMenuEvent ereignis(QContextMenuEvent::Mouse, QPoint(5, 5),
                                   flaeche->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(flaeche, &ereignis);
        // sendEvent returns only when the handler does, so the menu has to open without waiting
        // for a choice. It is then found as the active popup.
        auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menue);
        QStringList texte;
        bool mitTab = false;
        for (const QAction* eintrag : menue->actions()) {
            if (eintrag->isSeparator()) continue;
            // A menu entry's text may hold a tab with the shortcut behind it. Only the part before
            // the tab is compared as a word; whether there was a tab is noted separately.
            texte << eintrag->text().section(u'\t', 0, 0);
            mitTab = mitTab || eintrag->text().contains(u'\t');
        }
        // Closed before the comparisons, because a failed QCOMPARE leaves the function at once and
        // an open popup would catch the input of later tests.
        menue->close();
        QCOMPARE(texte, QStringList({QStringLiteral("&Rückgängig"), QStringLiteral("Wieder&herstellen"),
                                     QStringLiteral("&Ausschneiden"), QStringLiteral("&Kopieren"),
                                     QStringLiteral("Einf&ügen"), QStringLiteral("Löschen"),
                                     QStringLiteral("Alles auswählen")}));
        // Some platforms hide shortcuts in context menus altogether, so Ausgabe's are expected
        // only where the style hint allows them; the edits must show none in either case.
        QCOMPARE(mitTab, kuerzel && QGuiApplication::styleHints()->showShortcutsInContextMenus());
    }

    // Pasting passes no filter; only the maximum length holds.
    void einfuegen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zwischenablage");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter") << "EditR"
                                << "12a4"
                                << "12a4";
        QTest::newRow("euro") << "EditR" << QStringLiteral("€5") << QStringLiteral("€5");
        // 32 characters are pasted and the first 30 stay: the paste is cut to length, not refused.
        QTest::newRow("too long") << "EditR" << kDreissigZiffern + "99" << kDreissigZiffern;
        QTest::newRow("minus") << "EditNK"
                               << "-5"
                               << "-5";
        QTest::newRow("places too long") << "EditNK"
                                         << "1234567"
                                         << "123456";
    }
    void einfuegen() {
        QFETCH(QString, name);
        QFETCH(QString, zwischenablage);
        QFETCH(QString, text);
        bedienung->fuegeEin(feld(name), zwischenablage);
        QCOMPARE(feld(name)->text(), text);
    }

    // The known runs that the edits can take as typed: digits only, within
    // their lengths.
    void lauf_data() {
        QTest::addColumn<QString>("radikand");
        QTest::addColumn<QString>("stellen");
        QTest::addColumn<QString>("wurzel");
        QTest::addColumn<QString>("kontrolle");
        // Compares with "0" and "9" directly, so the locale has no say. An empty text passes,
        // since all_of is true over nothing.
        const auto ziffern = [](std::string_view s) {
            return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        for (const Faelle::BekannterLauf& f : Faelle::kBekannteLaeufe) {
            // 30 and 6 are the edits' maximum lengths. A longer case would be cut and one with
            // other characters filtered while typing, and the run would then compute something
            // else than the table says.
            if (f.radikand.size() > 30 || f.nachkommastellen.size() > 6 || !ziffern(f.radikand) ||
                !ziffern(f.nachkommastellen))
                continue;
            const auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), s.size()); };
            // The format's %s needs a terminating zero, which a string_view does not promise,
            // hence the std::string copies; they live until the whole statement is done.
            QTest::addRow("%s / %s", std::string(f.radikand).c_str(), std::string(f.nachkommastellen).c_str())
                << text(f.radikand) << text(f.nachkommastellen) << text(f.wurzel) << text(f.kontrolle);
        }
    }
    void lauf() {
        QFETCH(QString, radikand);
        QFETCH(QString, stellen);
        QFETCH(QString, wurzel);
        QFETCH(QString, kontrolle);
        bedienung->tippe(fenster().EditR, radikand);
        bedienung->tippe(fenster().EditNK, stellen);
        bedienung->rechne();
        // Checked before the output, so that a failure prints the reported error text and not
        // merely lines that differ.
        QVERIFY2(bedienung->gemeldet.isEmpty(), qPrintable(bedienung->gemeldet.join(u'|')));
        QCOMPARE(bedienung->ausgabe(), QStringList({"Wurzel=", wurzel, "Kontrolle=", kontrolle}));
        QVERIFY(sekundenMuster(",").match(fenster().LabelSek->text()).hasMatch());
        // No wait cursor may be left over once the run has ended.
        QVERIFY(!QApplication::overrideCursor());
    }

    // A second run replaces the first one's lines.
    void zweiterLaufErsetzt() {
        // The first run uses the values from the start, 2 and 23 places. The second has one place:
        // 1,4 and its square 1,96, with none of the first run's four lines left.
        bedienung->rechne();
        bedienung->tippe(fenster().EditNK, "1");
        bedienung->rechne();
        QCOMPARE(bedienung->ausgabe(), QStringList({"Wurzel=", "1,4", "Kontrolle=", "1,96"}));
    }

    // "%0.2f" with the separator of the user's locale, no leading blank, the
    // root lines keep their comma.
    void sekundenNachGebietsschema_data() {
        QTest::addColumn<QLocale>("gebietsschema");
        QTest::addColumn<QString>("trenner");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ",";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << ".";
    }
    void sekundenNachGebietsschema() {
        QFETCH(QLocale, gebietsschema);
        QFETCH(QString, trenner);
        QLocale::setDefault(gebietsschema);
        bedienung->rechne();
        const QString sek = fenster().LabelSek->text();
        // The default locale holds for the whole process. It is set back before the first check,
        // since a failing check would leave the test and let later tests run with the wrong
        // separator.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY2(sekundenMuster(trenner).match(sek).hasMatch(), qPrintable(sek));
        QCOMPARE(bedienung->ausgabe().value(1), QStringLiteral("1,41421356237309504880168"));
        // The label must be at least as wide as its text needs, or the time would be cut off.
        QVERIFY(fenster().LabelSek->width() >= fenster().LabelSek->sizeHint().width());
    }
};

// Supplies main, which creates the application and runs the tests. Since the class with Q_OBJECT
// is defined in a .cpp file, moc's output for it has to be included here, below the class.
QTEST_MAIN(FensterTest)
#include "FensterTest.moc"

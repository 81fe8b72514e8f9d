// The error layer: the text it makes of an error, the box it shows, and the
// window going on after the box.
#include <new>
#include <stdexcept>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "Fehlerbox.hpp"
#include "LangZahlRechnen.hpp"
#include "Programmstart.hpp"
#include "TLW.hpp"

Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Waits for the modal box, hands it to pruefe and presses its OK button.
void beantworteBox(std::function<void(QMessageBox&)> pruefe) {
    auto* warten = new QTimer;
    QObject::connect(warten, &QTimer::timeout, [warten, pruefe] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        warten->stop();
        warten->deleteLater();
        pruefe(*box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    warten->start(10);
}

}  // namespace

class FehlerboxTest : public QObject {
    Q_OBJECT

private slots:
    // As the program starts.
    void initTestCase() { Programmstart::richteEin(*qApp); }
    void cleanup() { Fehlerbox::anzeige = nullptr; }

    // A full stop follows when the last character sorts after "."; what
    // sorts before it or is the full stop itself stays as it is.
    void punktregel_data() {
        QTest::addColumn<QString>("nachricht");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter") << "Integerüberlauf" << QStringLiteral("Integerüberlauf.");
        QTest::newRow("digit") << "Fehler 7"
                               << "Fehler 7.";
        QTest::newRow("slash, just after the full stop") << "a/"
                                                         << "a/.";
        QTest::newRow("umlaut") << QStringLiteral("Größe ä") << QStringLiteral("Größe ä.");
        QTest::newRow("apostrophe at the end") << "'x'"
                                               << "'x'";
        QTest::newRow("hyphen, just before the full stop") << "a-"
                                                           << "a-";
        QTest::newRow("full stop") << "Schluss."
                                   << "Schluss.";
        QTest::newRow("exclamation mark") << "Halt!"
                                          << "Halt!";
        QTest::newRow("blank") << "a "
                               << "a ";
        QTest::newRow("empty") << ""
                               << "";
    }
    void punktregel() {
        QFETCH(QString, nachricht);
        QFETCH(QString, text);
        QCOMPARE(Fehlerbox::meldung(std::make_exception_ptr(std::runtime_error(nachricht.toStdString()))),
                 text);
    }

    void fehlerDesModuls_data() {
        QTest::addColumn<std::exception_ptr>("fehler");
        QTest::addColumn<QString>("text");
        QTest::newRow("range") << std::make_exception_ptr(LangZahlRechnen::Fehler::bereich())
                               << QStringLiteral("Fehler bei Bereichsprüfung.");
        QTest::newRow("no integer") << std::make_exception_ptr(LangZahlRechnen::Fehler::keinInteger("x"))
                                    << QStringLiteral("'x' ist kein gültiger Integerwert.");
        QTest::newRow("memory") << std::make_exception_ptr(std::bad_alloc())
                                << QStringLiteral("Zu wenig Arbeitsspeicher.");
    }
    void fehlerDesModuls() {
        QFETCH(std::exception_ptr, fehler);
        QFETCH(QString, text);
        QCOMPARE(Fehlerbox::meldung(fehler), text);
    }

    // The error ends the handler there; the wrapper itself returns normally.
    void abgesichertBeendetDenHandler() {
        QStringList gemeldet;
        Fehlerbox::anzeige = [&gemeldet](const QString& text) { gemeldet << text; };
        bool weiter = false;
        auto handler = Fehlerbox::abgesichert([&weiter] {
            throw std::runtime_error("Abbruch");
            weiter = true;
        });
        handler();
        QCOMPARE(gemeldet, QStringList{"Abbruch."});
        QVERIFY(!weiter);

        bool gelaufen = false;
        Fehlerbox::abgesichert([&gelaufen] { gelaufen = true; })();
        QVERIFY(gelaufen);
        QCOMPARE(gemeldet.size(), 1);
    }

    // The real box: error icon, only OK, the message, the application's
    // title as caption; an alert for a screen reader.
    void dieBox() {
        bool gesehen = false;
        beantworteBox([&gesehen](QMessageBox& box) {
            gesehen = true;
            QCOMPARE(box.icon(), QMessageBox::Critical);
            QCOMPARE(box.text(), QStringLiteral("Fehler bei Bereichsprüfung."));
            QCOMPARE(box.windowTitle(), QGuiApplication::applicationDisplayName());
            QCOMPARE(box.windowTitle(), QStringLiteral("Mirtabo"));
            QCOMPARE(box.buttons().size(), 1);
            QVERIFY(box.button(QMessageBox::Ok));
            QVERIFY(box.isModal());
            // A screen reader announces an alert and reads the message in it.
            QAccessibleInterface* alarm = QAccessible::queryAccessibleInterface(&box);
            QCOMPARE(alarm->role(), QAccessible::AlertMessage);
            QStringList texte;
            for (int i = 0; i < alarm->childCount(); ++i) texte << alarm->child(i)->text(QAccessible::Name);
            QVERIFY2(texte.contains(box.text()), qPrintable(texte.join(u'|')));
        });
        Fehlerbox::zeige(std::make_exception_ptr(LangZahlRechnen::Fehler::bereich()));
        QVERIFY(gesehen);
    }

    // A bad run in the real window: the box comes, is answered, and the
    // window computes the next run as usual.
    void fensterBleibtBenutzbar() {
        TLW fenster;
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QGuiApplication::clipboard()->setText(QStringLiteral("12a4"));
        fenster.EditR->selectAll();
        fenster.EditR->paste();

        QString text;
        beantworteBox([&text](QMessageBox& box) { text = box.text(); });
        QTest::mouseClick(fenster.Start, Qt::LeftButton);
        QCOMPARE(text, QStringLiteral("'a' ist kein gültiger Integerwert."));
        QCOMPARE(fenster.Ausgabe->toPlainText(), QString());
        QCOMPARE(fenster.LabelSek->text(), QStringLiteral(" 0,00 sek."));

        fenster.EditR->setFocus();
        QTest::keyClick(fenster.EditR, Qt::Key_End);
        for (int i = 0; i < 4; ++i) QTest::keyClick(fenster.EditR, Qt::Key_Backspace);
        QTest::keyClicks(fenster.EditR, "4");
        QTest::mouseClick(fenster.Start, Qt::LeftButton);
        QCOMPARE(fenster.Ausgabe->toPlainText(),
                 QStringLiteral("Wurzel=\n2,00000000000000000000000\nKontrolle=\n4,"
                                "0000000000000000000000000000000000000000000000"));
    }
};

QTEST_MAIN(FehlerboxTest)
#include "FehlerboxTest.moc"

// The window as a screen reader sees it, read through Qt's accessibility
// interfaces: what each control is called, what labels it, what "Rechne"
// offers to press, and the lines of a run in Ausgabe's text.
#include <QAccessible>
#include <QLabel>
#include <QtTest>

#include "Fensterbedienung.hpp"

namespace {

QAccessibleInterface* zugang(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

QList<QAccessibleInterface*> beschriftetVon(QObject* o) {
    QList<QAccessibleInterface*> labels;
    for (const auto& [ziel, art] : zugang(o)->relations(QAccessible::Label)) labels << ziel;
    return labels;
}

}  // namespace

class ZugangTest : public Fensterpruefung {
    Q_OBJECT

private slots:
    // Each edit is named by its bound label and labelled by it; the seconds
    // by "Rechenzeit"; Ausgabe is the editable text named "Ausgabe".
    void namenUndBeschriftungen() {
        for (TLabeledEdit* edit : {fenster().EditR, fenster().EditNK}) {
            QCOMPARE(zugang(edit)->role(), QAccessible::EditableText);
            QCOMPARE(zugang(edit)->text(QAccessible::Name), edit->beschriftung());
            QCOMPARE(beschriftetVon(edit), QList{zugang(edit->beschriftungsLabel())});
        }
        QCOMPARE(zugang(fenster().EditR)->text(QAccessible::Name), "Radikand");
        QCOMPARE(zugang(fenster().EditNK)->text(QAccessible::Name), "Nachkommastellen");
        QCOMPARE(zugang(fenster().EditR)->text(QAccessible::Value), "2");
        QCOMPARE(beschriftetVon(fenster().LabelSek), QList{zugang(fenster().LabelZeit)});
        QCOMPARE(zugang(fenster().LabelSek)->text(QAccessible::Name), " 0,00 sek.");
        QCOMPARE(zugang(fenster().Ausgabe)->role(), QAccessible::EditableText);
        QCOMPARE(zugang(fenster().Ausgabe)->text(QAccessible::Name), "Ausgabe");
        QCOMPARE(zugang(fenster().Start)->text(QAccessible::Name), "Rechne");
    }

    // "Rechne" pressed through its action runs, and Ausgabe's text holds
    // GMP's four lines, read line by line.
    void drueckenUndLesen() {
        QAccessibleActionInterface* aktion = zugang(fenster().Start)->actionInterface();
        QVERIFY(aktion);
        QVERIFY(aktion->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QAccessibleTextInterface* text = zugang(fenster().Ausgabe)->textInterface();
        QVERIFY(text);
        // The button's press is animated, and the run follows its end.
        aktion->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(text->characterCount() > 0);
        QStringList zeilen;
        int von = 0;
        int bis = 0;
        for (int versatz = 0; versatz < text->characterCount(); versatz = bis)
            zeilen << text->textAtOffset(versatz, QAccessible::LineBoundary, &von, &bis)
                          .chopped(bis < text->characterCount());
        QCOMPARE(zeilen, gmpZeilen("2", 23));
        QVERIFY(istSekundenText(zugang(fenster().LabelSek)->text(QAccessible::Name)));
    }
};

QTEST_MAIN(ZugangTest)
#include "ZugangTest.moc"

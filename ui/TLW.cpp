#include "TLW.hpp"

#include <string>

#include <QApplication>
#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QStyle>

#include "Fehlerbox.hpp"
#include "Tastenzeichen.hpp"
#include "Wurzellauf.hpp"

TLW* LW = nullptr;

namespace {

// The busy pointer for the timed part of a run.
class Fensterbegleiter final : public Mirtabo::Laufbegleiter {
public:
    void rechnungBeginnt() override { QApplication::setOverrideCursor(Qt::WaitCursor); }
    void rechnungEndet() noexcept override { QApplication::restoreOverrideCursor(); }
};

// Return or keypad Enter without other modifiers, once per press: holding
// the key queues no runs, as holding Space does not.
bool istEnter(const QKeyEvent& taste) {
    const bool enter = taste.key() == Qt::Key_Return || taste.key() == Qt::Key_Enter;
    return enter && !taste.isAutoRepeat() && (taste.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TLW::TLW(QWidget* parent) : QWidget(parent) {
    // The form's font; where it is missing, this one has the same pixel sizes.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    setupUi(this);
    // What a form cannot say: the title bar offers minimize and close but no
    // maximize, and the design position gives way to the middle of the screen.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->geometry()));
    // Labels size themselves to their text, never below their design size
    // (the form's minimum size).
    LabelZeit->adjustSize();
    LabelSek->adjustSize();
    for (TLabeledEdit* edit : {EditR, EditNK}) {
        // Digits need no input method: dead keys stay plain key presses,
        // which the filter sees.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
    }
    // Enter on the focused button presses it as Space does; the button is
    // still no default button, so Enter elsewhere starts nothing.
    Start->installEventFilter(this);
    connect(Start, &QPushButton::clicked, this, Fehlerbox::abgesichert([this] { StartClick(); }));
}

void TLW::EditKeyPress([[maybe_unused]] QObject* Sender, char& Key) noexcept {
    if (Key != '\b' && (Key < '0' || Key > '9')) Key = 0;
}

void TLW::StartClick() {
    Ausgabe->clear();
    Fensterbegleiter begleiter;
    const Mirtabo::Laufergebnis ergebnis =
        Mirtabo::wurzelLauf(EditR->text().toStdString(), EditNK->text().toStdString(), begleiter);
    const std::string dezimaltrenner = QLocale().decimalPoint().toStdString();
    LabelSek->setText(QString::fromStdString(Mirtabo::sekundenText(ergebnis.sekunden, dezimaltrenner)));
    LabelSek->adjustSize();
    for (const std::string& zeile : ergebnis.zeilen) Ausgabe->appendPlainText(QString::fromStdString(zeile));
}

long double TLW::TimeSekunden() const { return Mirtabo::tageszeitSekunden(); }

bool TLW::eventFilter(QObject* beobachtet, QEvent* ereignis) {
    if (beobachtet == Start) {
        if (ereignis->type() == QEvent::KeyPress && istEnter(static_cast<const QKeyEvent&>(*ereignis))) {
            Start->click();
            return true;
        }
        return QWidget::eventFilter(beobachtet, ereignis);
    }
    // Every character a key press or an input method would type goes to
    // EditKeyPress; the event passes only if the filter keeps all of them.
    std::string zeichen;
    if (ereignis->type() == QEvent::KeyPress)
        zeichen = getippteZeichen(static_cast<const QKeyEvent&>(*ereignis));
    else if (ereignis->type() == QEvent::InputMethod)
        zeichen = getippteZeichen(static_cast<const QInputMethodEvent&>(*ereignis));
    for (char Key : zeichen) {
        EditKeyPress(beobachtet, Key);
        if (Key == 0) return true;
    }
    return QWidget::eventFilter(beobachtet, ereignis);
}

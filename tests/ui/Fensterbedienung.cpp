#include "Fensterbedienung.hpp"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>

#include "Fehlerbox.hpp"
#include "Orakel.hpp"

Fensterbedienung::Fensterbedienung() : fenster_(std::make_unique<TLW>()) {
    Fehlerbox::anzeige = [this](const QString& text) { gemeldet << text; };
    LW = fenster_.get();
    fenster_->show();
    fenster_->activateWindow();
    bereit_ = QTest::qWaitForWindowActive(fenster_.get());
}

Fensterbedienung::~Fensterbedienung() {
    LW = nullptr;
    Fehlerbox::anzeige = nullptr;
}

namespace {

void leere(QLineEdit* edit) {
    QTest::keyClick(edit, Qt::Key_End);
    while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
}

}  // namespace

void Fensterbedienung::tippe(QLineEdit* edit, const QString& text) const {
    leere(edit);
    QTest::keyClicks(edit, text);
}

void Fensterbedienung::fuegeEin(QLineEdit* edit, const QString& text) const {
    leere(edit);
    QGuiApplication::clipboard()->setText(text);
    edit->paste();
}

void Fensterbedienung::rechne() const {
    QTest::mouseClick(fenster_->Start, Qt::LeftButton);
    arbeiteAb();
}

void Fensterbedienung::arbeiteAb() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList Fensterbedienung::ausgabe() const {
    const QString text = fenster_->Ausgabe->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

bool istSekundenText(const QString& text) {
    static const QRegularExpression muster(QStringLiteral("^\\d+,\\d\\d sek\\.$"));
    return muster.match(text).hasMatch();
}

QStringList gmpZeilen(const QString& radikand, std::uint32_t nk) {
    QStringList zeilen;
    for (const std::string& zeile : Orakel::vierZeilen(radikand.toStdString(), nk))
        zeilen << QString::fromStdString(zeile);
    return zeilen;
}

void Fensterpruefung::initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

void Fensterpruefung::init() {
    bedienung = std::make_unique<Fensterbedienung>();
    QVERIFY(bedienung->bereit());
}

void Fensterpruefung::cleanup() { bedienung.reset(); }

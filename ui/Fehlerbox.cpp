#include "Fehlerbox.hpp"

#include <new>
#include <stdexcept>

#include <QApplication>
#include <QMessageBox>

#include "LangZahlRechnen.hpp"

namespace Fehlerbox {

namespace {

QString nachricht(std::exception_ptr fehler) {
    try {
        std::rethrow_exception(fehler);
    } catch (const std::bad_alloc&) {
        return QString::fromUtf8(LangZahlRechnen::Fehler::speicher().what());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

}  // namespace

QString meldung(std::exception_ptr fehler) {
    QString text = nachricht(fehler);
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    return text;
}

void zeige(std::exception_ptr fehler) noexcept {
    const QString text = meldung(fehler);
    if (anzeige) {
        anzeige(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

}  // namespace Fehlerbox

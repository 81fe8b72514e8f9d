#include "Fehlerbox.hpp"

#include <new>
#include <stdexcept>

#include <QApplication>
#include <QMessageBox>

#include "LangZahlRechnen.hpp"
#include "Wurzellauf.hpp"

namespace Fehlerbox {

namespace {

std::string nachricht(std::exception_ptr fehler) {
    try {
        std::rethrow_exception(fehler);
    } catch (const LangZahlRechnen::Fehler& e) {
        return e.meldung();
    } catch (const std::bad_alloc&) {
        return LangZahlRechnen::Fehler::speicher().meldung();
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace

QString meldung(std::exception_ptr fehler) {
    return QString::fromStdString(Mirtabo::meldungMitPunkt(nachricht(fehler)));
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

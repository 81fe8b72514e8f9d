// The last stop of an error raised in an event handler: the handler ends, its
// message shows in a modal box, and the event loop carries on.
//
// Handlers reach Qt through abgesichert() rather than letting the exception
// travel up to QApplication::notify: Qt's widget libraries are built without
// exception support, so an exception unwinding through their frames would
// skip their clean-up.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include <QString>

namespace Fehlerbox {

// The text the box shows: the error's message, with a full stop appended when
// its last character sorts after "." (as letters and digits do). Running out
// of memory reads "Zu wenig Arbeitsspeicher".
QString meldung(std::exception_ptr fehler);

// Where the text goes instead of the modal box when set: tests read it here.
inline std::function<void(const QString&)> anzeige;

// Shows the error: a modal box with the error icon, one OK button, the text of
// meldung() and the application's display name as caption.
void zeige(std::exception_ptr fehler) noexcept;

// The handler as the event loop runs it: an exception that escapes it ends it
// and is shown.
template <class Handler>
auto abgesichert(Handler handler) {
    return [handler = std::move(handler)]() noexcept {
        try {
            handler();
        } catch (...) {
            zeige(std::current_exception());
        }
    };
}

}  // namespace Fehlerbox

#include "TLabeledEdit.hpp"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>

namespace {

// Half of d rounded toward minus infinity (an arithmetic shift since C++20),
// so that a label taller than its edit still sits by the same rule.
int halbAbgerundet(int d) { return d >> 1; }

}  // namespace

// The label is the edit's buddy: a screen reader names the edit by it and relates the two.
TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), label_(new QLabel(parent)) {
    label_->setBuddy(this);
}

TLabeledEdit::~TLabeledEdit() { delete label_.data(); }

QString TLabeledEdit::beschriftung() const { return label_->text(); }

void TLabeledEdit::setBeschriftung(const QString& text) {
    label_->setText(text);
    passeBeschriftungAn();
}

QSize TLabeledEdit::beschriftungsgroesse() const { return label_->minimumSize(); }

void TLabeledEdit::setBeschriftungsgroesse(QSize groesse) {
    label_->setMinimumSize(groesse);
    passeBeschriftungAn();
}

QLabel* TLabeledEdit::beschriftungsLabel() const { return label_; }

QMenu* TLabeledEdit::kontextmenue() {
    QMenu* menue = createStandardContextMenu();
    for (QAction* eintrag : menue->actions()) eintrag->setText(eintrag->text().section(u'\t', 0, 0));
    return menue;
}

void TLabeledEdit::contextMenuEvent(QContextMenuEvent* ereignis) {
    QMenu* menue = kontextmenue();
    menue->setAttribute(Qt::WA_DeleteOnClose);
    menue->popup(ereignis->globalPos());
}

QVariant TLabeledEdit::inputMethodQuery(Qt::InputMethodQuery frage) const {
    if (frage == Qt::ImEnabled && !testAttribute(Qt::WA_InputMethodEnabled)) return false;
    return QLineEdit::inputMethodQuery(frage);
}

bool TLabeledEdit::event(QEvent* ereignis) {
    switch (ereignis->type()) {
        case QEvent::FontChange:
            label_->setFont(font());
            passeBeschriftungAn();
            break;
        case QEvent::Move:
        case QEvent::Resize: passeBeschriftungAn(); break;
        case QEvent::Show:
        case QEvent::Hide: label_->setVisible(ereignis->type() == QEvent::Show); break;
        default: break;
    }
    return QLineEdit::event(ereignis);
}

void TLabeledEdit::focusInEvent(QFocusEvent* ereignis) {
    QLineEdit::focusInEvent(ereignis);
    const Qt::FocusReason grund = ereignis->reason();
    const bool zurueckMitFenster = grund == Qt::ActiveWindowFocusReason && mitFensterGegangen_;
    mitFensterGegangen_ = false;
    // A click places the cursor itself; focus that comes back from a context
    // menu or with the window never really left.
    if (grund != Qt::MouseFocusReason && grund != Qt::PopupFocusReason && !zurueckMitFenster) selectAll();
}

void TLabeledEdit::focusOutEvent(QFocusEvent* ereignis) {
    mitFensterGegangen_ = ereignis->reason() == Qt::ActiveWindowFocusReason;
    QLineEdit::focusOutEvent(ereignis);
}

// Left: the edit's left minus the label's width minus 3; top: the edit's top
// plus half the difference of the heights, rounded down.
void TLabeledEdit::passeBeschriftungAn() {
    label_->adjustSize();
    const QRect edit = geometry();
    label_->move(edit.left() - label_->width() - 3,
                 edit.top() + halbAbgerundet(edit.height() - label_->height()));
}

#include "TLabeledEdit.hpp"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>

namespace {

// Half of d rounded toward minus infinity (an arithmetic shift since C++20),
// so that a label taller than its edit still sits by the same rule.
int halbAbgerundet(int d) { return d >> 1; }

}  // namespace

TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), label_(new QLabel(parent)) {}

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

bool TLabeledEdit::event(QEvent* ereignis) {
    switch (ereignis->type()) {
    case QEvent::FontChange:
        label_->setFont(font());
        passeBeschriftungAn();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        passeBeschriftungAn();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        label_->setVisible(ereignis->type() == QEvent::Show);
        break;
    default:
        break;
    }
    return QLineEdit::event(ereignis);
}

void TLabeledEdit::focusInEvent(QFocusEvent* ereignis) {
    QLineEdit::focusInEvent(ereignis);
    // A click places the cursor itself, and focus that comes back from a
    // context menu never really left.
    if (ereignis->reason() != Qt::MouseFocusReason && ereignis->reason() != Qt::PopupFocusReason)
        selectAll();
}

// Left: the edit's left minus the label's width minus 3; top: the edit's top
// plus half the difference of the heights, rounded down.
void TLabeledEdit::passeBeschriftungAn() {
    label_->adjustSize();
    const QRect edit = geometry();
    label_->move(edit.left() - label_->width() - 3,
                 edit.top() + halbAbgerundet(edit.height() - label_->height()));
}

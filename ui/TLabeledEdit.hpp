// A single-line edit that carries its own caption label.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QSize>
#include <QString>

class QLabel;
class QMenu;

// The label lives in the edit's parent, 3 pixels to the left of the edit and
// centred on it vertically. It is as large as its text needs, but never smaller
// than its design size: the form keeps the layout of the font it was drawn in
// even where a substitute font with other metrics draws the text.
//
// The edit selects its whole text whenever it gains the keyboard focus other
// than by a mouse click, so that typing replaces it; the window coming back
// to the front gives back the focus it had, caret and selection as they were.
//
// Without Qt::WA_InputMethodEnabled it tells input methods that it takes none
// (QLineEdit answers that query without looking at the attribute).
class TLabeledEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString beschriftung READ beschriftung WRITE setBeschriftung)
    Q_PROPERTY(QSize beschriftungsgroesse READ beschriftungsgroesse WRITE setBeschriftungsgroesse)

public:
    explicit TLabeledEdit(QWidget* parent = nullptr);
    ~TLabeledEdit() override;

    QString beschriftung() const;
    void setBeschriftung(const QString& text);
    QSize beschriftungsgroesse() const;
    void setBeschriftungsgroesse(QSize groesse);

    QLabel* beschriftungsLabel() const;

    // The context menu: QLineEdit's entries without their shortcuts, which a
    // key filter may take away.
    QMenu* kontextmenue();

    QVariant inputMethodQuery(Qt::InputMethodQuery frage) const override;

protected:
    bool event(QEvent* ereignis) override;
    void focusInEvent(QFocusEvent* ereignis) override;
    void focusOutEvent(QFocusEvent* ereignis) override;
    void contextMenuEvent(QContextMenuEvent* ereignis) override;

private:
    void passeBeschriftungAn();

    QPointer<QLabel> label_;
    // The focus left with the window, not for another control.
    bool mitFensterGegangen_ = false;
};

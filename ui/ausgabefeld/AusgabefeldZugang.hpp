// What a screen reader learns of the output box: an editable text named by the box's accessible
// name, its text by character, word and line, the caret and the selection.
#pragma once

#include <optional>

#include <QAccessibleWidget>

class Ausgabefeld;

// Every answer comes from the box's own lines by offsets: a query copies what it returns and no
// more, whatever the length of the other lines. Offsets count the characters of the text, the
// lines joined by "\n".
//
// Items, as Qt's own text boxes have them: a character is a character of the line (a surrogate
// pair or a letter with its combining marks) or the line break behind it; a word is a run of
// characters of one class (wortklasse: what a double click selects) or a line break; a line
// holds the line break that ends it; the box holds numbers and their labels rather than prose, so
// a sentence or a paragraph is a line too. textAtOffset gives the item that holds the offset,
// textBeforeOffset the one before it and textAfterOffset the one after it; nothing (an empty text
// and both offsets -1) beyond the text, in an empty box, and at the text's end but for lines. An
// offset of -1 stands for the text's end, as in Qt's own text boxes.
class AusgabefeldZugang : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AusgabefeldZugang(Ausgabefeld* feld);

    // For QAccessible::installFactory: this interface for an Ausgabefeld, nothing for other classes.
    static QAccessibleInterface* fabrik(const QString& klasse, QObject* objekt);

    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType typ) override;
    using QAccessibleWidget::text;

    // QAccessibleTextInterface; offsets out of 0 ... characterCount() are clamped where the
    // interface sets or copies, and answered with nothing where it asks.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    // In screen coordinates; an empty rectangle beyond the text.
    QRect characterRect(int offset) const override;
    // -1 where the point is outside the box or beside the lines.
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    // The text has no attributes: one run over all of it.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    struct Bereich {
        int von;
        int bis;
    };

    Ausgabefeld& feld() const;
    std::optional<Bereich> bereichBei(int versatz, QAccessible::TextBoundaryType art) const;
    QString ausgeben(std::optional<Bereich> bereich, int* startOffset, int* endOffset) const;
};

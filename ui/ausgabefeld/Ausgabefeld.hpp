#pragma once

#include <functional>
#include <optional>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include "AusgabefeldText.hpp"
#include "AusgabefeldVerlauf.hpp"

class QMenu;

// The output box Ausgabe: a multi-line plain-text box the user may also type into, without
// wrapping, with a horizontal scroll bar and none for lines, its whole text selectable and
// copyable. It offers the part of QPlainTextEdit that the window uses, under the same names.
//
// Why not QPlainTextEdit: a run of a million places writes a line of a million and one of two
// million digits, and QPlainTextEdit shapes and lays out every glyph of both. This box keeps each
// line as its text with a sparse table of x offsets (AusgabefeldZeile) and lays out and paints
// only the pieces that reach into the box. Figures of both: bench/ausgabefeld/README.md.
//
// A screen reader reads it through AusgabefeldZugang, whose factory the first box installs; the
// box reports its changes to it only while one listens (QAccessible::isActive()).
class Ausgabefeld : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit Ausgabefeld(QWidget* parent = nullptr);

    QString toPlainText() const { return text_.alles(); }
    int lineCount() const { return text_.zeilen(); }
    const QString& line(int i) const { return text_.zeile(i).text(); }

    // The characters of a line that are at least partly inside the box: [von, bis).
    struct Spalten {
        qsizetype von;
        qsizetype bis;

        bool operator==(const Spalten&) const = default;
    };
    Spalten sichtbarerBereich(int zeile) const;

    // Undo, Redo, Cut, Copy, Paste, Delete and Select All, as they apply now; the caller owns it.
    QMenu* createStandardContextMenu();

    // What the accessibility interface (AusgabefeldZugang) reads and sets.
    const AusgabefeldText& inhalt() const { return text_; }
    AusgabefeldStelle caret() const { return caret_; }
    AusgabefeldStelle anker() const { return anker_; }
    // Selects from `anker` to `caret` (nothing where they are equal) and scrolls the caret into view.
    void setzeAuswahl(AusgabefeldStelle anker, AusgabefeldStelle caret);
    // Scrolls just far enough for the place to be inside the box, clear of the gaps.
    void zeigeStelle(AusgabefeldStelle s);
    // The cell of the character behind a place, in the viewport's coordinates: as wide as the
    // character is drawn, a blank's width for a line break or the text's end, a line high.
    QRect zeichenfeld(AusgabefeldStelle s) const;
    // The character under a point of the viewport; none beside or below the lines.
    std::optional<AusgabefeldStelle> zeichenUnter(QPoint p) const;

public slots:
    void clear();
    // Adds the text as a new line after the last one (as lines, where it holds line breaks).
    void appendPlainText(const QString& text);
    void selectAll();
    void copy() const;
    void cut();
    void paste();
    void undo();
    void redo();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery abfrage) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    enum class Bewegung {
        ZeichenLinks,
        ZeichenRechts,
        WortLinks,
        WortRechts,
        ZeileHoch,
        ZeileRunter,
        SeiteHoch,
        SeiteRunter,
        Zeilenanfang,
        Zeilenende,
        Textanfang,
        Textende
    };

    std::function<void()> tastenaktion(const QKeyEvent* e);
    AusgabefeldStelle ziel(Bewegung b) const;
    AusgabefeldStelle wortRechts(AusgabefeldStelle s) const;
    AusgabefeldStelle wortLinks(AusgabefeldStelle s) const;
    void bewege(Bewegung b, bool markieren);
    void loesche(Bewegung b);
    void setzeCaret(AusgabefeldStelle s, bool markieren);
    void ersetze(AusgabefeldStelle von, AusgabefeldStelle bis, const QString& neu);
    void aendere(AusgabefeldStelle von, AusgabefeldStelle bis, const QString& neu, bool getippt);
    void ersetzeAuswahl(const QString& text, bool getippt = false);
    void entferneAuswahl();
    void waehleWortBei(AusgabefeldStelle s);

    bool hatAuswahl() const { return caret_ != anker_; }
    AusgabefeldStelle auswahlVon() const { return std::min(caret_, anker_); }
    AusgabefeldStelle auswahlBis() const { return std::max(caret_, anker_); }
    QString ausgewaehlt() const { return text_.text(auswahlVon(), auswahlBis()); }
    void merkeMausauswahl() const;

    int zeilenhoehe() const;
    int ganzSichtbareZeilen() const;
    qreal linkerRand() const;
    qreal xVon(AusgabefeldStelle s) const;
    int obenVon(int zeile) const;
    QRect caretRechteck() const;
    AusgabefeldStelle stelleBei(QPointF p) const;

    void nachAenderung();
    void aktualisiereRollbalken();
    void zeigeCaret() { zeigeStelle(caret_); }
    void meldeText(qsizetype an, const QString& entfernt, const QString& eingefuegt);
    void meldeCaret();
    void blinkeNeu();
    void zeichneZeile(QPainter& p, int zeile, qreal links, qreal rechts) const;
    void zeichneAuswahl(QPainter& p, int zeile, qreal links, qreal rechts) const;

    AusgabefeldText text_;
    AusgabefeldVerlauf verlauf_;
    AusgabefeldStelle caret_;
    AusgabefeldStelle anker_;
    // Where Up and Down keep the caret: the x offset it had before the first of them.
    std::optional<qreal> wunschX_;
    bool mausZieht_ = false;
    bool caretAn_ = false;
    QBasicTimer blinker_;
    // The caret and the selection (from, to; none is 0, 0) as offsets, as a screen reader was
    // last told them.
    qsizetype gemeldeterCaret_ = 0;
    std::pair<qsizetype, qsizetype> gemeldeteAuswahl_;
};

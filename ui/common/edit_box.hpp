#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QRect>
#include <QString>

#include "files/gamefile.hpp"

namespace fornaval::ui {

// A single-line edit box that stays quick however long its text grows. QLineEdit measures
// and shapes its whole text again on every paint (each key, each blink of the cursor);
// beyond kLongText characters this box paints itself instead, laying out only the
// characters around the cursor, and maps mouse positions through that same stretch. The
// text itself, its editing, undo and clipboard stay QLineEdit's own.
//
// A read-only box whose text is wider than the box shows the whole text in its tooltip,
// kept up to date as the text changes; the tooltip is plain text, whatever the field holds.
//
// A box holds at most kMaxLength characters (UTF-16 code units, as Qt counts them): typing,
// pasting or dropping more is cut there, with a beep. Its undo history reaches back over
// about kUndoReach characters typed, pasted or deleted, then starts afresh: QLineEdit keeps
// some 16 bytes for each, for as long as the box lives. The headless driver and saved
// games keep texts of any length; a saved game with a longer one does not open here.
class FieldEdit final : public QLineEdit {
public:
    static constexpr qsizetype kLongText = 2000;
    static constexpr int kMaxLength = static_cast<int>(kBoxTextLimit);
    static constexpr qsizetype kUndoReach = 2 * kMaxLength;

    explicit FieldEdit(QWidget* parent);

    // Called when typing or pasting was cut at kMaxLength; beeps unless replaced.
    std::function<void()> cut;

    bool paintsItself() const { return text().size() > kLongText; }
    // Whether the whole text shows inside the box, as QLineEdit lays it out.
    bool textFits() const;

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct View;
    View view();
    QRect textRect() const;
    qsizetype positionAt(const QPoint& point);
    void updateToolTip();
    // After an edit of the text `before`, of which `kept` characters were not selected,
    // that asked to insert `wanted`: a cut is signalled, and the undo history started
    // afresh once it reaches far enough.
    void edited(const QString& before, qsizetype kept, qsizetype wanted, bool composing);
    void forgetUndo();

    qsizetype first_ = 0;  // the text position at the left edge of the box
    qsizetype dragAnchor_ = -1;
    qsizetype undoReach_ = 0;  // characters edited since the undo history started
};

// A single-line edit box (a FieldEdit) with its text centred.
QLineEdit* makeEdit(QWidget* parent, const QString& name, const QRect& box, const QString& text, bool readOnly,
                    const QFont& font, const QColor& background = QColor(), const QColor& foreground = QColor());

}  // namespace fornaval::ui

#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

class QSvgRenderer;

// The kinds of control the two windows are built from, each placed by hand at a fixed
// position in layout pixels.
namespace fornaval::ui {

// A label that sizes itself to its text, keeping either its left or its right edge in
// place as the text changes. Text is always plain: a field can hold anything typed. A text
// that grows past the edge of the window (the factory's count in a game of huge orders)
// shows whole in the label's tooltip.
class TextLabel final : public QLabel {
public:
    enum class Anchor { Left, Right };

    // edge is the left edge for Anchor::Left and the right edge for Anchor::Right.
    TextLabel(QWidget* parent, const QString& text, int edge, int top, const QFont& font, Anchor anchor = Anchor::Left);

    void setColour(const QColor& colour);
    void setFieldText(const QString& text);

private:
    void fit();

    int edge_;
    int height_ = 0;
    Anchor anchor_;
};

// How a picture fills its box; a fitted picture starts at the box's top-left corner.
enum class Fit {
    Natural,  // its own size, cut off by the box
    Shrink,   // scaled down to fit if larger, keeping proportions
    Scale,    // scaled up or down to fit, keeping proportions
    Stretch,  // stretched to fill the box
};

// A picture drawn from an SVG resource over whatever lies beneath it.
class PictureBox final : public QWidget {
public:
    PictureBox(QWidget* parent, const QString& resource, const QRect& box, Fit fit);
    ~PictureBox() override;

    // Where the picture lands inside the box, in layout pixels.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QSvgRenderer> renderer_;
    Fit fit_;
    QPixmap cache_;  // rendered at the device pixel ratio of the last paint
};

// Gives a button, an edit box or a drop-down list a focus frame that shows: a 2-pixel
// border in the focus colour while the control has the keyboard focus, drawn over the
// style's own faint one. Nothing is moved or resized: only the drawing changes.
void showFocusFrame(QWidget* control);

// Places a top-level window, before it is shown, so that its whole frame (title bar and
// borders included) is centred on the work area of its owner's screen. Under X11 the
// frame's size is known only once the window manager has framed the window: until then
// the frame of the last window seen framed stands in for it, and the window is centred
// again, once, as soon as its own frame is known.
void centreOnWorkArea(QWidget& window);
// A box centred, with its frame, on the screen's work area every time it is shown, rather
// than over its parent.
class CentredBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;
};

// How a window goes beside the board the first time it is shown.
struct Beside {
    QSize preferred;   // its size where there is room; taller than the screen for all of its height
    int minimumWidth;  // narrower than this, it does not go beside the board
    bool moveOwner;    // the board may move towards the left of the screen to make room
};

// Places a top-level window, before it is shown, beside its owner on the owner's screen,
// frames included: on the right where there is room, else on the left, else (when allowed)
// on the right after moving the owner left just enough; where there is no room at all,
// centred over the owner. Its top is level with the owner's.
void placeBeside(QWidget& window, QWidget& owner, const Beside& how);

// A push button that passes every character typed on it while it has the focus to a
// callback, then handles the key as a button does; Enter clicks it, as Space does.
class KeyButton final : public QPushButton {
public:
    KeyButton(QWidget* parent, const QString& caption, const QRect& box, const QFont& font);

    std::function<void(char32_t)> typed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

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
    static constexpr int kMaxLength = 10'000;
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

// A tooltip that shows `text` as it is, never as markup: Qt takes any tooltip that looks
// like markup for rich text, so the text goes escaped into a paragraph that keeps its
// blanks. A text of more than a few hundred characters is shortened in the middle.
QString plainToolTip(const QString& text);

// A single-line edit box (a FieldEdit) with its text centred.
QLineEdit* makeEdit(QWidget* parent, const QString& name, const QRect& box, const QString& text, bool readOnly,
                    const QFont& font, const QColor& background = QColor(), const QColor& foreground = QColor());

}  // namespace fornaval::ui

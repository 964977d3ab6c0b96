#pragma once

#include <memory>

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class QSvgRenderer;

// The labels and pictures of the two windows, each placed by hand at a fixed position in
// layout pixels.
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

}  // namespace fornaval::ui

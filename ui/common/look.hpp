#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string>
#include <string_view>

// Fonts and colours shared by the two windows. Every size here is in layout pixels at
// 96 dpi: widgets are placed in Qt's device-independent pixels and Qt scales them, fonts
// included, with the screen's density.
namespace fornaval::ui {

enum FontStyle : unsigned { Regular = 0, Bold = 1, Italic = 2 };

// Makes Tahoma available: the system's own if it has one, otherwise the metric-compatible
// copy of the fonts-wine package, which sits outside fontconfig's folders. Without either
// the windows use the default sans font. Safe to call more than once.
void loadFonts();

// Tahoma at a point size as the layout gives it. The pixel size is fixed from the points
// at 96 dpi so that text keeps its place among the controls whatever dpi the system
// reports; Qt's scaling enlarges both together.
QFont tahoma(int points, unsigned style = Regular);

// The vertical extent of a line of text as the layout was measured: the font file's own
// Windows ascent and descent (its OS/2 table), which are taller than the typographic
// metrics Qt lays text out with. A label of the layout is this tall and puts its
// baseline this far down, so that labels of different sizes share baselines as designed.
struct LineBox {
    int ascent;
    int height;
};
LineBox lineBox(const QFont& font);

inline QColor rgb(unsigned hex) { return QColor(QRgb(hex)); }

// The frame around the control that has the keyboard focus: a dark blue that stands out
// against both windows' backgrounds and every field's colour.
inline QColor focusColour() { return rgb(0x0B3D91); }

// A field's name or text, held by the core as UTF-8.
inline QString qstr(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A path as the file functions take it: in the file system's own encoding.
std::string localPath(const QString& path);

}  // namespace fornaval::ui

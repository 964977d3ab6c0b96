#pragma once

#include <QString>

// Texts of any length shown where a long one would cost Qt's layout dearly or spill out:
// in boxes and in tooltips.
namespace fornaval::ui {

// The text a box shows: a text of more than a few hundred characters (or a few lines) is
// shortened in the middle, around an ellipsis, so that Qt's layout of the box's label
// stays instant whatever the user typed. Characters are never split.
QString boxText(const QString& text);

// A tooltip that shows `text` as it is, never as markup: Qt takes any tooltip that looks
// like markup for rich text, so the text goes escaped into a paragraph that keeps its
// blanks. A text of more than a few hundred characters is shortened in the middle.
QString plainToolTip(const QString& text);

}  // namespace fornaval::ui

#pragma once

#include <QString>

class QMessageBox;

// Texts from outside (files, names, archives) as widgets show them: as they stand, never as
// markup, and shortened where a long one would cost Qt's layout dearly or spill out.
namespace fornaval::ui {

// The text a box shows: a text of more than a few hundred characters (or a few lines) is
// shortened in the middle, around an ellipsis, so that Qt's layout of the box's label
// stays instant whatever the user typed. Characters are never split.
QString boxText(const QString& text);

// A tooltip that shows `text` as it is, never as markup: Qt takes any tooltip that looks
// like markup for rich text, so the text goes escaped into a paragraph that keeps its
// blanks. A text of more than a few hundred characters is shortened in the middle.
QString plainToolTip(const QString& text);

// A text for a window's title, shown as it stands: Qt takes "[*]" in a title for the mark of
// unsaved changes (shown or dropped), and shows "[*][*]" as "[*]".
QString titleText(const QString& text);

// A box's informative text, shown as it stands: QMessageBox::setTextFormat reaches its main
// text only, and the informative text's label takes one that looks like markup for rich text.
void setPlainInformativeText(QMessageBox& box, const QString& text);

// A text for a chart's legend, shown as it stands: Qt Charts lays a legend's entries out
// as rich text, loading any picture they name.
QString legendText(const QString& text);

}  // namespace fornaval::ui

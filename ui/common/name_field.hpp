#pragma once

class QLabel;
class QLineEdit;

namespace fornaval::ui {

// A field that takes a student's name refuses a character that hides in it or turns the
// text around it (U+202E, U+200B...): typed or pasted, it does not go in, and `notice`
// says why until the next change that goes in.
void refuseHiddenCharacters(QLineEdit& field, QLabel& notice);

}  // namespace fornaval::ui

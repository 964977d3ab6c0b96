#pragma once

#include <memory>

#include <QSettings>

class QWidget;

// What the windows remember from one run of the program to the next: where the user put
// each window and how large, the pace of the automatic run, the charts' comparison with
// the policy. Nothing of a game is kept here.
namespace fornaval::ui {

// The program's settings, in the user's configuration folder.
std::unique_ptr<QSettings> openSettings();

// Keeps a window's place and size in the settings under its object name, written each
// time the window is hidden (closed, or the program ending).
void rememberPlace(QWidget& window);
// Puts the window where it was last kept, if it was kept and the top of that place, where
// the title bar is, still lies on one of the screens. True when done.
bool restorePlace(QWidget& window);

}  // namespace fornaval::ui

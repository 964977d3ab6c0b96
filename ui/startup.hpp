#pragma once

class QCoreApplication;

namespace fornaval::ui {

// Qt's own texts in Italian, as the rest of the program is: the buttons of its boxes, its
// file dialogs, its context menus (Qt's translations, Debian qt6-translations-l10n), and
// the Italian forms of dates and sizes. False, with Qt's English left, when the
// translations are not installed.
bool speakItalian(QCoreApplication& app);

// Start-up without a window system. Qt answers a missing or unreachable display by
// aborting with a core dump; the program says instead, on standard error, that it needs a
// display and how to run it under a virtual one, and exits with status 1.
//
// False, once said, when there is plainly no display: no platform chosen by
// QT_QPA_PLATFORM or -platform, and neither DISPLAY nor WAYLAND_DISPLAY set.
bool displayNamed(int argc, char** argv);

// While one lives, a fatal error of Qt (its platform failing to start, most likely because
// the display named cannot be reached) is said the same way, with status 1. Other
// messages go where they went before.
class StartupGuard {
public:
    StartupGuard();
    ~StartupGuard();
    StartupGuard(const StartupGuard&) = delete;
    StartupGuard& operator=(const StartupGuard&) = delete;
    // The window system is up: Qt's own handling again.
    void done();

private:
    bool active_ = true;
};

}  // namespace fornaval::ui

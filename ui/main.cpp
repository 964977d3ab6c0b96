// Fornaval: the windowed program. It reads no command line; its settings are where the
// user left the windows and the pace of the automatic run; files only when the user opens
// them from the menu.

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLocale>
#include <QTimer>

#include "ui/board_window.hpp"
#include "ui/parameter_window.hpp"
#include "ui/program.hpp"
#include "ui/startup.hpp"

namespace {

// Ends the program once the parameter window has painted itself, that is once both windows
// are up. Enabled by FORNAVAL_QUIT_WHEN_SHOWN=1, for measuring start-up time; not for users.
class QuitWhenShown final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Without a display Qt would abort with a core dump: say what is missing instead.
    if (!fornaval::ui::displayNamed(argc, argv)) return 1;
    fornaval::ui::StartupGuard startup;
    QApplication app(argc, argv);
    startup.done();
    QGuiApplication::setDesktopFileName(QStringLiteral("fornaval"));
    fornaval::ui::speakItalian(app);

    fornaval::ui::Program program;
    fornaval::GameContext& game = program.game();
    // Money texts use the locale's decimal mark until the first activation sets the comma.
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80)
        game.setDecimalMark(static_cast<char>(point.at(0).unicode()));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/icon.svg")));
    QuitWhenShown quitter;
    if (qEnvironmentVariableIntValue("FORNAVAL_QUIT_WHEN_SHOWN") == 1)
        program.parameters().installEventFilter(&quitter);

    program.show();
    QApplication::exec();
    return 0;
}

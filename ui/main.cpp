// Fornaval: the windowed program. Its command line names at most a file to open (a saved
// game or a scenario, as the desktop hands it over) and classes to debrief; its settings
// are where the user left the windows and the pace of the automatic run.

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QTimer>

#include "core/version.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/command_line.hpp"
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

// The arguments as the program was given them, for what needs no window.
QStringList plainArguments(int argc, char** argv) {
    QStringList out;
    for (int i = 1; i < argc; ++i) out << QString::fromLocal8Bit(argv[i]);
    return out;
}

// Help, the version and mistakes in the arguments are said on standard error or output
// before any window is asked for.
int answered(const fornaval::ui::CommandLine& c) {
    if (!c.error.isEmpty()) {
        std::fprintf(stderr, "Fornaval: %s\n\n%s", qPrintable(c.error), qPrintable(fornaval::ui::commandLineHelp()));
        return 2;
    }
    if (c.help) std::fputs(qPrintable(fornaval::ui::commandLineHelp()), stdout);
    if (c.version) std::printf("Fornaval %s\n", std::string(fornaval::kVersion).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt's own options are not the program's: read again once Qt has taken them out.
    {
        const fornaval::ui::CommandLine early = fornaval::ui::parseCommandLine(plainArguments(argc, argv));
        if (early.help || early.version) return answered(early);
    }
    // Without a display Qt would abort with a core dump: say what is missing instead.
    if (!fornaval::ui::displayNamed(argc, argv)) return 1;
    fornaval::ui::StartupGuard startup;
    QApplication app(argc, argv);
    startup.done();
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    fornaval::ui::CommandLine command = fornaval::ui::parseCommandLine(arguments);
    if (!command.error.isEmpty()) return answered(command);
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

    // Absolute paths, as the menu's dialogs give them.
    const auto absolute = [](const QString& path) { return QFileInfo(path).absoluteFilePath(); };
    QStringList classPaths;
    for (const QString& path : command.classPaths) classPaths << absolute(path);
    program.startWith(command.file.isEmpty() ? QString() : absolute(command.file), classPaths);
    program.show();
    QApplication::exec();
    return 0;
}

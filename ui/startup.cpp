/*
 * Prepares the Qt start-up: an Italian default locale with Qt's Italian translations, a check for
 * a display before Qt starts, and a guard whose message handler turns a fatal Qt message into a
 * short explanation and exit status 1. The guard installs its handler when constructed; done() or
 * destruction restores Qt's default handler once.
 */
#include "ui/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <QtGlobal>

namespace fornaval::ui {

namespace {

constexpr const char* kHint = "Run it on a desktop, or under a virtual display: xvfb-run -a Fornaval\n";

// Before the guard, Qt's own handler: nothing of the program's installs one earlier.
void onStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Non-fatal messages still go to standard error, formatted with Qt's own message pattern.
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    // The Wayland display is named when one is set, otherwise the X display; with neither, the
    // quotes are empty.
    const QByteArray display = qgetenv("WAYLAND_DISPLAY").isEmpty() ? qgetenv("DISPLAY") : qgetenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "Fornaval cannot open its windows: the display \"%s\" cannot be reached.\n%s",
                 display.constData(), kHint);
    // Flushed by hand because _Exit ends the process without flushing stdio streams.
    std::fflush(stderr);
    // Not exit(): Qt is half way through starting, and nothing of the program's exists yet.
    std::_Exit(1);
}

}  // namespace

bool speakItalian(QCoreApplication& app) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    auto* qt = new QTranslator(&app);
    // The translator belongs to the application object; on a failed load it is deleted, and the
    // default locale stays Italian.
    if (!qt->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

bool displayNamed(int argc, char** argv) {
    // An explicit platform choice, by environment or argument, counts as a display: Qt decides
    // whether it works.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
    std::fprintf(stderr,
                 "Fornaval needs a display to show its windows, and this session has none "
                 "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n%s",
                 kHint);
    return false;
}

StartupGuard::StartupGuard() { qInstallMessageHandler(onStartupMessage); }

StartupGuard::~StartupGuard() { done(); }

void StartupGuard::done() {
    // The flag keeps done() from resetting the handler twice, e.g. once explicitly and again in
    // the destructor.
    if (!active_) return;
    active_ = false;
    qInstallMessageHandler(nullptr);
}

}  // namespace fornaval::ui

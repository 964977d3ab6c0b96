// Not a test by itself: opens a class handed in (tests/ui/class_fixture.hpp) in the real
// program's "Classe" window and keeps it up for tests/ui/xvfb_classe.sh to take screenshots
// of. It writes, into the folder given, each tab of the window as it draws it, the class's
// CSV and PDF; at "next" in that folder it opens a student's game read-only with its
// history and Pagella; it ends at "done", or after two minutes.
// usage: ui_class_screens FOLDER

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "class_fixture.hpp"
#include "modal_driver.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/class/class_window.hpp"
#include "ui/class/student_game.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/program.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

bool waitForFile(const QDir& out, const char* name) {
    return QTest::qWaitFor([&] { return QFile::exists(out.filePath(QString::fromLatin1(name))); }, 120000);
}

int run(const QDir& out) {
    const QString folder = out.filePath(QStringLiteral("classe"));
    QDir(folder).removeRecursively();
    writeHandPlayedClass(folder.toStdString());

    Program p;
    p.startWith(QString(), {folder});
    p.show();
    if (!QTest::qWaitFor([&] { return p.classWindow() && p.classWindow()->table(); }, 60000)) {
        std::fprintf(stderr, "the class was not read\n");
        return 1;
    }
    ClassWindow& w = *p.classWindow();
    if (!QTest::qWaitFor([&] { return !w.searching(); }, 120000)) {
        std::fprintf(stderr, "the frontiers were not found\n");
        return 1;
    }
    w.raise();
    w.activateWindow();
    QTest::qWait(300);
    int failures = 0;
    w.selectRow(w.table()->groups.front().rows.at(3));
    for (int t = 0; t < w.tabs()->count(); ++t) {
        w.tabs()->setCurrentIndex(t);
        QTest::qWait(200);
        if (!w.grab().save(out.filePath(QStringLiteral("classe-scheda-%1.png").arg(t + 1)))) ++failures;
    }
    w.tabs()->setCurrentIndex(ClassWindow::TradeOffTab);
    try {
        w.exportCsv(out.filePath(QStringLiteral("classe.csv")));
        w.exportPdf(out.filePath(QStringLiteral("classe.pdf")));
    } catch (const Error& e) {
        std::fprintf(stderr, "export failed: %s\n", e.message().c_str());
        ++failures;
    }
    std::printf("ready: %zu games read\n", w.table()->read());
    std::fflush(stdout);
    if (!waitForFile(out, "next")) return 1;

    StudentGame* game = w.openStudent(w.table()->groups.front().rows.at(3));
    if (!game) return 1;
    game->showReport();
    game->showHistory();
    QTest::qWait(1500);
    std::printf("student\n");
    std::fflush(stdout);
    if (!waitForFile(out, "done")) return 1;
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const int status = run(out);
    // exit(), not quit(): quitting closes the board, which may ask about an unsaved game.
    std::fflush(stdout);
    std::_Exit(status);
}

#pragma once

#include <deque>
#include <functional>
#include <string>

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace fornaval::ui {
class Program;
class TDati;
}  // namespace fornaval::ui

class QAbstractButton;
class QLineEdit;
class QMessageBox;

// A core text as Qt shows it.
QString q(const std::string& s);
// Replaces an edit box's text by typing, as a user would.
void typeInto(QLineEdit* edit, const QString& text);
void click(QAbstractButton* button);

// Shows the program; `inside` acts on the parameter window of the first activation and
// must close it. False, with the reason, unless the board is active again afterwards.
bool startProgram(fornaval::ui::Program& p, const std::function<void(fornaval::ui::TDati&)>& inside, QByteArray* why);

// A test body that opens a modal window (the parameter window, a message box) blocks in
// its nested loop. The driver works from single-shot timers instead, which keep firing
// inside nested loops: each step waits until the application's active modal widget is the
// expected one, then acts on it, usually ending with closing it.
class ModalDriver {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    ModalDriver();
    ~ModalDriver();

    // Adds a step; steps run in order.
    ModalDriver& then(const QString& what, Match match, Act act);

    // Processes events until every step has run and returned, or a step has waited too
    // long (then whatever modal window is up is closed, so that the test can go on, and
    // the problem is recorded). Returns true when all steps ran.
    bool run(const std::function<void()>& start = {}, int timeoutMs = 10000);

    // What went wrong, for QVERIFY2.
    const QStringList& problems() const { return problems_; }
    QByteArray report() const { return problems_.join(QStringLiteral("; ")).toUtf8(); }

    static bool isParameters(QWidget* w);
    static bool isMessageBox(QWidget* w);
    static bool isFileDialog(QWidget* w);
    // Picks the path in a file dialog and accepts it.
    static Act chooseFile(const QString& path);

private:
    struct Step {
        QString what;
        Match match;
        Act act;
    };

    void poll();
    void schedule();
    void giveUp();

    std::deque<Step> steps_;
    QStringList problems_;
    QElapsedTimer waited_;
    int acting_ = 0;
    int timeoutMs_ = 10000;
    bool stopped_ = false;
    bool running_ = false;
    QWidget* outer_ = nullptr;  // the modal window the driver itself was started in
    QObject context_;           // the timers die with the driver
};

// Closes every modal window that comes up while it lives and keeps what it showed (a
// box's text, a window's caption): for actions that must show none.
class ModalCatcher {
public:
    ModalCatcher();
    QStringList seen;

private:
    QObject context_;
};

// Counts the paint events of the widgets it is installed on.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A left click on a widget delivered through its window, as the window system delivers one:
// unlike a click sent to the widget itself, it is refused while a modal window blocks.
void clickThroughWindow(QWidget* widget);

// What a message box showed, captured while it was up.
struct BoxSeen {
    QString title, text;
    int icon = -1;
    int textFormat = -1;
    QStringList buttons;
    QPoint offCentre;  // of the box's frame from the centre of the screen's work area
};

BoxSeen capture(QMessageBox* box);

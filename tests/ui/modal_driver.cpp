#include "modal_driver.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/program.hpp"

ModalDriver::ModalDriver() = default;

ModalDriver::~ModalDriver() = default;

ModalDriver& ModalDriver::then(const QString& what, Match match, Act act) {
    steps_.push_back({what, std::move(match), std::move(act)});
    return *this;
}

bool ModalDriver::isParameters(QWidget* w) { return qobject_cast<fornaval::ui::TDati*>(w) != nullptr; }

bool ModalDriver::isMessageBox(QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }

bool ModalDriver::isFileDialog(QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }

ModalDriver::Act ModalDriver::chooseFile(const QString& path) {
    return [path](QWidget* m) {
        auto* dialog = qobject_cast<QFileDialog*>(m);
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();  // public in QDialog
    };
}

QString q(const std::string& s) { return QString::fromStdString(s); }

void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

bool startProgram(fornaval::ui::Program& p, const std::function<void(fornaval::ui::TDati&)>& inside, QByteArray* why) {
    ModalDriver driver;
    driver.then("the parameter window at start-up", ModalDriver::isParameters,
                [&](QWidget*) { inside(p.parameters()); });
    const bool ok = driver.run([&] { p.show(); });
    *why = driver.report();
    if (!ok) return false;
    if (!QTest::qWaitFor([&] { return p.board().isActiveWindow(); }, 5000)) {
        *why = "the board did not become active again";
        return false;
    }
    return true;
}

void ModalDriver::schedule() {
    QTimer::singleShot(5, &context_, [this] { poll(); });
}

void ModalDriver::poll() {
    if (stopped_) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (steps_.empty()) {
        // Past the last step, any modal window is one too many: note it and close it, or the
        // test would block in its loop.
        if (!running_) return;
        if (acting_ == 0 && modal && modal != outer_ && modal->isVisible()) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            problems_ << QStringLiteral("unexpected modal window: %1").arg(box ? box->text() : modal->windowTitle());
            if (box) {
                box->done(0);
            } else {
                modal->hide();
            }
        }
        schedule();
        return;
    }
    if (!modal || !modal->isVisible() || !steps_.front().match(modal)) {
        if (waited_.elapsed() > timeoutMs_) {
            giveUp();
            return;
        }
        schedule();
        return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    waited_.restart();
    // The next poll is due before acting: the action may itself open a modal window and
    // block in its loop, where the next step must already be watching.
    schedule();
    ++acting_;
    step.act(modal);
    --acting_;
}

void ModalDriver::giveUp() {
    problems_ << QStringLiteral("timed out waiting for: %1").arg(steps_.front().what);
    steps_.clear();
    stopped_ = true;
    // Unblock the test: close every box and parameter window that is up, modal or not
    // (a window that should have been modal still runs its loop).
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            box->done(0);
        } else if (isParameters(w)) {
            w->hide();
        }
    }
}

bool ModalDriver::run(const std::function<void()>& start, int timeoutMs) {
    timeoutMs_ = timeoutMs;
    running_ = true;
    outer_ = QApplication::activeModalWidget();
    waited_.start();
    schedule();
    if (start) start();
    QElapsedTimer total;
    total.start();
    while ((!steps_.empty() || acting_ > 0) && !stopped_) {
        QTest::qWait(5);
        if (total.elapsed() > 4 * timeoutMs_) {
            problems_ << QStringLiteral("steps never finished");
            break;
        }
    }
    // Whatever the last step set going (a queued call, an activation) gets its chance to
    // open one more window here, while the driver still watches.
    QTest::qWait(30);
    running_ = false;
    return problems_.isEmpty();
}

void clickThroughWindow(QWidget* widget) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

BoxSeen capture(QMessageBox* box) {
    BoxSeen seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.textFormat = box->textFormat();
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text().remove(QLatin1Char('&'));
    if (const QScreen* screen = box->screen())
        seen.offCentre = box->frameGeometry().center() - screen->availableGeometry().center();
    return seen;
}

ModalCatcher::ModalCatcher() {
    auto* timer = new QTimer(&context_);
    QObject::connect(timer, &QTimer::timeout, &context_, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->text();
            box->done(0);
        } else {
            seen << modal->windowTitle();
            modal->hide();
        }
    });
    timer->start(5);
}

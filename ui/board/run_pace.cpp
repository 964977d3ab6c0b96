#include "ui/board/run_pace.hpp"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace fornaval::ui {

void RunPace::setDaysPerSecond(int days) {
    daysPerSecond_ = std::find(kChoices.begin(), kChoices.end(), days) != kChoices.end() ? days : 0;
    // The new pace counts from now.
    clock_.invalidate();
}

void RunPace::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    steps_ = 0;
    clock_.invalidate();
    if (changed) changed();
}

void RunPace::step() {
    if (paused_) ++steps_;
}

bool RunPace::wait(const std::function<bool()>& ending) {
    QTimer wake;
    wake.setSingleShot(true);
    for (;;) {
        if (ending()) return false;
        if (paused_) {
            if (steps_ > 0) {
                --steps_;
                clock_.invalidate();
                return true;
            }
            // Woken by whatever event comes; the timer only keeps the loop from sleeping on.
            wake.start(200);
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            continue;
        }
        if (daysPerSecond_ == 0) return true;
        const qint64 interval = 1000 / daysPerSecond_;
        if (!clock_.isValid()) {
            clock_.start();
            due_ = interval;
        }
        const qint64 now = clock_.elapsed();
        if (now >= due_) {
            // Late by more than a day (a box was up, the machine was busy): no burst of days to
            // catch up, the pace goes on from now.
            due_ = now - due_ > interval ? now + interval : due_ + interval;
            return true;
        }
        wake.start(static_cast<int>(due_ - now));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void RunPace::runsEnded() {
    clock_.invalidate();
    steps_ = 0;
    if (paused_) {
        paused_ = false;
        if (changed) changed();
    }
}

}  // namespace fornaval::ui

#pragma once

#include <array>
#include <functional>

#include <QElapsedTimer>

namespace fornaval::ui {

// The pace of the automatic run in the windows: how long the run waits after each day
// before the next, and its pause. It waits with the event loop running, so that whatever
// may happen between two turns still can; it changes nothing else of the run.
class RunPace {
public:
    // The paces on offer, in days a second; 0 is as fast as the machine goes.
    static constexpr std::array<int, 7> kChoices = {0, 50, 20, 10, 5, 2, 1};

    int daysPerSecond() const { return daysPerSecond_; }
    // A pace not on offer is taken as the fastest.
    void setDaysPerSecond(int days);

    // While paused, a run waits after its day until it is resumed or let take one more day.
    bool paused() const { return paused_; }
    void setPaused(bool paused);
    // While paused: the run waiting goes on by one day, then waits again.
    void step();

    // Called by the run after each day, once the pending events have run: waits until the
    // next day is due, letting events through. False, at once, when `ending` says the
    // program is ending.
    bool wait(const std::function<bool()>& ending);

    // No run goes on any more: the next one starts unpaused, with its first wait timed
    // from its own first day.
    void runsEnded();

    // Told whenever the pause starts or ends, for the menu.
    std::function<void()> changed;

private:
    int daysPerSecond_ = 0;
    bool paused_ = false;
    int steps_ = 0;
    QElapsedTimer clock_;
    qint64 due_ = 0;  // when the next day is due, in milliseconds of the clock
};

}  // namespace fornaval::ui

#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fornaval {

// What the handlers need from the windowing side besides the fields. The windows
// implement it with real boxes and a nested event loop, the headless driver by printing.
class Services {
public:
    virtual ~Services() = default;

    // The message box: returns once the user has closed it.
    virtual void showMessage(std::string_view text) = 0;
    // The error box; text already carries its final full stop.
    virtual void showError(std::string_view text) = 0;
    // Shows the parameter window modally: returns once it has closed.
    virtual void showParameters() = 0;
    // Closes the parameter window, ending its modal showing.
    virtual void closeParameters() = 0;
    // Whether the parameter window is shown: after "conferma dati", whether it went through.
    virtual bool parametersShown() const = 0;
    // Whether a box stands in front of the windows, waiting to be closed: until it is, a
    // person can do nothing else. Where boxes are modal to the toolkit, nothing gets by.
    virtual bool boxShown() const { return false; }
    // Lets every pending window event run. False once the program is ending (its main
    // window has closed): a loop that lets events through stops there.
    virtual bool processEvents() = 0;

    // The message box shown `times` times over, each closed before the next.
    virtual void showMessages(std::string_view text, std::uint64_t times) {
        for (std::uint64_t i = 0; i < times; ++i) showMessage(text);
    }
    // The next `turns` turns of an automatic run would each show this message and change
    // nothing else. Services whose processEvents lets nothing through that could change a
    // game may take them at once: the message shown once a turn, and the run ended where
    // processEvents would have ended it; they return the turns made. The windows play
    // every turn, since their events may change the game between two turns: nullopt.
    virtual std::optional<std::uint64_t> repeatTurns(std::string_view, std::uint64_t) { return std::nullopt; }
};

// For games nobody watches (the lab, the policy's games, benchmarks): nothing is shown,
// and no window has events to let through. The last error is kept, for the one who
// asked for the game.
class NoWindow final : public Services {
public:
    void showMessage(std::string_view) override {}
    void showError(std::string_view text) override { lastError_.assign(text); }
    void showParameters() override { shown_ = true; }
    void closeParameters() override { shown_ = false; }
    bool parametersShown() const override { return shown_; }
    bool processEvents() override { return !(stop_ && stop_->load(std::memory_order_relaxed)); }
    void showMessages(std::string_view, std::uint64_t) override {}
    std::optional<std::uint64_t> repeatTurns(std::string_view, std::uint64_t turns) override { return turns; }

    const std::string& lastError() const { return lastError_; }
    // Once *stop is set, a loop that lets events through (the automatic run) ends at its
    // next turn, as when the program ends: how the lab answers Ctrl-C inside a long game.
    void stopWhen(const std::atomic<bool>* stop) { stop_ = stop; }

private:
    const std::atomic<bool>* stop_ = nullptr;
    bool shown_ = false;
    std::string lastError_;
};

}  // namespace fornaval

#include "core/play.hpp"

#include <utility>

#include "core/error.hpp"
#include "core/value.hpp"

namespace fornaval {

namespace {

bool isSuggestionKey(char32_t key) { return key == U'S' || key == U's'; }

// A text the day step would dispatch: a whole number above zero.
bool placesAnOrder(const std::string& text) {
    try {
        return toQuantity(text) > 0;
    } catch (const Error&) {
        return false;  // the day step stops at it before it dispatches anything
    }
}

}  // namespace

PlayWatch::Orders PlayWatch::ordersOf(const Fields& f) {
    Orders o;
    for (Node n : kNodes) o[idx(n)] = f.text(info(n).order);
    return o;
}

void PlayWatch::actionStarted(UserAction action, char32_t key, const Fields& f) {
    // 'S' does something only while the planning mode is on.
    const bool suggestion =
        action == UserAction::calcoloKey && isSuggestionKey(key) && f.visible(Flag::Suggerimento_IMG);
    frames_.push_back({suggestion, suggestion ? ordersOf(f) : Orders{}});
}

void PlayWatch::actionEnded(const Fields& f) {
    if (frames_.empty()) return;
    const Frame frame = std::move(frames_.back());
    frames_.pop_back();
    if (!frame.suggestion) return;
    const Orders after = ordersOf(f);
    // A suggestion asked again over its own orders keeps them as its own; over orders
    // typed since, it starts afresh.
    Suggested s;
    if (suggested_ && suggested_->after == frame.before) s.wrote = suggested_->wrote;
    for (std::size_t i = 0; i < kNodeCount; ++i) s.wrote[i] = s.wrote[i] || after[i] != frame.before[i];
    s.after = after;
    suggested_ = std::move(s);
}

void PlayWatch::turn(TurnStep step) { runDay_ = step == TurnStep::dayStep; }

void PlayWatch::newGame() {
    suggested_.reset();
    runDay_ = false;
}

DayPlay PlayWatch::dayBegins(const Fields& f) {
    const std::optional<Suggested> suggested = std::exchange(suggested_, std::nullopt);
    if (std::exchange(runDay_, false)) return DayPlay::automatic;
    if (!suggested) return DayPlay::hand;
    const Orders now = ordersOf(f);
    if (now != suggested->after) return DayPlay::hand;
    // An order the player typed before asking, and the suggestion left standing, is the
    // player's.
    for (std::size_t i = 0; i < kNodeCount; ++i)
        if (!suggested->wrote[i] && placesAnOrder(now[i])) return DayPlay::hand;
    return DayPlay::suggestion;
}

}  // namespace fornaval

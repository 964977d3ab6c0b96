#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/events.hpp"
#include "core/fields.hpp"
#include "core/record.hpp"

namespace fornaval {

// Tells from a game's events how each day's orders were placed: by the automatic run, by
// the suggestion ('S') when the day reads the orders as it left them, or by hand. It
// hears only what a replay of the saved game hears too, so both tell the same.
class PlayWatch {
public:
    void actionStarted(UserAction action, char32_t key, const Fields& f);
    void actionEnded(const Fields& f);
    void turn(TurnStep step);
    void newGame();
    // A day step begins: how the orders it is about to read were placed.
    DayPlay dayBegins(const Fields& f);

private:
    using Orders = std::array<std::string, kNodeCount>;
    static Orders ordersOf(const Fields& f);

    struct Frame {
        bool suggestion;
        Orders before;
    };
    // The order texts as the suggestions since the last day left them, and which of them
    // a suggestion wrote rather than found.
    struct Suggested {
        Orders after;
        std::array<bool, kNodeCount> wrote{};
    };
    std::vector<Frame> frames_;
    std::optional<Suggested> suggested_;
    bool runDay_ = false;
};

}  // namespace fornaval

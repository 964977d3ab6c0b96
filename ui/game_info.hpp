#pragma once

#include <string>

namespace fornaval::ui {

// What the windows know about the game on the board besides its fields and log: the
// scenario it follows, if any, for saved games and the report.
struct GameInfo {
    std::string scenarioTitle;
    std::string scenarioCode;
};

}  // namespace fornaval::ui

#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/fields.hpp"

namespace fornaval::ui {

// What the windows know about the game on the board besides its fields and log: the
// scenario it follows, if any, for saved games, the guide and the report.
struct GameInfo {
    std::string scenarioTitle;
    std::string scenarioCode;
    std::string scenarioDescription{};
    // The parameter texts that make the scenario, where known: while the parameter window
    // holds them all, a new game still follows it.
    std::vector<std::pair<ParamField, std::string>> scenarioParameters{};

    bool hasScenario() const { return !scenarioTitle.empty() || !scenarioCode.empty(); }
};

}  // namespace fornaval::ui

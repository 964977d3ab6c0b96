#pragma once

#include <string>

#include "analysis/indicators.hpp"
#include "analysis/policy.hpp"
#include "files/report.hpp"

namespace fornaval::cli {

// The indicators as a table, with the decimal comma, for people.
std::string indicatorTable(const Indicators& ind);

// The planning policy on the game's demand, and the player's profit as a share of it, in
// a line for people.
std::string policyLine(const PolicyComparison& c);

}  // namespace fornaval::cli

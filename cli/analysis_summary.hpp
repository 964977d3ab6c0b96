#pragma once

#include <cstddef>
#include <string>

#include "analysis/findings.hpp"

namespace fornaval::cli {

// The game explained, for people: the `top` costliest findings, each with what the
// policy did on the same demand, and the days on which the gap to the policy grew most.
std::string analysisSummary(const GameAnalysis& a, std::size_t top = 5);

}  // namespace fornaval::cli

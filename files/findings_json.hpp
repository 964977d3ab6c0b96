#pragma once

#include <string>
#include <string_view>

#include "analysis/findings.hpp"

// A game's analysis as JSON, for programs (fornaval-sim report --json, the browser page):
// money as exact decimal numbers, kinds and causes by their names.
namespace fornaval {

// The findings, largest cost first: [{"tipo": ..., "giorno": ..., ...}, ...].
std::string findingsJson(const GameAnalysis& a);
// The days on which the gap to the policy grew most.
std::string gapDaysJson(const GameAnalysis& a);

// A JSON object with the analysis's members added at its end: "analisi" (the findings),
// "distacco_politica" (the gap days) and, when there is no analysis, "errore_analisi".
std::string withAnalysis(std::string_view object, const GameAnalysis& a);

}  // namespace fornaval

#pragma once

#include <string>

#include "core/context.hpp"
#include "files/gamefile.hpp"

// What the browser binding hands to JavaScript, as JSON texts built from the engine's own
// figures: the page and the tests only read them.
namespace fornaval::web {

// Every field of both windows by its script name ("MenuGEN.giorno", "Dati.durata", the
// bars, trucks and flags as the dump writes them).
std::string fieldsJson(const Fields& f);

// The day records from `from` on, with what the charts draw.
std::string daysJson(const GameLog& log, std::size_t from);

// Pagella's figures: report --json's indicators, the planning policy on the same demand,
// the best settings of the policy on it, the parameters the game started from, the
// indicators' rows as the one table names them, the findings of the game ("rilievi", as
// report --json's "analisi") and the days the gap to the policy grew most.
std::string reportJson(const GameLog& log, const SavedGameHeader& header);

// The two windows' layout table, for the page to build its controls from, and the most
// characters a box holds.
std::string layoutJson();

}  // namespace fornaval::web

#pragma once

#include <string>

#include "analysis/policy.hpp"
#include "core/record.hpp"
#include "files/csv.hpp"

// Pagella's figures for spreadsheets: one tidy table, a row per figure, with the numbers
// rounded as Pagella shows them. Qt-free, so that every front end writes the same file.
namespace fornaval {

// What Pagella says of the game besides its figures.
struct ReportCardHeader {
    std::string student;        // empty when not given
    std::string scenarioTitle;  // empty when the game followed no scenario
    std::string scenarioCode;
    std::string date;  // ISO 8601: 2026-12-15
};

// The columns sezione, voce, nodo, valore. Sections: "partita" (the header, the days and
// how they were played), "indicatori" (every indicator of every stock point that has it,
// and of the whole chain, "totale"), "variabilita_ordini", "politica" (the policy on the
// same demand, whole chain), "migliore_impostazione" (when best is given and found),
// "confronto" and "parametri" (as the first day read them). Counts are whole, euro to the
// cent, percentages and decimals to a tenth, ratios to a hundredth, as Pagella shows
// them; the user's texts are kept from being read as formulas. Dialect it starts with a
// UTF-8 byte order mark, which spreadsheets on an Italian desktop need to read the
// accented letters right. comparison is compareWithPolicy(log).
std::string reportCardCsv(const ReportCardHeader& header, const GameLog& log, const PolicyComparison& comparison,
                          const BestPolicyOutcome* best, CsvDialect dialect);

}  // namespace fornaval

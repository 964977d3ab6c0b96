#pragma once

#include <string>

#include "analysis/indicators.hpp"
#include "files/gamefile.hpp"

namespace fornaval {

// A saved game's indicators as JSON, for programs (fornaval-sim report --json, the
// browser page): money as exact decimal numbers.
struct ReportHeader {
    std::string file;
    SavedGameHeader saved;
};
std::string indicatorJson(const Indicators& ind, const ReportHeader& header);

// A text as a JSON string, quotes included.
std::string jsonString(std::string_view s);
// A double as JSON: 17 significant digits, null for what is not finite.
std::string jsonNumber(double x);
// Money as an exact decimal number with a full stop.
std::string jsonMoney(Money m);

}  // namespace fornaval

#pragma once

#include <string>

#include "analysis/indicators.hpp"
#include "files/gamefile.hpp"

namespace fornaval::cli {

// The indicators as a table, with the decimal comma, for people.
std::string indicatorTable(const Indicators& ind);

// The same figures as JSON, for programs: money as exact decimal numbers.
struct ReportHeader {
    std::string file;
    SavedGameHeader saved;
};
std::string indicatorJson(const Indicators& ind, const ReportHeader& header);

// A decimal with the comma and the given number of places, for tables.
std::string decimal(double x, int places);

}  // namespace fornaval::cli

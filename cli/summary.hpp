#pragma once

#include <string>

#include "analysis/indicators.hpp"
#include "files/report.hpp"

namespace fornaval::cli {

// The indicators as a table, with the decimal comma, for people.
std::string indicatorTable(const Indicators& ind);

// A decimal with the comma and the given number of places, for tables.
std::string decimal(double x, int places);

}  // namespace fornaval::cli

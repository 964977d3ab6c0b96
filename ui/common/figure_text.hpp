#pragma once

#include <cstdint>

#include <QString>

#include "core/arith.hpp"

// Figures as the history and the report show them to people: Italian digit grouping and
// decimal comma. Files get the exact forms of files/csv.hpp instead.
namespace fornaval::ui {

// 1234567 gives "1.234.567".
QString piecesText(std::int64_t pieces);
// Euro to the cent, rounded half away from zero: 12345678 (1234,5678 euro) gives "1.234,57".
QString euroText(Money amount);
// The same for a figure in euro, such as a class's mean profit, taken to the nearest count.
QString euroText(double euro);
// A number with the decimal comma and the given places: 97.25 with 1 gives "97,3".
QString decimalText(double x, int places);

// Euro as a number, for charts.
inline double euros(Money amount) { return moneyAsNumber(amount); }

}  // namespace fornaval::ui

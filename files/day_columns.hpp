#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/record.hpp"

// The one table of the day record's columns: what the CSV day log writes, and what the
// history's day table shows, column by column and in the same order.
namespace fornaval {

// Where a column belongs: the day itself, a stock point, or the chain as a whole.
enum class DayColumnPoint : std::uint8_t { day, N1, N2, N3, M, chain };

DayColumnPoint pointOf(Node n);

enum class DayColumnFormat : std::uint8_t {
    count,  // a whole number: pieces, days, the day, the seed word
    money,  // ten-thousandths of a euro
    flag,   // 0 or 1
};

struct DayColumn {
    std::string name;     // in the CSV header: a stable identifier
    std::string label;    // the table's header, in Italian; may hold a line break
    std::string meaning;  // a sentence, for a tooltip
    std::string unit;     // "pezzi", "euro", "giorni", or empty
    DayColumnFormat format;
    DayColumnPoint point;
    bool warning;  // a loss: worth standing out whenever it is not zero
    std::function<std::int64_t(const DayRecord&)> value;
};

// Every column, in the order of the CSV day log.
std::vector<DayColumn> dayColumns();

}  // namespace fornaval

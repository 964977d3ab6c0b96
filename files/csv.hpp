#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record.hpp"

// Tables for spreadsheets, RFC 4180: records end with CRLF, a field holding the
// separator, a quote or a line break is quoted, and quotes inside it doubled.
namespace fornaval {

enum class CsvDialect {
    it,    // ";" between fields and the decimal comma: what an Italian spreadsheet opens directly
    intl,  // "," between fields and the decimal point
};

std::optional<CsvDialect> csvDialectNamed(std::string_view name);
char csvSeparator(CsvDialect d);
char csvDecimalMark(CsvDialect d);

// Builds a table row by row.
class CsvTable {
public:
    explicit CsvTable(CsvDialect d) : dialect_(d) {}
    void row(const std::vector<std::string>& fields);
    const std::string& text() const { return text_; }
    CsvDialect dialect() const { return dialect_; }

private:
    CsvDialect dialect_;
    std::string text_;
};

// A text that a spreadsheet would take for a formula ("=...", "+...", "@...") gets a
// leading apostrophe, which spreadsheets show as plain text; numbers stay as they are.
std::string spreadsheetText(const std::string& text);

// A number with the dialect's decimal mark: shortest text that reads back the same double.
std::string csvNumber(double x, CsvDialect d);

// The game's day log: one row a day, a column for every figure of the day record.
std::string dayLogCsv(const GameLog& log, CsvDialect d);

}  // namespace fornaval

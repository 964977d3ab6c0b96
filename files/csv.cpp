/*
 * Writes spreadsheet text. Dialect names map to a separator and a decimal mark, CsvTable appends
 * quoted rows, spreadsheetText keeps formula-like texts from being evaluated, and dayLogCsv writes
 * a game log as one row a day over the shared column table.
 */
#include "files/csv.hpp"

#include "core/shortest.hpp"
#include "core/value.hpp"
#include "files/day_columns.hpp"

namespace fornaval {

std::optional<CsvDialect> csvDialectNamed(std::string_view name) {
    if (name == "it") return CsvDialect::it;
    if (name == "intl") return CsvDialect::intl;
    return std::nullopt;
}

char csvSeparator(CsvDialect d) { return d == CsvDialect::it ? ';' : ','; }
char csvDecimalMark(CsvDialect d) { return d == CsvDialect::it ? ',' : '.'; }

// A field is quoted only when it holds a quote, CR, LF or this dialect's separator, and each quote
// inside is doubled: in the it dialect a;"b becomes "a;""b".
void CsvTable::row(const std::vector<std::string>& fields) {
    const char sep = csvSeparator(dialect_);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) text_ += sep;
        const std::string& f = fields[i];
        if (f.find_first_of(std::string("\"\r\n") + sep) == std::string::npos) {
            text_ += f;
            continue;
        }
        text_ += '"';
        for (char c : f) {
            if (c == '"') text_ += '"';
            text_ += c;
        }
        text_ += '"';
    }
    text_ += "\r\n";
}

// Only texts starting with =, +, -, @, tab or CR can change. A sign followed only by digits,
// commas and dots stays as it is, so -12,5 passes, while -A1, =1, @5 and a lone - get the
// apostrophe.
std::string spreadsheetText(const std::string& text) {
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos) return text;
    // A plain number, signed or not, is no formula.
    bool number = text.size() > 1;
    for (std::size_t i = 1; i < text.size() && number; ++i) {
        const char c = text[i];
        number = (c >= '0' && c <= '9') || c == ',' || c == '.';
    }
    if (number && (text.front() == '-' || text.front() == '+')) return text;
    return "'" + text;
}

// Every dot becomes the mark, so 2.5 is written 2,5 in the it dialect.
std::string csvNumber(double x, CsvDialect d) {
    std::string s = shortestText(x);
    for (char& c : s)
        if (c == '.') c = csvDecimalMark(d);
    return s;
}

// Money columns hold counts of ten-thousandths of a euro and are written through moneyText with
// the dialect's mark; every other column is a plain integer.
std::string dayLogCsv(const GameLog& log, CsvDialect d) {
    const std::vector<DayColumn> cols = dayColumns();
    CsvTable table(d);
    std::vector<std::string> row;
    for (const DayColumn& c : cols) row.push_back(c.name);
    table.row(row);
    const char mark = csvDecimalMark(d);
    for (const DayRecord& day : log.days()) {
        row.clear();
        for (const DayColumn& c : cols) {
            const std::int64_t v = c.value(day);
            row.push_back(c.format == DayColumnFormat::money ? moneyText(Money::fromCount(v), mark)
                                                             : std::to_string(v));
        }
        table.row(row);
    }
    return table.text();
}

}  // namespace fornaval

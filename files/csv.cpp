#include "files/csv.hpp"

#include <functional>

#include "core/shortest.hpp"
#include "core/value.hpp"

namespace fornaval {

std::optional<CsvDialect> csvDialectNamed(std::string_view name) {
    if (name == "it") return CsvDialect::it;
    if (name == "intl") return CsvDialect::intl;
    return std::nullopt;
}

char csvSeparator(CsvDialect d) { return d == CsvDialect::it ? ';' : ','; }
char csvDecimalMark(CsvDialect d) { return d == CsvDialect::it ? ',' : '.'; }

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

std::string csvNumber(double x, CsvDialect d) {
    std::string s = shortestText(x);
    for (char& c : s)
        if (c == '.') c = csvDecimalMark(d);
    return s;
}

namespace {

struct Column {
    std::string name;
    std::function<std::string(const DayRecord&, char mark)> value;
};

std::string number(std::int64_t v) { return std::to_string(v); }

std::vector<Column> columns() {
    std::vector<Column> c;
    c.push_back({"giorno", [](const DayRecord& d, char) { return number(d.day); }});
    c.push_back({"seme", [](const DayRecord& d, char) { return std::to_string(d.seed); }});
    // Pieces, node by node in the order of the board's columns: shops, then warehouse.
    for (Node n : {Node::N1, Node::N2, Node::N3, Node::M}) {
        const std::string x = info(n).isShop ? "_N" + std::to_string(idx(n)) : "_M";
        const auto pieces = [n](Quantity NodeDay::*field) {
            return [n, field](const DayRecord& d, char) { return number(d.node(n).*field); };
        };
        if (info(n).isShop) {
            c.push_back({"domanda" + x, pieces(&NodeDay::demand)});
            c.push_back({"venduto" + x, pieces(&NodeDay::sold)});
            c.push_back({"perso" + x, [n](const DayRecord& d, char) { return number(d.node(n).lost); }});
        }
        c.push_back({"scorta" + x, pieces(&NodeDay::stock)});
        c.push_back({"in_viaggio" + x, pieces(&NodeDay::onTheWay)});
        c.push_back({"giorni_all_arrivo" + x, pieces(&NodeDay::daysLeft)});
        c.push_back({"ordinato" + x, pieces(&NodeDay::ordered)});
        c.push_back({"spedito" + x, pieces(&NodeDay::shipped)});
        c.push_back({"arrivato" + x, [n](const DayRecord& d, char) { return number(d.node(n).arrived); }});
        c.push_back({"partenza" + x, [n](const DayRecord& d, char) { return number(d.node(n).tripStarted ? 1 : 0); }});
    }
    c.push_back({"non_spedito_M", [](const DayRecord& d, char) { return number(d.unshipped); }});
    // Money of the day, then the running totals as the board shows them.
    for (Node n : {Node::N1, Node::N2, Node::N3, Node::M}) {
        const std::string x = info(n).isShop ? "_N" + std::to_string(idx(n)) : "_M";
        const auto money = [n](Money NodeDay::*field) {
            return [n, field](const DayRecord& d, char mark) { return moneyText(d.node(n).*field, mark); };
        };
        if (info(n).isShop) {
            c.push_back({"ricavo_giorno" + x, money(&NodeDay::revenue)});
            c.push_back({"costo_acquisto_giorno" + x, money(&NodeDay::purchase)});
        }
        c.push_back({"costo_ordine_giorno" + x, money(&NodeDay::orderCost)});
        c.push_back({"costo_mantenimento_giorno" + x, money(&NodeDay::holding)});
    }
    const auto total = [](Money ChainTotals::*field) {
        return [field](const DayRecord& d, char mark) { return moneyText(d.totals.*field, mark); };
    };
    c.push_back({"ricavo_totale", total(&ChainTotals::revenue)});
    c.push_back({"costo_acquisto_totale", total(&ChainTotals::purchase)});
    c.push_back({"costo_ordine_totale", total(&ChainTotals::orderCost)});
    c.push_back({"costo_mantenimento_totale", total(&ChainTotals::holding)});
    c.push_back({"ricavo_pezzo", [](const DayRecord& d, char mark) { return moneyText(d.price, mark); }});
    c.push_back({"costo_pezzo_negozio", [](const DayRecord& d, char mark) { return moneyText(d.pieceCost, mark); }});
    c.push_back({"profitto", [](const DayRecord& d, char mark) { return moneyText(d.profit, mark); }});
    return c;
}

}  // namespace

std::string dayLogCsv(const GameLog& log, CsvDialect d) {
    const std::vector<Column> cols = columns();
    CsvTable table(d);
    std::vector<std::string> row;
    for (const Column& c : cols) row.push_back(c.name);
    table.row(row);
    const char mark = csvDecimalMark(d);
    for (const DayRecord& day : log.days()) {
        row.clear();
        for (const Column& c : cols) row.push_back(c.value(day, mark));
        table.row(row);
    }
    return table.text();
}

}  // namespace fornaval

#include "cli/summary.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/value.hpp"

namespace fornaval::cli {

namespace {

constexpr std::array<Node, 4> kColumns = {Node::N1, Node::N2, Node::N3, Node::M};

std::string padLeft(const std::string& s, std::size_t width) {
    // Width in characters, not bytes: the labels hold accented letters.
    std::size_t shown = 0;
    for (char c : s) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return shown >= width ? s : std::string(width - shown, ' ') + s;
}

std::string padRight(const std::string& s, std::size_t width) {
    std::size_t shown = 0;
    for (char c : s) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return shown >= width ? s : s + std::string(width - shown, ' ');
}

std::string money(Money m) { return moneyText(m, ','); }

}  // namespace

std::string decimal(double x, int places) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, x);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string indicatorTable(const Indicators& ind) {
    std::string out;
    out += "giorni giocati: " + std::to_string(ind.days) + "\n";
    out += "profitto: " + money(ind.total.profit) + " €\n\n";
    const std::size_t label = 30, width = 14;
    out += padRight("", label);
    for (Node n : kColumns) out += padLeft(std::string(info(n).label), width);
    out += padLeft("Totale", width) + "\n";

    struct Row {
        const char* name;
        bool shopsOnly;
        std::function<std::string(const NodeIndicators&)> value;
    };
    const std::vector<Row> rows = {
        {"domanda (pezzi)", true, [](const NodeIndicators& n) { return std::to_string(n.demand); }},
        {"venduto (pezzi)", true, [](const NodeIndicators& n) { return std::to_string(n.sold); }},
        {"perso (pezzi)", true, [](const NodeIndicators& n) { return std::to_string(n.lost); }},
        {"tasso di servizio", true, [](const NodeIndicators& n) { return decimal(100.0 * n.fillRate, 1) + " %"; }},
        {"giorni con vendite perse", true, [](const NodeIndicators& n) { return std::to_string(n.stockoutDays); }},
        {"margine perso (€)", true, [](const NodeIndicators& n) { return money(n.lostMargin); }},
        {"scorta media (pezzi)", false, [](const NodeIndicators& n) { return decimal(n.averageStock, 2); }},
        {"ordini", false, [](const NodeIndicators& n) { return std::to_string(n.orders); }},
        {"ricavo (€)", true, [](const NodeIndicators& n) { return money(n.revenue); }},
        {"costo di acquisto (€)", true, [](const NodeIndicators& n) { return money(n.purchase); }},
        {"costo di ordine (€)", false, [](const NodeIndicators& n) { return money(n.orderCost); }},
        {"costo di mantenimento (€)", false, [](const NodeIndicators& n) { return money(n.holding); }},
        {"profitto (€)", false, [](const NodeIndicators& n) { return money(n.profit); }},
    };
    for (const Row& r : rows) {
        out += padRight(r.name, label);
        for (Node n : kColumns)
            out += padLeft(r.shopsOnly && !info(n).isShop ? std::string("-") : r.value(ind.node(n)), width);
        out += padLeft(r.value(ind.total), width) + "\n";
    }
    const auto ratio = [](const StageVariability& v) { return v.ratio ? decimal(*v.ratio, 2) : std::string("-"); };
    out += "\nvariabilità degli ordini (varianza degli ordini / varianza della domanda):\n";
    out += "  negozi " + ratio(ind.shopStage) + ", magazzino " + ratio(ind.warehouseStage) + "\n";
    return out;
}

}  // namespace fornaval::cli

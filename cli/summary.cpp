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

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string jsonNumber(double x) {
    if (!std::isfinite(x)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

std::string jsonMoney(Money m) { return moneyText(m, '.'); }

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

std::string indicatorJson(const Indicators& ind, const ReportHeader& h) {
    const auto node = [](const NodeIndicators& n) {
        return std::string("{") + "\"domanda\": " + std::to_string(n.demand) +
               ", \"venduto\": " + std::to_string(n.sold) + ", \"perso\": " + std::to_string(n.lost) +
               ", \"tasso_servizio\": " + jsonNumber(n.fillRate) +
               ", \"giorni_vendite_perse\": " + std::to_string(n.stockoutDays) +
               ", \"margine_perso\": " + jsonMoney(n.lostMargin) + ", \"scorta_media\": " + jsonNumber(n.averageStock) +
               ", \"ordini\": " + std::to_string(n.orders) + ", \"ricavo\": " + jsonMoney(n.revenue) +
               ", \"costo_acquisto\": " + jsonMoney(n.purchase) + ", \"costo_ordine\": " + jsonMoney(n.orderCost) +
               ", \"costo_mantenimento\": " + jsonMoney(n.holding) + ", \"profitto\": " + jsonMoney(n.profit) + "}";
    };
    const auto stage = [](const StageVariability& v) {
        return std::string("{\"varianza_ordini\": ") + jsonNumber(v.orderVariance) +
               ", \"varianza_domanda\": " + jsonNumber(v.demandVariance) +
               ", \"rapporto\": " + (v.ratio ? jsonNumber(*v.ratio) : std::string("null")) + "}";
    };
    std::string out = "{\n";
    out += "  \"file\": " + jsonString(h.file) + ",\n";
    out += "  \"scenario\": " + jsonString(h.saved.scenarioTitle) + ",\n";
    out += "  \"codice_scenario\": " + jsonString(h.saved.scenarioCode) + ",\n";
    out += "  \"salvata\": " + jsonString(h.saved.savedAt) + ",\n";
    out += "  \"giorni\": " + std::to_string(ind.days) + ",\n";
    out += "  \"profitto\": " + jsonMoney(ind.total.profit) + ",\n";
    out += "  \"nodi\": {\n";
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        const Node n = kColumns[i];
        out += "    " + jsonString(std::string(info(n).isShop ? "N" + std::to_string(idx(n)) : "M")) + ": " +
               node(ind.node(n)) + ",\n";
    }
    out += "    \"totale\": " + node(ind.total) + "\n  },\n";
    out += "  \"variabilita_ordini\": {\"negozi\": " + stage(ind.shopStage) +
           ", \"magazzino\": " + stage(ind.warehouseStage) + "}\n";
    out += "}\n";
    return out;
}

}  // namespace fornaval::cli

#include "cli/summary.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/indicator_table.hpp"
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

    // Percentages to a tenth, other decimals to a hundredth.
    const auto text = [](const IndicatorInfo& i, const NodeIndicators& n) {
        switch (i.format) {
            case IndicatorFormat::count: return std::to_string(countOf(i, n));
            case IndicatorFormat::money: return money(moneyOf(i, n));
            case IndicatorFormat::share: return decimal(100.0 * numberOf(i, n), 1) + " %";
            case IndicatorFormat::decimal: return decimal(numberOf(i, n), 2);
        }
        return std::string();
    };
    for (const IndicatorInfo& i : indicatorRows()) {
        out += padRight(std::string(i.shortLabel), label);
        for (Node n : kColumns) out += padLeft(hasIndicator(i, n) ? text(i, ind.node(n)) : std::string("-"), width);
        out += padLeft(text(i, ind.total), width) + "\n";
    }
    const auto ratio = [](const StageVariability& v) { return v.ratio ? decimal(*v.ratio, 2) : std::string("-"); };
    out += "\nvariabilità degli ordini (varianza degli ordini / varianza della domanda):\n";
    out += "  negozi " + ratio(ind.shopStage) + ", magazzino " + ratio(ind.warehouseStage) + "\n";
    return out;
}

std::string indicatorJson(const Indicators& ind, const ReportHeader& h) {
    // Every indicator of every node: shares as fractions, money as exact decimals.
    const auto node = [](const NodeIndicators& n) {
        std::string out = "{";
        for (const IndicatorInfo& i : indicatorRows()) {
            if (out.size() > 1) out += ", ";
            out += jsonString(i.name) + ": ";
            switch (i.format) {
                case IndicatorFormat::count: out += std::to_string(countOf(i, n)); break;
                case IndicatorFormat::money: out += jsonMoney(moneyOf(i, n)); break;
                case IndicatorFormat::share:
                case IndicatorFormat::decimal: out += jsonNumber(numberOf(i, n)); break;
            }
        }
        return out + "}";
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

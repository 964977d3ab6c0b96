#include "files/report.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "analysis/indicator_table.hpp"
#include "core/value.hpp"

namespace fornaval {

namespace {

constexpr std::array<Node, 4> kColumns = {Node::N1, Node::N2, Node::N3, Node::M};

}  // namespace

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

}  // namespace fornaval

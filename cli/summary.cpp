/*
 * Turns a game's indicators and the planning policy's comparison into Italian text for the
 * terminal, with money written with a comma. indicatorTable writes the days played and the profit,
 * then one row per indicator with a column for each of N1, N2, N3 and M and a total, padded to
 * fixed widths in characters, and ends with the order-variability ratios. policyLine says why the
 * policy stopped, or gives its profit, followed by the player's share of it when one exists.
 */
#include "cli/summary.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/indicator_table.hpp"
#include "console/output.hpp"
#include "core/value.hpp"
#include "files/text.hpp"

namespace fornaval::cli {

using console::decimal;

namespace {

// The column order of the table, left to right.
constexpr std::array<Node, 4> kColumns = {Node::N1, Node::N2, Node::N3, Node::M};

std::string padLeft(const std::string& s, std::size_t width) {
    // Width in characters, not bytes: the labels hold accented letters.
    std::size_t shown = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "à", two bytes,
    // counts as one. A text already as wide as the column comes back unpadded and widens its row.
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

std::string indicatorTable(const Indicators& ind) {
    std::string out;
    out += "giorni giocati: " + std::to_string(ind.days);
    if (ind.days > 0)
        out += " (a mano " + std::to_string(ind.daysByHand) + ", con il suggerimento " +
               std::to_string(ind.daysBySuggestion) + ", con l'esecuzione automatica " +
               std::to_string(ind.daysAutomatic) + ")";
    out += "\n";
    out += "profitto: " + money(ind.total.profit) + " €\n\n";
    // A 30-character label column, then 14 characters for each node and for the total.
    const std::size_t label = 30, width = 14;
    out += padRight("", label);
    for (Node n : kColumns) out += padLeft(std::string(info(n).label), width);
    out += padLeft("Totale", width) + "\n";

    // Percentages to a tenth, other decimals to a hundredth.
    const auto text = [](const IndicatorInfo& i, const NodeIndicators& n) {
        switch (i.format) {
            case IndicatorFormat::count: return std::to_string(countOf(i, n));
            case IndicatorFormat::money: return money(moneyOf(i, n));
            // A share of 0.8734 is printed as 87.3 with one place and " %".
            case IndicatorFormat::share: return decimal(100.0 * numberOf(i, n), 1) + " %";
            case IndicatorFormat::decimal: return decimal(numberOf(i, n), 2);
        }
        return std::string();
    };
    for (const IndicatorInfo& i : indicatorRows()) {
        out += padRight(std::string(i.shortLabel), label);
        // A node that does not have the indicator shows "-"; the total column is always computed.
        for (Node n : kColumns) out += padLeft(hasIndicator(i, n) ? text(i, ind.node(n)) : std::string("-"), width);
        out += padLeft(text(i, ind.total), width) + "\n";
    }
    // A stage with no ratio shows "-".
    const auto ratio = [](const StageVariability& v) { return v.ratio ? decimal(*v.ratio, 2) : std::string("-"); };
    out += "\nvariabilità degli ordini (varianza degli ordini / varianza della domanda):\n";
    out += "  negozi " + ratio(ind.shopStage) + ", magazzino " + ratio(ind.warehouseStage) + "\n";
    return out;
}

std::string policyLine(const PolicyComparison& c) {
    std::string out = "politica di pianificazione sulla stessa domanda: ";
    // A policy that stopped gives only its reason, with no profit.
    if (!c.failure.empty()) return out + "si è fermata (" + escaped(c.failure) + ")";
    out += "profitto " + money(c.policy.total.profit) + " €";
    // With no share, the policy's profit is given and no percentage.
    if (!c.share) return out + "; non è un profitto positivo, e una percentuale di esso non avrebbe senso";
    return out + "; il profitto della partita ne è il " + decimal(*c.share, 1) + " %";
}

}  // namespace fornaval::cli

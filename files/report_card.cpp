/*
 * Writes Pagella's report card as a CSV table with the columns sezione, voce, nodo and valore. The
 * decimal mark comes from the dialect, and every figure goes through cents, fixed or a plain
 * integer, so the cells round the way Pagella shows them. reportCardCsv writes the rows section by
 * section. It stops after the "partita" rows when the log is empty, and otherwise goes on with the
 * indicators, order variability, the policy or its failure, the best setting, the comparison and
 * the first day's parameters. The it dialect is prefixed with a byte order mark on both return
 * paths.
 */
#include "files/report_card.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "analysis/indicator_table.hpp"
#include "core/value.hpp"

namespace fornaval {

namespace {

// Euro to the cent with the given mark, as Pagella shows it.
std::string cents(Money m, char mark) {
    // centsOf gives a sign and a magnitude in cents. For magnitude 12345 this writes 123, the
    // mark, then 45; for magnitude 5 it writes 0, the mark, then 05, because both cent digits are
    // always written.
    const Cents c = centsOf(m);
    std::string out = c.negative ? "-" : "";
    out += std::to_string(c.magnitude / 100);
    out += mark;
    const std::uint64_t rest = c.magnitude % 100;
    out += static_cast<char>('0' + rest / 10);
    out += static_cast<char>('0' + rest % 10);
    return out;
}

// A number to so many places as Pagella shows it: rounded on its exact binary value, a half
// away from zero, with no minus before a zero; empty for what is not finite.
std::string fixed(double x, int places, char mark) {
    // A figure that is not finite becomes an empty cell.
    if (!std::isfinite(x)) return {};
    // The exact decimal expansion: a double of 2^-8 or more has at most 60 digits after the
    // point, and anything smaller rounds the same at the places asked for here.
    char buf[512];
    // Only the magnitude is expanded; the sign is put back at the end, after rounding.
    std::snprintf(buf, sizeof buf, "%.80f", std::fabs(x));
    std::string digits;  // integer and fraction digits, whatever mark the C locale writes
    std::size_t point = 0;
    // Collects every digit and records where the first non-digit, the decimal separator, falls.
    for (const char* c = buf; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            digits += *c;
        } else if (point == 0) {
            point = digits.size();
        }
    }
    // With no separator in the text, every digit is an integer digit.
    if (point == 0) point = digits.size();
    const std::size_t keep = point + static_cast<std::size_t>(places);
    std::string kept = digits.substr(0, keep);
    // Rounds the magnitude half up, which is half away from zero for the signed value. Carries
    // turn trailing 9s into 0s. For 9.96 at one place, kept is 99 and the next digit is 6, so the
    // carry gives 00, then 100 with the point moved to 2, and the result is 10.0.
    if (keep < digits.size() && digits[keep] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) {
            kept.insert(kept.begin(), '1');
            ++point;
        } else {
            ++kept[i - 1];
        }
    }
    std::string out = kept.substr(0, point);
    if (places > 0) out += mark + kept.substr(point);
    // The minus is added only when a kept digit is nonzero, so -0.04 at one place gives 0.0 rather
    // than -0.0.
    if (x < 0 && kept.find_first_not_of('0') != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

std::string nodeName(Node n) { return info(n).isShop ? "N" + std::to_string(idx(n)) : "M"; }

}  // namespace

std::string reportCardCsv(const ReportCardHeader& h, const GameLog& log, const PolicyComparison& comparison,
                          const BestPolicyOutcome* best, CsvDialect dialect) {
    // The mark is used for both money and decimals, so the numbers follow the dialect's
    // convention.
    const char mark = csvDecimalMark(dialect);
    CsvTable t(dialect);
    t.row({"sezione", "voce", "nodo", "valore"});
    const auto row = [&t](const char* section, const std::string& item, const std::string& node,
                          const std::string& value) {
        t.row({section, item, node, value});
    };
    // Shares are scaled to percentages at one place, so 0.1234 becomes 12.3; decimals also keep
    // one place.
    const auto figure = [mark](const IndicatorInfo& i, const NodeIndicators& n) {
        switch (i.format) {
            case IndicatorFormat::count: return std::to_string(countOf(i, n));
            case IndicatorFormat::money: return cents(moneyOf(i, n), mark);
            case IndicatorFormat::share: return fixed(100.0 * numberOf(i, n), 1, mark);
            case IndicatorFormat::decimal: return fixed(numberOf(i, n), 1, mark);
        }
        // Reached only for a format outside the switch; it gives an empty cell.
        return std::string();
    };

    const Indicators& player = comparison.player;
    row("partita", "studente", "", spreadsheetText(h.student));
    row("partita", "scenario", "", spreadsheetText(h.scenarioTitle));
    row("partita", "codice_scenario", "", spreadsheetText(h.scenarioCode));
    row("partita", "data", "", h.date);
    row("partita", "giorni_giocati", "", std::to_string(player.days));
    // The last day is 0 for an empty log, because back() must not be read there.
    row("partita", "ultimo_giorno", "", std::to_string(log.empty() ? 0 : log.days().back().day));
    row("partita", "giorni_a_mano", "", std::to_string(player.daysByHand));
    row("partita", "giorni_con_il_suggerimento", "", std::to_string(player.daysBySuggestion));
    row("partita", "giorni_automatici", "", std::to_string(player.daysAutomatic));
    // An empty log ends the table after the "partita" rows. The sections after this read the log's
    // first day and its indicators.
    if (log.empty()) return (dialect == CsvDialect::it ? "\xEF\xBB\xBF" : "") + t.text();

    for (const IndicatorInfo& i : indicatorRows()) {
        for (Node n : {Node::N1, Node::N2, Node::N3, Node::M})
            if (hasIndicator(i, n)) row("indicatori", std::string(i.name), nodeName(n), figure(i, player.node(n)));
        row("indicatori", std::string(i.name), "totale", figure(i, player.total));
    }
    // A stage with no ratio gets an empty cell.
    const auto ratio = [mark](const StageVariability& v) { return v.ratio ? fixed(*v.ratio, 2, mark) : std::string(); };
    row("variabilita_ordini", "rapporto", "negozi", ratio(player.shopStage));
    row("variabilita_ordini", "rapporto", "magazzino", ratio(player.warehouseStage));

    // A nonempty failure text means the policy did not play through. Its text is written instead
    // of its figures.
    const bool policyPlayed = comparison.failure.empty();
    if (policyPlayed) {
        for (const IndicatorInfo& i : indicatorRows())
            row("politica", std::string(i.name), "totale", figure(i, comparison.policy.total));
    } else {
        row("politica", "fallimento", "", spreadsheetText(comparison.failure));
    }
    // Best-setting rows appear only when best is given, has no failure and found a setting.
    if (best && best->failure.empty() && best->best.found) {
        const BestPolicy& b = best->best;
        row("migliore_impostazione", "ScortaSicurezza", "", spreadsheetText(b.settings.safetyStock));
        row("migliore_impostazione", "riduzione", "", spreadsheetText(b.settings.reduction));
        row("migliore_impostazione", "moltiplicatore", "", spreadsheetText(b.settings.multiplier));
        row("migliore_impostazione", "impostazioni_provate", "", std::to_string(b.tried));
        for (const IndicatorInfo& i : indicatorRows())
            row("migliore_impostazione", std::string(i.name), "totale", figure(i, best->indicators.total));
    }
    // The cell is empty when the policy failed or no share could be computed.
    row("confronto", "profitto_percentuale_della_politica", "",
        policyPlayed && comparison.share ? fixed(*comparison.share, 1, mark) : std::string());
    if (best && best->failure.empty() && best->best.found)
        if (const std::optional<double> share = profitShare(player.total.profit, best->best.profit))
            row("confronto", "profitto_percentuale_della_migliore_impostazione", "", fixed(*share, 1, mark));

    // The log is known to be nonempty here, so front() is valid; the parameters are written as the
    // first day read them.
    const ParameterTexts& first = log.parametersOf(log.days().front());
    for (std::size_t i = 0; i < kParamCount; ++i) {
        const auto f = static_cast<ParamField>(i);
        row("parametri", std::string(info(f).name), "", spreadsheetText(first[f]));
    }
    return (dialect == CsvDialect::it ? "\xEF\xBB\xBF" : "") + t.text();
}

}  // namespace fornaval

/*
 * Builds the report on a game from its log and writes it as JSON. gameReport fills a GameReport in
 * a set order: the policy comparison first, then the analysis, which needs the comparison's policy
 * days and failure, then the last day and durata. savedGameReport parses a saved game's text,
 * replays it with quiet output and reports on the replayed log. gameReportJson turns the
 * indicators, the policy comparison and the per-node figures into one JSON object and hands it to
 * withAnalysis. jsonString, jsonNumber and jsonMoney write the single values that the object is
 * built from.
 */
#include "files/report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "analysis/indicator_table.hpp"
#include "core/error.hpp"
#include "core/value.hpp"
#include "files/findings_json.hpp"
#include "files/session.hpp"
#include "files/text.hpp"

namespace fornaval {

namespace {

// The order of the nodes under "nodi". Each is named N plus its index when info says it is a shop,
// else M.
constexpr std::array<Node, 4> kColumns = {Node::N1, Node::N2, Node::N3, Node::M};

}  // namespace

// Controls, DEL and the C1 controls as \u escapes, and a byte that is not UTF-8 (a file
// name can hold one) as U+FFFD: JSON is UTF-8, and a terminal shows it as it is.
std::string jsonString(std::string_view s) {
    std::string out = "\"";
    const auto hex = [&out](unsigned c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            hex(c);
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            // utf8Char gives the length of the sequence at i and its code point, or 0 when the
            // bytes there are not valid UTF-8.
            char32_t cp = 0;
            const std::size_t len = utf8Char(s.substr(i), cp);
            if (len == 0) {
                out += "\xEF\xBF\xBD";
                // Only one byte is replaced and passed over, so the next byte is tried afresh as
                // the start of a character.
                ++i;
                continue;
            }
            if (cp < 0xA0) {
                hex(cp);
            } else {
                out.append(s.substr(i, len));
            }
            i += len;
        }
    }
    return out + "\"";
}

std::string jsonNumber(double x) {
    // JSON has no literal for NaN or infinity, so these become null.
    if (!std::isfinite(x)) return "null";
    char buf[40];
    // Seventeen significant digits read back as the same double; 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

std::string jsonMoney(Money m) { return moneyText(m, '.'); }

bool GameReport::complete() const {
    // Without a readable durata, no game counts as complete.
    if (!length) return false;
    // Durata is capped at kLastDay, so a durata past it is complete once the calendar reaches
    // kLastDay.
    return lastDay >= std::min<std::int64_t>(*length, kLastDay);
}

GameReport gameReport(const GameLog& log, std::string file, SavedGameHeader saved) {
    GameReport r;
    r.file = std::move(file);
    r.saved = std::move(saved);
    // The comparison must come first: analyseGame takes its policyDays and failure.
    r.comparison = compareWithPolicy(log);
    r.analysis = analyseGame(log, r.comparison.policyDays, r.comparison.failure);
    // An empty log leaves lastDay at 0 and length empty.
    if (!log.empty()) {
        const DayRecord& last = log.days().back();
        r.lastDay = last.day;
        try {
            // Durata is read from the parameters as the last day had them; toQuantity raises an
            // Error when the text is no whole number.
            r.length = toQuantity(log.parametersOf(last)[ParamField::durata]);
        } catch (const Error&) {
            r.length.reset();  // a game can go on with durata unreadable; only its run cannot
        }
    }
    return r;
}

GameReport savedGameReport(std::string_view text, const std::string& file, std::optional<std::uint64_t> maxTurns,
                           const std::function<void(const GameLog&, const GameReport&)>& alsoRead) {
    const SavedGame game = parseSavedGame(text, file);
    QuietOutput quiet;
    // QuietOutput keeps the replay's messages from being printed; maxTurns is passed on to bound
    // the replay.
    const std::unique_ptr<Session> session = replay(game, file, quiet, maxTurns);
    GameReport report = gameReport(session->game().log(), file, game.header);
    // The log belongs to the session, which is destroyed on return, so the callback is the only
    // place it can still be read.
    if (alsoRead) alsoRead(session->game().log(), report);
    return report;
}

std::string gameReportJson(const GameReport& r) {
    const Indicators& ind = r.indicators();
    // Every indicator of every node: shares as fractions, money as exact decimals.
    const auto node = [](const NodeIndicators& n) {
        std::string out = "{";
        for (const IndicatorInfo& i : indicatorRows()) {
            // Anything after the opening brace means an earlier key was written and a separator is
            // needed.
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
    const PolicyComparison& c = r.comparison;
    std::string out = "{\n";
    out += "  \"file\": " + jsonString(r.file) + ",\n";
    out += "  \"scenario\": " + jsonString(r.saved.scenarioTitle) + ",\n";
    out += "  \"codice_scenario\": " + jsonString(r.saved.scenarioCode) + ",\n";
    out += "  \"studente\": " + jsonString(r.saved.student) + ",\n";
    out += "  \"salvata\": " + jsonString(r.saved.savedAt) + ",\n";
    out += "  \"giorni\": " + std::to_string(ind.days) + ",\n";
    out += "  \"ultimo_giorno\": " + std::to_string(r.lastDay) + ",\n";
    out += "  \"durata\": " + (r.length ? std::to_string(*r.length) : std::string("null")) + ",\n";
    out += "  \"completa\": " + std::string(r.complete() ? "true" : "false") + ",\n";
    out += "  \"modo_di_gioco\": {\"a_mano\": " + std::to_string(ind.daysByHand) +
           ", \"suggerimento\": " + std::to_string(ind.daysBySuggestion) +
           ", \"automatico\": " + std::to_string(ind.daysAutomatic) + "},\n";
    out += "  \"profitto\": " + jsonMoney(ind.total.profit) + ",\n";
    out += "  \"politica\": {\"profitto\": " + jsonMoney(c.policy.total.profit) +
           ", \"percentuale\": " + (c.share ? jsonNumber(*c.share) : std::string("null")) +
           ", \"fallimento\": " + jsonString(c.failure) + "},\n";
    out += "  \"nodi\": {\n";
    // Each of the four nodes takes a trailing comma, because "totale" always follows as the last
    // key.
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        const Node n = kColumns[i];
        out += "    " + jsonString(std::string(info(n).isShop ? "N" + std::to_string(idx(n)) : "M")) + ": " +
               node(ind.node(n)) + ",\n";
    }
    out += "    \"totale\": " + node(ind.total) + "\n  },\n";
    out += "  \"variabilita_ordini\": {\"negozi\": " + stage(ind.shopStage) +
           ", \"magazzino\": " + stage(ind.warehouseStage) + "}\n";
    out += "}\n";
    // The analysis's findings are added to the finished object by withAnalysis.
    return withAnalysis(out, r.analysis);
}

}  // namespace fornaval

/*
 * Builds the JSON text of a game's analysis by hand, string by string. findingJson writes one
 * finding as an object and ordersJson one day's orders by node; findingsJson and gapDaysJson join
 * these into arrays, and withAnalysis splices both arrays into an object that was written
 * elsewhere. Each array element sits on its own line indented four spaces, and the closing bracket
 * is indented two, so the arrays line up as members of an object indented two. Money goes through
 * jsonMoney; other optional numbers become a number or null.
 */
#include "files/findings_json.hpp"

#include "files/report.hpp"

namespace fornaval {

namespace {

// Node::M is written "M"; every other node is written "N" followed by its idx.
std::string nodeName(Node n) { return n == Node::M ? "M" : "N" + std::to_string(idx(n)); }

std::string optional(const std::optional<double>& x) { return x ? jsonNumber(*x) : std::string("null"); }

std::string findingJson(const Finding& f) {
    std::string out = "{\"tipo\": " + jsonString(info(f.kind).name) + ", \"giorno\": " + std::to_string(f.day) +
                      ", \"giorno_fine\": " + std::to_string(f.lastDay) +
                      ", \"nodo\": " + jsonString(nodeName(f.node)) + ", \"pezzi\": " + std::to_string(f.pieces) +
                      ", \"euro\": " + jsonMoney(f.euro);
    // A finding with no cause writes null here, and a cause day of 0 or less writes null below, so
    // the two members can be null independently.
    out += ", \"causa\": " + (f.cause == LostSaleCause::none ? std::string("null") : jsonString(info(f.cause).name));
    out += ", \"giorno_causa\": " + (f.causeDay > 0 ? std::to_string(f.causeDay) : std::string("null"));
    out += ", \"rapporto\": " + optional(f.ratio) + ", \"rapporto_politica\": " + optional(f.policyRatio);
    out += ", \"testo\": " + jsonString(f.text);
    const PolicyAction& p = f.policy;
    out += ", \"politica\": ";
    // A policy action that is not known is written as null rather than an object of zeros; its
    // "perso" member is a number only at a shop node.
    if (p.known) {
        out += "{\"ordinato\": " + std::to_string(p.ordered) + ", \"spedito\": " + std::to_string(p.shipped) +
               ", \"scorta\": " + std::to_string(p.stock) + ", \"in_viaggio\": " + std::to_string(p.onTheWay);
        out += ", \"perso\": " + (info(f.node).isShop ? std::to_string(p.lost) : std::string("null"));
        out += ", \"testo\": " + jsonString(p.text) + "}";
    } else {
        out += "null";
    }
    return out + "}";
}

std::string ordersJson(const std::array<Quantity, kNodeCount>& o) {
    std::string out = "{";
    // The keys always come in this order, N1, N2, N3, M. Before the first member out holds only
    // "{", so size() > 1 means a separator is needed.
    for (Node n : {Node::N1, Node::N2, Node::N3, Node::M})
        out += (out.size() > 1 ? ", " : "") + jsonString(nodeName(n)) + ": " + std::to_string(o[idx(n)]);
    return out + "}";
}

}  // namespace

std::string findingsJson(const GameAnalysis& a) {
    std::string out = "[";
    for (std::size_t i = 0; i < a.findings.size(); ++i) out += (i ? ",\n    " : "\n    ") + findingJson(a.findings[i]);
    // No findings gives "[]". Two findings give "[\n    {...},\n    {...}\n  ]".
    return out + (a.findings.empty() ? "]" : "\n  ]");
}

std::string gapDaysJson(const GameAnalysis& a) {
    std::string out = "[";
    for (std::size_t i = 0; i < a.gapDays.size(); ++i) {
        const GapDay& g = a.gapDays[i];
        out += (i ? ",\n    " : "\n    ");
        out += "{\"giorno\": " + std::to_string(g.day) + ", \"euro\": " + jsonMoney(g.growth) +
               ", \"vendite\": " + jsonMoney(g.sales) + ", \"ordini\": " + jsonMoney(g.orders) +
               ", \"mantenimento\": " + jsonMoney(g.holding) + ", \"ordini_giocatore\": " + ordersJson(g.playerOrders) +
               ", \"ordini_politica\": " + ordersJson(g.policyOrders) + ", \"testo\": " + jsonString(g.text) + "}";
    }
    return out + (a.gapDays.empty() ? "]" : "\n  ]");
}

std::string withAnalysis(std::string_view object, const GameAnalysis& a) {
    std::string members = "  \"analisi\": " + findingsJson(a) + ",\n  \"distacco_politica\": " + gapDaysJson(a);
    if (!a.failure.empty()) members += ",\n  \"errore_analisi\": " + jsonString(a.failure);
    // The object's last member ends before its closing brace; an empty object has none.
    const std::size_t close = object.rfind('}');
    if (close == std::string_view::npos) return std::string(object);
    std::size_t end = close;
    while (end > 0 && (object[end - 1] == '\n' || object[end - 1] == ' ')) --end;
    const bool empty = end > 0 && object[end - 1] == '{';
    return std::string(object.substr(0, end)) + (empty ? "\n" : ",\n") + members + "\n" +
           std::string(object.substr(close));
}

}  // namespace fornaval

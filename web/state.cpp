/*
 * Builds, by plain string concatenation, the JSON texts the browser binding passes to the page:
 * the field values of both windows, a run of day records, the report with its policy comparison
 * and findings, and the fixed layout table of the two windows. No function here keeps state
 * between calls. Each one starts a fresh string, quotes texts through q and writes integers
 * through n. Lists are joined by the array template, which adds separators only between items, so
 * an empty list gives "[]". Money and decimals are formatted by jsonMoney and jsonNumber.
 */
#include "web/state.hpp"

#include "analysis/findings.hpp"
#include "analysis/indicator_table.hpp"
#include "analysis/indicators.hpp"
#include "analysis/policy.hpp"
#include "core/error.hpp"
#include "core/value.hpp"
#include "files/findings_json.hpp"
#include "files/report.hpp"
#include "view/layout.hpp"

namespace fornaval::web {

namespace {

// Quotes and escapes a text as a JSON string through jsonString. It is used for every text value
// and for every key that is not a literal.
std::string q(std::string_view s) { return jsonString(s); }
// Integers are written as bare decimal JSON numbers, e.g. -3 gives -3.
std::string n(long long v) { return std::to_string(v); }

// The system colour sentinel becomes JSON null. Any other value is written as a quoted hex colour
// with at least six upper-case digits, e.g. 0xFF8000 gives "#FF8000".
std::string colour(unsigned c) {
    if (c == layout::kSystemColour) return "null";
    char buf[16];
    std::snprintf(buf, sizeof buf, "\"#%06X\"", c);
    return buf;
}

// Maps the fit mode to the lower-case name the page reads. A value outside the four enumerators
// falls out of the switch to "natural".
const char* fitName(layout::Fit f) {
    switch (f) {
        case layout::Fit::Natural: return "natural";
        case layout::Fit::Shrink: return "shrink";
        case layout::Fit::Scale: return "scale";
        case layout::Fit::Stretch: return "stretch";
    }
    return "natural";
}

// Returns object members, not a whole object, so callers splice it between their own braces. Bold
// and italic are tested as separate bits of style, so both can be true at once.
std::string font(int points, unsigned style) {
    return "\"points\": " + n(points) + ", \"bold\": " + ((style & layout::Bold) ? "true" : "false") +
           ", \"italic\": " + ((style & layout::Italic) ? "true" : "false");
}

// Shared by the board pictures, the emblem and the parameter pictures, so all three give the page
// one object shape.
std::string picture(const layout::PictureLayout& p) {
    return "{\"name\": " + q(p.name) + ", \"asset\": " + q(p.asset) + ", \"left\": " + n(p.left) +
           ", \"top\": " + n(p.top) + ", \"width\": " + n(p.width) + ", \"height\": " + n(p.height) + ", \"fit\": \"" +
           fitName(p.fit) + "\"}";
}

// Joins the text that each returns for every item of list into a JSON array, with a comma and
// newline between items. The separator test out.size() > 1 is true once anything follows the
// opening bracket, so an item that returns an empty string adds no separator.
template <typename List, typename F>
std::string array(const List& list, F each) {
    std::string out = "[";
    for (const auto& item : list) {
        if (out.size() > 1) out += ",\n";
        out += each(item);
    }
    return out + "]";
}

}  // namespace

// Writes one flat object keyed by window and script name. It holds the board texts first, then two
// entries per node for the bar position and the truck's left edge, then the parameter texts, then
// two flags. Bar and truck numbers are quoted like the text fields, so every value is a JSON
// string. The put lambda adds ", " before every entry but the first.
std::string fieldsJson(const Fields& f) {
    std::string out = "{";
    const auto put = [&](std::string_view name, const std::string& value) {
        if (out.size() > 1) out += ", ";
        out += q(name) + ": " + value;
    };
    // Each index below kBoardCount is cast to the enum, so the board fields must be numbered from
    // zero without gaps. The parameter loop below follows the same rule.
    for (std::size_t i = 0; i < kBoardCount; ++i) {
        const auto b = static_cast<BoardField>(i);
        put("MenuGEN." + std::string(info(b).name), q(f.text(b)));
    }
    for (Node node : kNodes) {
        put("MenuGEN." + std::string(info(node).barName), q(std::to_string(f.barPosition(node))));
        put("MenuGEN." + std::string(info(node).truckName), q(std::to_string(f.truckLeft(node))));
    }
    for (std::size_t i = 0; i < kParamCount; ++i) {
        const auto p = static_cast<ParamField>(i);
        put("Dati." + std::string(info(p).name), q(f.text(p)));
    }
    // Only these two flags are written, each as the string "visible" or "hidden".
    for (Flag fl : {Flag::Suggerimento_IMG, Flag::conferma})
        put("Dati." + std::string(name(fl)), f.visible(fl) ? "\"visible\"" : "\"hidden\"");
    return out + "}";
}

// Emits records from index from up to the end, so a caller can fetch only the days added since its
// last call. A from at or past the end gives "[]". Each record holds the day's totals and a nodi
// array with one object per node, in kNodes order.
std::string daysJson(const GameLog& log, std::size_t from) {
    std::string out = "[";
    const auto& days = log.days();
    for (std::size_t i = from; i < days.size(); ++i) {
        const DayRecord& d = days[i];
        if (out.size() > 1) out += ",\n";
        out += "{\"giorno\": " + n(d.day) + ", \"seme\": " + n(d.seed) + ", \"profitto\": " + jsonMoney(d.profit);
        out += ", \"ricavo\": " + jsonMoney(d.totals.revenue) + ", \"acquisto\": " + jsonMoney(d.totals.purchase) +
               ", \"ordine\": " + jsonMoney(d.totals.orderCost) + ", \"mantenimento\": " + jsonMoney(d.totals.holding);
        out += ", \"nodi\": [";
        for (Node node : kNodes) {
            const NodeDay& nd = d.node(node);
            // The separator is skipped only for Node::M, so M must come first in kNodes or the
            // nodi array gets a leading comma.
            if (node != Node::M) out += ", ";
            out += "{\"scorta\": " + n(nd.stock) + ", \"in_viaggio\": " + n(nd.onTheWay) +
                   ", \"ordinato\": " + n(nd.ordered) + ", \"domanda\": " + n(nd.demand) +
                   ", \"venduto\": " + n(nd.sold) + ", \"perso\": " + n(nd.lost) + "}";
        }
        out += "]}";
    }
    return out + "]";
}

// Assembles the report object in a fixed order: indicators, policy, best settings, parameters,
// indicator rows, findings, gap days, then finding headings.
std::string reportJson(const GameLog& log, const SavedGameHeader& header) {
    std::string out = "{\"indicatori\": ";
    PolicyComparison c;
    GameAnalysis analysis;
    // If gameReport throws an Error, indicatori becomes null and its message goes under errore.
    // The policy part then falls back to a default comparison, and the analysis is rerun on its
    // own with analyseGame, so the rest of the object is still written.
    try {
        const GameReport r = gameReport(log, "", header);
        out += gameReportJson(r);
        c = r.comparison;
        analysis = r.analysis;
    } catch (const Error& e) {
        out += "null, \"errore\": " + q(e.message());
        c = PolicyComparison{};
        analysis = analyseGame(log);
    }
    // A missing share is written as null rather than as a number.
    out += ", \"politica\": {\"profitto\": " + jsonMoney(c.policy.total.profit) +
           ", \"percentuale\": " + (c.share ? jsonNumber(*c.share) : std::string("null")) +
           ", \"giorni\": " + n(c.policy.days) + ", \"fallimento\": " + q(c.failure) + "}";
    // When no setting was found, migliore is null. Otherwise the three settings are written as
    // quoted texts, with the profit and the tried count.
    const BestPolicy best = bestPolicyOnSameDemand(log);
    out += ", \"migliore\": ";
    out += best.found ? "{\"ScortaSicurezza\": " + q(best.settings.safetyStock) +
                            ", \"riduzione\": " + q(best.settings.reduction) +
                            ", \"moltiplicatore\": " + q(best.settings.multiplier) +
                            ", \"profitto\": " + jsonMoney(best.profit) + ", \"provate\": " + n(best.tried) + "}"
                      : std::string("null");
    out += ", \"parametri\": {";
    // Only the first of the log's parameter sets is written. With none, parametri is an empty
    // object.
    if (!log.parameterSets().empty()) {
        const ParameterTexts& p = log.parameterSets().front();
        for (std::size_t i = 0; i < kParamCount; ++i) {
            const auto f = static_cast<ParamField>(i);
            out += (i ? ", " : "") + q(info(f).name) + ": " + q(p[f]);
        }
    }
    out += "}";
    // The indicators' rows as the table names them, for the page to show.
    out += ", \"voci\": " + array(indicatorRows(), [](const IndicatorInfo& i) {
               // Each indicator's format and scope are turned into the page's words. Any format
               // other than the three named falls to "decimale", and any scope other than shops or
               // warehouse falls to "tutti".
               const char* format = i.format == IndicatorFormat::count   ? "numero"
                                    : i.format == IndicatorFormat::money ? "euro"
                                    : i.format == IndicatorFormat::share ? "quota"
                                                                         : "decimale";
               const char* nodes = i.scope == IndicatorScope::shops       ? "negozi"
                                   : i.scope == IndicatorScope::warehouse ? "magazzino"
                                                                          : "tutti";
               return "{\"nome\": " + q(i.name) + ", \"etichetta\": " + q(i.shortLabel) +
                      ", \"significato\": " + q(i.meaning) + ", \"formato\": \"" + format + "\", \"nodi\": \"" + nodes +
                      "\"}";
           });
    // The costly moments of the game, with cause and euro, and the days the gap to the
    // policy grew most.
    out += ", \"rilievi\": " + findingsJson(analysis) + ", \"distacco_politica\": " + gapDaysJson(analysis);
    out += ", \"intestazioni_rilievi\": " +
           array(analysis.findings, [](const Finding& f) { return q(findingHeading(f)); });
    // errore_analisi appears only when the analysis reports a failure, so the page must treat it
    // as optional.
    if (!analysis.failure.empty()) out += ", \"errore_analisi\": " + q(analysis.failure);
    return out + "}";
}

// Serialises the compile-time layout constants. It takes no input, so every call returns the same
// text.
std::string layoutJson() {
    using namespace layout;
    std::string out = "{\"board\": {\"width\": " + n(kBoardWidth) + ", \"height\": " + n(kBoardHeight) +
                      ", \"background\": " + colour(kBoardBackground) + ", \"caption\": " + q(kBoardCaption);
    out += ",\n\"looks\": " + array(kLooks, [](const LookStyle& l) {
               return "{\"name\": " + q(l.name) + ", \"points\": " + n(l.points) +
                      ", \"background\": " + colour(l.background) + ", \"text\": " + colour(l.text) + "}";
           });
    out += ",\n\"edits\": " + array(kBoardEdits, [](const EditLayout& e) {
               return "{\"field\": " + q(info(e.field).name) + ", \"left\": " + n(e.left) + ", \"top\": " + n(e.top) +
                      ", \"width\": " + n(e.width) + ", \"height\": " + n(e.height) +
                      ", \"look\": " + q(style(e.look).name) + ", \"tab\": " + n(e.tab) +
                      ", \"editable\": " + (info(e.field).editable ? "true" : "false") +
                      ", \"initial\": " + q(info(e.field).initial) + "}";
           });
    out += ",\n\"buttons\": " + array(kBoardButtons, [](const ButtonLayout& b) {
               return "{\"name\": " + q(b.name) + ", \"caption\": " + q(b.caption) + ", \"left\": " + n(b.left) +
                      ", \"top\": " + n(b.top) + ", \"width\": " + n(b.width) + ", \"height\": " + n(b.height) +
                      ", \"points\": " + n(b.points) + ", \"tab\": " + n(b.tab) +
                      ", \"hidden\": " + (b.hidden ? "true" : "false") + "}";
           });
    out += ",\n\"labels\": " + array(kBoardLabels, [](const LabelLayout& l) {
               return "{\"caption\": " + q(l.caption) + ", \"left\": " + n(l.left) + ", \"top\": " + n(l.top) + ", " +
                      font(l.points, l.style) + ", \"colour\": " + colour(l.colour) + "}";
           });
    out += ",\n\"values\": " + array(kBoardValueLabels, [](const ValueLabelLayout& v) {
               return "{\"field\": " + q(info(v.field).name) + ", \"edge\": " + n(v.edge) + ", \"top\": " + n(v.top) +
                      ", \"anchor\": " + (v.anchor == Anchor::Right ? "\"right\"" : "\"left\"") + ", " +
                      font(v.points, v.style) + ", \"colour\": " + colour(v.colour) +
                      ", \"initial\": " + q(info(v.field).initial) + "}";
           });
    // A pictures key appears under both board and parameters, each inside its own object, so the
    // two do not clash.
    out += ",\n\"pictures\": " + array(kBoardPictures, picture);
    out += ",\n\"emblem\": " + picture(kBoardEmblem);
    // Trucks and bars take their name, their left edge and, for bars, their width and maximum from
    // the node info of their route. Their top comes from the layout entry. All trucks share one
    // size and all bars share one height.
    out += ",\n\"trucks\": " + array(kBoardTrucks, [](const TruckLayout& t) {
               const NodeInfo& r = info(t.route);
               return "{\"name\": " + q(r.truckName) + ", \"asset\": " + q(t.asset) + ", \"left\": " + n(r.offset) +
                      ", \"top\": " + n(t.top) + ", \"width\": " + n(kTruckWidth) + ", \"height\": " + n(kTruckHeight) +
                      "}";
           });
    out += ",\n\"bars\": " + array(kBoardBars, [](const BarLayout& b) {
               const NodeInfo& r = info(b.route);
               return "{\"name\": " + q(r.barName) + ", \"left\": " + n(r.offset) + ", \"top\": " + n(b.top) +
                      ", \"width\": " + n(r.barWidth) + ", \"height\": " + n(kBarHeight) + ", \"max\": " + n(r.barMax) +
                      "}";
           });
    // Closes the board object and opens parameters. That object stays open until textLimit is
    // appended after its closing brace, and then the root object is closed.
    out += "},\n\"parameters\": {\"width\": " + n(kParametersWidth) + ", \"height\": " + n(kParametersHeight) +
           ", \"caption\": " + q(kParametersCaption);
    out += ",\n\"fields\": " + array(kParamFields, [](const ParamFieldLayout& f) {
               const GroupColours c = colours(f.group);
               // The TipoVendite field is drawn as a list with its own box size, while every other
               // parameter field uses the common edit size. Colours come from the field's group.
               const bool list = f.field == ParamField::TipoVendite;
               return "{\"field\": " + q(info(f.field).name) + ", \"left\": " + n(f.left) + ", \"top\": " + n(f.top) +
                      ", \"width\": " + n(list ? kTipoVenditeBox.width : kParamEditWidth) +
                      ", \"height\": " + n(list ? kTipoVenditeBox.height : kParamEditHeight) +
                      ", \"background\": " + colour(c.background) + ", \"text\": " + colour(c.text) +
                      ", \"tab\": " + n(f.tab) + ", \"list\": " + (list ? "true" : "false") +
                      ", \"initial\": " + q(info(f.field).initial) + "}";
           });
    // The list items are plain strings, so each one is only quoted.
    out += ",\n\"items\": " + array(kTipoVenditeItems, [](std::string_view s) { return q(s); });
    out += ",\n\"conferma\": {\"caption\": " + q(kConfermaCaption) + ", \"left\": " + n(kConfermaBox.left) +
           ", \"top\": " + n(kConfermaBox.top) + ", \"width\": " + n(kConfermaBox.width) +
           ", \"height\": " + n(kConfermaBox.height) + ", \"tab\": " + n(kConfermaTab) + "}";
    out += ",\n\"marker\": {\"left\": " + n(kMarkerBox.left) + ", \"top\": " + n(kMarkerBox.top) +
           ", \"width\": " + n(kMarkerBox.width) + ", \"height\": " + n(kMarkerBox.height) +
           ", \"colour\": " + colour(kMarkerColour) + "}";
    out += ",\n\"captions\": " + array(kParamCaptions, [](const CaptionLayout& c) {
               return "{\"caption\": " + q(c.caption) + ", \"left\": " + n(c.left) + ", \"top\": " + n(c.top) +
                      ", \"colour\": " + colour(colours(c.group).text) + "}";
           });
    out += ",\n\"lines\": " + array(kParamLines, [](const LineLayout& l) {
               return "{\"text\": " + q(l.text) + ", \"left\": " + n(kLineLeft) + ", \"top\": " + n(l.top) +
                      ", \"points\": " + n(kLinePoints) + ", \"colour\": " + colour(l.colour) +
                      ", \"wrap\": " + n(l.wrapWidth) + "}";
           });
    out += ",\n\"pictures\": " + array(kParamPictures, picture);
    // The most characters each box holds, as on the desktop.
    return out + "},\n\"textLimit\": " + n(static_cast<long long>(kBoxTextLimit)) + "}";
}

}  // namespace fornaval::web

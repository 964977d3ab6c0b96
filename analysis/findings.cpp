#include "analysis/findings.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "analysis/policy.hpp"
#include "core/error.hpp"
#include "core/value.hpp"
#include "planning/rules.hpp"

namespace fornaval {

namespace {

namespace th = finding_thresholds;

// ---- Numbers as the program shows them: whole numbers, money with the comma --------

std::string num(std::int64_t n) { return std::to_string(n); }
std::string euro(Money m) { return sentenceEuro(m) + " €"; }

// A decimal with the comma and `places` places, as the command line's table writes them.
std::string decimal(double x, int places) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, x);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

// A count of pieces that may have a fraction (an expected demand): at most two decimals,
// no trailing zeros.
std::string figure(double x) {
    std::string s = decimal(x, 2);
    while (s.back() == '0') s.pop_back();
    if (s.back() == ',') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string pieces(std::int64_t n) { return num(n) + (n == 1 ? " pezzo" : " pezzi"); }
// "i 12 pezzi", "gli 8 pezzi", "il pezzo": "gli" before a number said with a vowel
// first (otto, undici, ottanta, undicimila).
std::string theCount(std::int64_t n) {
    if (n == 1) return "il pezzo";
    const std::string digits = num(n);
    const bool vowel = digits[0] == '8' || (digits.starts_with("11") && digits.size() % 3 == 2);
    return (vowel ? "gli " : "i ") + pieces(n);
}
std::string sales(std::int64_t n) { return num(n) + (n == 1 ? " vendita" : " vendite"); }
std::string lostCount(std::int64_t n) { return num(n) + (n == 1 ? " vendita persa" : " vendite perse"); }
// The form that agrees with a count.
std::string plural(std::int64_t n, std::string_view one, std::string_view many) {
    return std::string(n == 1 ? one : many);
}

std::string capital(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}
std::string the(Node n) { return info(n).isShop ? "il " + std::string(info(n).label) : "il magazzino"; }
std::string of(Node n) { return info(n).isShop ? "del " + std::string(info(n).label) : "del magazzino"; }
std::string days(Quantity first, Quantity last) {
    return first == last ? "il giorno " + num(first) : "dal giorno " + num(first) + " al giorno " + num(last);
}
// "a, b e c"
std::string listed(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? " e " : ", ";
        out += parts[i];
    }
    return out;
}

// ---- Money ----------------------------------------------------------------------------

Money fromWide(__int128 count) {
    if (count > std::numeric_limits<std::int64_t>::max() || count < std::numeric_limits<std::int64_t>::min())
        fail(kArithmeticOverflow);
    return Money::fromCount(static_cast<std::int64_t>(count));
}

// The part `part` of `whole` pieces of an amount booked for all of them, truncated.
Money shareOf(Money amount, std::int64_t part, std::int64_t whole) {
    if (whole <= 0 || part <= 0) return Money();
    return fromWide(static_cast<__int128>(amount.count()) * part / whole);
}

// A text of the board read as a quantity, or nothing.
std::optional<Quantity> quantityOf(const std::string& text) {
    try {
        return toQuantity(text);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Population variance in two passes, as the indicators compute it.
double variance(const std::vector<double>& xs) {
    if (xs.empty()) return 0.0;
    double mean = 0.0;
    for (double x : xs) mean += x;
    mean /= static_cast<double>(xs.size());
    double sum = 0.0;
    for (double x : xs) sum += (x - mean) * (x - mean);
    return sum / static_cast<double>(xs.size());
}

// The variance of a stock point's orders over that of the demand it answers: the
// customers' for a shop, the shops' orders for the warehouse. Empty when that demand
// never varied.
std::optional<double> orderVariability(std::span<const DayRecord> days, Node n) {
    std::vector<double> orders, demand;
    orders.reserve(days.size());
    demand.reserve(days.size());
    for (const DayRecord& d : days) {
        orders.push_back(std::max<Quantity>(d.node(n).ordered, 0));
        double faced = 0.0;
        if (info(n).isShop) {
            faced = d.node(n).demand;
        } else {
            for (Node s : kShops) faced += std::max<Quantity>(d.node(s).ordered, 0);
        }
        demand.push_back(faced);
    }
    const double v = variance(demand);
    if (v <= 0.0) return std::nullopt;
    return variance(orders) / v;
}

// ---- The lost-sale rules ------------------------------------------------------------
//
// A shop loses sales on day d when its demand is more than its stock after the day's
// arrivals. Each lost day gets one cause, by the first rule that holds:
//
// 1. spedizione_sostituita. Pieces wiped out on their way (a dispatch replaced their
//    shipment) would have arrived on their due day and, had they arrived, served the
//    demand the shop actually lost from then on, day by day, first due first served.
//    If some of them would still be there on day d, they would have covered it. They
//    count until the shop's next arrival after their due day: a replenished shop's stock
//    is the doing of the orders placed since.
// 2. magazzino_vuoto. The same with the pieces of the shop's orders that the warehouse
//    did not ship: due when the order's shipment would have arrived.
// 3. The shop's own ordering. Let a be the last arrival on or before d (none at the start),
//    δ the days from a dispatch to its arrival (trip time - 1; 0 for a trip of one day or
//    less, which arrives on the day it leaves), w the first day an order could leave
//    after a without wiping a's shipment out (a itself, or a + 1 when δ is 0; the game's
//    first day with no arrival), and u = d - δ the last day an order could leave and
//    still arrive by d.
//    - ordine_scarso: u < w, no order placed after a could have arrived by d: the pieces
//      that arrived on a (with what was left) were too few to last until an order could
//      arrive. With no arrival at all it is nessun_ordine: the starting stock ran out
//      before any order could arrive.
//    - An order that left between w and u did not cover d either: it was wiped out or
//      not shipped, and rules 1 and 2 found that even in full it would have been gone
//      by d. It stands for the last replenishment, as if it had arrived in full on its
//      due day, and the rule starts again from there: ordine_scarso when no order placed
//      after that day could have arrived by d, the order's size being the lesson.
//    - Otherwise no order left between w and u. Let t be the first order after u, the
//      late one, and E the demand expected before an arrival: the mean daily demand of
//      the shop (planning's figure) times δ. The player typing an order for day t saw
//      the board at the end of day t - 1.
//      ordine_tardivo: there was such an order, and stock plus pieces on the way had
//      fallen below E at the end of some day from w - 1 to t - 1: the order left when
//      the stock could no longer last the trip.
//      nessun_ordine: no order at all after u; or the late order left while stock plus
//      pieces on the way still covered E, so the demand outran its expectation (what a
//      safety stock is for).
// Consecutive lost days with the same cause from the same decision form one finding.

// Pieces that would have arrived, served to the lost demand in the order they were due,
// until the shop's next arrival after them: from then on the shop was replenished and
// its stock is the doing of the orders that followed.
class Counterfactual {
public:
    struct Lot {
        std::int64_t due = 0;
        std::int64_t until = 0;  // the last day it serves
        std::int64_t left = 0;
        std::size_t finding = 0;  // the finding of the event that took them away
    };
    void add(const Lot& lot) {
        lots_.insert(
            std::upper_bound(lots_.begin(), lots_.end(), lot, [](const Lot& a, const Lot& b) { return a.due < b.due; }),
            lot);
    }
    // The lot that would serve the day's lost demand first, if any would.
    const Lot* head(Quantity day) const {
        for (const Lot& lot : lots_)
            if (serves(lot, day)) return &lot;
        return nullptr;
    }
    // Serves the day's lost demand; `saved(finding, pieces)` hears what each lot saved.
    template <class Saved>
    void serve(Quantity day, std::int64_t lost, Saved&& saved) {
        for (Lot& lot : lots_) {
            if (lost == 0) return;
            if (!serves(lot, day)) continue;
            const std::int64_t used = std::min(lost, lot.left);
            lot.left -= used;
            lost -= used;
            saved(lot.finding, used);
        }
    }

private:
    static bool serves(const Lot& lot, Quantity day) { return lot.left > 0 && lot.due <= day && day <= lot.until; }
    std::vector<Lot> lots_;
};

// The last replenishment before a lost day, as rule 3 sees it.
enum class Reference : std::uint8_t { none, arrival, order };

enum class Variant : std::uint8_t {
    stream,               // causes 1 and 2
    tooSmall,             // ordine_scarso
    late,                 // ordine_tardivo
    neverAgain,           // nessun_ordine: no order at all after u
    demandAboveExpected,  // nessun_ordine: the late order left while E was covered
    beforeAnyArrival,     // nessun_ordine: no order could have arrived yet
};

struct LostDay {
    std::size_t index = 0;
    LostSaleCause cause = LostSaleCause::none;
    Variant variant = Variant::stream;
    Reference reference = Reference::none;
    Quantity causeDay = 0;
    std::size_t event = 0;  // causes 1 and 2: the finding of the event
    std::int64_t due = 0;   // ... and the day its pieces would have arrived
    // For the text, as the first day of a finding sees them.
    std::int64_t lastUseful = 0;     // u
    std::int64_t firstPossible = 0;  // the first day an order placed after it could arrive
    std::int64_t causePieces = 0;    // arrived, or ordered
    Quantity signalDay = -1;         // the end of day the warning showed; -1 none
    std::int64_t position = 0;       // stock plus pieces on the way at that end of day
    double expected = 0.0;           // E there
    bool sameKey(const LostDay& o) const {
        return cause == o.cause && variant == o.variant && reference == o.reference && causeDay == o.causeDay &&
               event == o.event;
    }
};

class Analyser {
public:
    Analyser(const GameLog& log, std::span<const DayRecord> policy, std::size_t gapCount)
        : log_(log), days_(log.days()), policy_(policy), gapCount_(gapCount) {}

    GameAnalysis run() {
        GameAnalysis out;
        if (days_.empty()) return out;
        readSetting();
        for (Node n : kNodes) dispatchEvents(n);
        for (Node s : kShops) lostSales(s);
        for (Node n : kNodes) excessStock(n);
        for (Node n : kNodes) variableOrders(n);
        for (std::size_t k = 0; k < findings_.size(); ++k) {
            if (isEvent(findings_[k].kind)) findings_[k].text = eventText(k);
            policyAction(findings_[k]);
        }
        // Largest cost first; then by day, stock point (shops first, as the report's
        // columns) and kind, so that the order never depends on how they were found.
        const auto column = [](Node n) { return n == Node::M ? 3 : static_cast<int>(idx(n)) - 1; };
        std::stable_sort(findings_.begin(), findings_.end(), [&](const Finding& a, const Finding& b) {
            if (a.euro != b.euro) return a.euro > b.euro;
            if (a.day != b.day) return a.day < b.day;
            if (a.node != b.node) return column(a.node) < column(b.node);
            return a.kind < b.kind;
        });
        out.findings = std::move(findings_);
        out.gapDays = gapDays();
        return out;
    }

private:
    // ---- The game's setting ---------------------------------------------------------

    void readSetting() {
        const auto& board = log_.start().board;
        for (Node n : kNodes) {
            const NodeInfo& ni = info(n);
            Start& s = start_[idx(n)];
            s.stock = quantityOf(board[idx(ni.stock)]).value_or(0);
            s.onTheWay = quantityOf(board[idx(ni.onTheWay)]).value_or(0);
            s.daysLeft = quantityOf(board[idx(ni.daysLeft)]).value_or(0);
            // The trip times are the board's copies, fixed for the whole game; every day
            // read them, so a game with days has whole numbers there.
            trip_[idx(n)] = quantityOf(board[idx(ni.trip)]).value_or(1);
        }
        startDay_ = days_.front().day - 1;
        // The demand each day's parameters draw: from 0 to venditemax, none when negative.
        for (const ParameterTexts& p : log_.parameterSets())
            maxDemand_.push_back(std::max<Quantity>(quantityOf(p[ParamField::venditemax]).value_or(0), 0));
    }

    // Days from a dispatch to its arrival: a trip of one day or less arrives the day it
    // leaves. Days worked out from it are wide: a trip may last any whole number of days.
    std::int64_t delay(Node n) const { return std::max<std::int64_t>(trip_[idx(n)], 1) - 1; }
    // The mean daily demand a stock point serves under day i's parameters.
    double meanDemand(std::size_t i, Node n) const {
        return rules::meanDemand(Money::units(maxDemand_[days_[i].parameters]), n);
    }
    // Stock plus pieces on the way at the end of day i; i = npos is the start.
    std::int64_t position(std::size_t i, Node n) const {
        if (i == kStart) return static_cast<std::int64_t>(start_[idx(n)].stock) + start_[idx(n)].onTheWay;
        return static_cast<std::int64_t>(days_[i].node(n).stock) + days_[i].node(n).onTheWay;
    }
    // The index of a day, or npos.
    std::size_t indexOf(Quantity day) const {
        const auto it =
            std::lower_bound(days_.begin(), days_.end(), day, [](const DayRecord& d, Quantity v) { return d.day < v; });
        return it != days_.end() && it->day == day ? static_cast<std::size_t>(it - days_.begin()) : kStart;
    }

    std::size_t add(Finding f) {
        findings_.push_back(std::move(f));
        consequences_.emplace_back();
        return findings_.size() - 1;
    }

    // ---- Replaced shipments and orders the warehouse could not fill ----------------

    void dispatchEvents(Node n) {
        for (std::size_t i = 0; i < days_.size(); ++i) {
            const NodeDay& r = days_[i].node(n);
            if (r.wipedOut > 0) replaced(n, i);
            if (info(n).isShop && r.ordered > 0 && r.shipped < r.ordered) notShipped(n, i);
        }
    }

    // Pieces wiped out: the trip that carried them was paid for nothing, and so was their
    // holding while they travelled. The sales they would have saved are added later.
    void replaced(Node n, std::size_t i) {
        const NodeDay& r = days_[i].node(n);
        Event e;
        e.node = n;
        e.index = i;
        e.pieces = r.wipedOut;
        // Due when the slot's countdown would have reached 0: the day before showed its
        // days left.
        const std::int64_t beforeDay = i == 0 ? startDay_ : days_[i - 1].day;
        const std::int64_t beforeLeft = i == 0 ? start_[idx(n)].daysLeft : days_[i - 1].node(n).daysLeft;
        e.due = std::max<std::int64_t>(beforeDay + beforeLeft, std::int64_t{days_[i].day} + 1);
        std::size_t k = i;
        while (k > 0) {
            --k;
            const NodeDay& p = days_[k].node(n);
            e.holding += shareOf(p.holding, p.onTheWay, static_cast<std::int64_t>(p.stock) + p.onTheWay);
            if (p.tripStarted) {
                e.trip = p.orderCost;
                break;
            }
        }
        Finding f;
        f.kind = FindingKind::replacedShipment;
        f.day = f.lastDay = days_[i].day;
        f.node = n;
        f.pieces = r.wipedOut;
        f.euro = e.trip + e.holding;
        e.finding = add(std::move(f));
        events_.push_back(e);
    }

    void notShipped(Node n, std::size_t i) {
        const NodeDay& r = days_[i].node(n);
        Event e;
        e.node = n;
        e.index = i;
        e.pieces = static_cast<std::int64_t>(r.ordered) - r.shipped;
        e.due = days_[i].day + delay(n);
        e.unshipped = true;
        Finding f;
        f.kind = r.shipped > 0 ? FindingKind::partlyFilledOrder : FindingKind::unfilledOrder;
        f.day = f.lastDay = days_[i].day;
        f.node = n;
        f.pieces = r.shipped > 0 ? e.pieces : r.ordered;
        e.finding = add(std::move(f));
        events_.push_back(e);
    }

    // ---- Lost sales -------------------------------------------------------------------

    void lostSales(Node s) {
        Counterfactual wiped, unshipped;
        std::vector<Quantity> arrivals;
        for (const DayRecord& d : days_)
            if (d.node(s).arrived > 0) arrivals.push_back(d.day);
        for (const Event& e : events_) {
            if (e.node != s) continue;
            const auto next = std::upper_bound(arrivals.begin(), arrivals.end(), e.due);
            const std::int64_t until =
                next == arrivals.end() ? std::numeric_limits<std::int64_t>::max() : std::int64_t{*next} - 1;
            (e.unshipped ? unshipped : wiped).add({e.due, until, e.pieces, e.finding});
        }
        std::vector<std::size_t> orders;  // indices of the days the shop ordered
        for (std::size_t i = 0; i < days_.size(); ++i)
            if (days_[i].node(s).ordered > 0) orders.push_back(i);

        std::vector<LostDay> lost;
        std::optional<std::size_t> arrival;  // index of the last arrival so far
        for (std::size_t i = 0; i < days_.size(); ++i) {
            const NodeDay& r = days_[i].node(s);
            const Quantity day = days_[i].day;
            if (r.arrived > 0) arrival = i;
            if (r.lost > 0) {
                LostDay ld;
                ld.index = i;
                if (const auto* lot = wiped.head(day)) {
                    ld.cause = LostSaleCause::replacedShipment;
                    ld.event = lot->finding;
                    ld.due = lot->due;
                    ld.causeDay = findings_[lot->finding].day;
                } else if (const auto* lot2 = unshipped.head(day)) {
                    ld.cause = LostSaleCause::emptyWarehouse;
                    ld.event = lot2->finding;
                    ld.due = lot2->due;
                    ld.causeDay = findings_[lot2->finding].day;
                } else {
                    ordering(s, i, arrival, orders, ld);
                }
                lost.push_back(ld);
            }
            // Each stream is a counterfactual of its own; the one the day is laid to
            // is credited with the sales its pieces would have saved.
            const LostSaleCause laid = lost.empty() || lost.back().index != i ? LostSaleCause::none : lost.back().cause;
            const auto credit = [&](bool on) {
                return [this, on, i](std::size_t finding, std::int64_t used) {
                    if (!on) return;
                    const Money margin = lostMargin(used, days_[i]);
                    consequences_[finding].sales += used;
                    consequences_[finding].margin += margin;
                    findings_[finding].euro += margin;
                };
            };
            wiped.serve(day, r.lost, credit(laid == LostSaleCause::replacedShipment));
            unshipped.serve(day, r.lost, credit(laid == LostSaleCause::emptyWarehouse));
        }

        for (std::size_t k = 0; k < lost.size();) {
            std::size_t end = k + 1;
            while (end < lost.size() && lost[end].sameKey(lost[k])) ++end;
            lostSaleFinding(s, std::span<const LostDay>(lost).subspan(k, end - k));
            k = end;
        }
    }

    // Rule 3: the shop's own ordering, for a lost day that no wiped-out or unshipped
    // pieces would have covered.
    void ordering(Node s, std::size_t i, std::optional<std::size_t> arrival, const std::vector<std::size_t>& orders,
                  LostDay& ld) const {
        const Quantity d = days_[i].day;
        const std::int64_t delta = delay(s);
        const std::int64_t u = d - delta;
        ld.lastUseful = u;
        // The last replenishment: an arrival, or an order placed in time that failed and
        // would have arrived on its due day; w is the first day a next order could leave.
        std::int64_t w = days_.front().day;
        if (arrival) {
            ld.reference = Reference::arrival;
            ld.causeDay = days_[*arrival].day;
            ld.causePieces = days_[*arrival].node(s).arrived;
            w = ld.causeDay + (delta == 0 ? 1 : 0);
        }
        const auto byDay = [&](std::size_t k, std::int64_t v) { return days_[k].day < v; };
        const auto firstAfterU = std::lower_bound(orders.begin(), orders.end(), u + 1, byDay);
        while (true) {
            ld.firstPossible = w + delta;
            if (u < w) {
                // No order placed after the replenishment could have arrived by d.
                ld.cause = ld.reference == Reference::none ? LostSaleCause::noOrder : LostSaleCause::smallOrder;
                ld.variant = ld.reference == Reference::none ? Variant::beforeAnyArrival : Variant::tooSmall;
                if (ld.reference == Reference::none) ld.causePieces = start_[idx(s)].stock;
                return;
            }
            const auto firstFromW = std::lower_bound(orders.begin(), orders.end(), w, byDay);
            if (firstFromW == firstAfterU) break;
            // Orders left in time and still did not cover d: the last of them stands as if
            // it had arrived in full.
            const std::size_t k = *(firstAfterU - 1);
            ld.reference = Reference::order;
            ld.causeDay = days_[k].day;
            ld.causePieces = days_[k].node(s).ordered;
            w = ld.causeDay + delta + (delta == 0 ? 1 : 0);
        }
        if (firstAfterU == orders.end()) {
            ld.cause = LostSaleCause::noOrder;
            ld.variant = Variant::neverAgain;
            return;
        }
        const std::size_t late = *firstAfterU;
        ld.causeDay = days_[late].day;
        // The ends of day from w - 1 to t - 1, the start standing for the day before the
        // first: the first whose stock plus pieces on the way fell below the demand
        // expected before an arrival makes the order late.
        const Quantity until = days_[late].day - 1;
        bool any = false;
        const auto check = [&](std::size_t k) {
            any = true;
            const double expected = meanDemand(k == kStart ? 0 : k, s) * delta;
            ld.signalDay = k == kStart ? startDay_ : days_[k].day;
            ld.position = position(k, s);
            ld.expected = expected;
            return static_cast<double>(ld.position) < expected;
        };
        if (startDay_ >= w - 1 && startDay_ <= until && check(kStart)) {
            ld.cause = LostSaleCause::lateOrder;
            ld.variant = Variant::late;
            return;
        }
        for (std::size_t k = 0; k < days_.size() && days_[k].day <= until; ++k) {
            if (days_[k].day < w - 1) continue;
            if (check(k)) {
                ld.cause = LostSaleCause::lateOrder;
                ld.variant = Variant::late;
                return;
            }
        }
        // The last end of day before the order still covered the expectation.
        ld.cause = LostSaleCause::noOrder;
        ld.variant = Variant::demandAboveExpected;
        if (!any) ld.signalDay = -1;
    }

    void lostSaleFinding(Node s, std::span<const LostDay> group) {
        const LostDay& first = group.front();
        Finding f;
        f.kind = FindingKind::lostSales;
        f.node = s;
        f.cause = first.cause;
        f.causeDay = first.causeDay;
        f.day = days_[first.index].day;
        f.lastDay = days_[group.back().index].day;
        for (const LostDay& ld : group) {
            f.pieces += days_[ld.index].node(s).lost;
            f.euro += lostMargin(days_[ld.index].node(s).lost, days_[ld.index]);
        }
        f.text = capital(days(f.day, f.lastDay)) + " " + the(s) + " ha perso " + sales(f.pieces) + " (" + euro(f.euro) +
                 " di margine): " + lostSaleReason(s, first) + ".";
        add(std::move(f));
    }

    std::string lostSaleReason(Node s, const LostDay& ld) const {
        const std::int64_t delta = delay(s);
        const std::string expectation = "domanda attesa prima dell'arrivo di un ordine (" + figure(ld.expected) +
                                        (ld.expected == 1.0 ? " pezzo in " : " pezzi in ") + num(delta) +
                                        (delta == 1 ? " giorno)" : " giorni)");
        const std::string endOf =
            ld.signalDay <= startDay_ ? "all'inizio della partita" : "a fine giorno " + num(ld.signalDay);
        switch (ld.variant) {
            case Variant::stream: {
                const Finding& e = findings_[ld.event];
                const NodeDay& r = days_[indexOf(e.day)].node(s);
                const std::string due = " il giorno " + num(ld.due);
                if (ld.cause == LostSaleCause::replacedShipment)
                    return "l'ordine del giorno " + num(e.day) + " ha cancellato " + theCount(r.wipedOut) +
                           " in viaggio, che " + plural(r.wipedOut, "sarebbe arrivato", "sarebbero arrivati") + due;
                if (r.shipped == 0)
                    return "il magazzino, vuoto, non ha spedito l'ordine di " + pieces(r.ordered) + " del giorno " +
                           num(e.day) + ", che sarebbe arrivato" + due;
                const std::int64_t missing = static_cast<std::int64_t>(r.ordered) - r.shipped;
                return "il magazzino non ha spedito " + num(missing) + " dei " + num(r.ordered) +
                       " pezzi ordinati il giorno " + num(e.day) + ", che " +
                       plural(missing, "sarebbe arrivato", "sarebbero arrivati") + due;
            }
            case Variant::tooSmall:
                return (ld.reference == Reference::arrival
                            ? theCount(ld.causePieces) + plural(ld.causePieces, " arrivato", " arrivati") +
                                  " il giorno " + num(ld.causeDay) +
                                  plural(ld.causePieces, " non è bastato", " non sono bastati")
                            : "l'ordine di " + pieces(ld.causePieces) + " del giorno " + num(ld.causeDay) +
                                  " non sarebbe bastato, nemmeno arrivando per intero,") +
                       " fino al giorno " + num(ld.firstPossible) + ", il primo in cui poteva arrivare un nuovo ordine";
            case Variant::late:
                return "l'ordine è partito il giorno " + num(ld.causeDay) +
                       ", troppo tardi: per arrivare entro il giorno " + num(days_[ld.index].day) +
                       " doveva partire entro il giorno " + num(ld.lastUseful) + ", e già " + endOf +
                       " scorta e merce in viaggio (" + pieces(ld.position) + ") erano meno della " + expectation;
            case Variant::neverAgain:
                switch (ld.reference) {
                    case Reference::arrival:
                        return "dopo l'arrivo del giorno " + num(ld.causeDay) + " non è partito nessun ordine";
                    case Reference::order:
                        return "dopo l'ordine del giorno " + num(ld.causeDay) +
                               ", che non ha portato nulla, non è partito nessun altro ordine";
                    case Reference::none: break;
                }
                return "dall'inizio della partita non è partito nessun ordine";
            case Variant::demandAboveExpected:
                return "l'ordine è partito il giorno " + num(ld.causeDay) + ", quando scorta e merce in viaggio (" +
                       pieces(ld.position) + ") coprivano ancora la " + expectation +
                       ", ma la domanda è stata più alta: serviva una scorta di sicurezza";
            case Variant::beforeAnyArrival:
                return "nessun ordine poteva arrivare prima del giorno " + num(ld.firstPossible) +
                       " e la scorta iniziale (" + pieces(ld.causePieces) + ") non è bastata";
        }
        return {};
    }

    // ---- Excess stock -------------------------------------------------------------------
    //
    // The stock a node held on a day and still held, untouched, the day before its next
    // delivery (or at the end of the game) is stock it could not use before it was
    // replenished: the smallest stock from that day to then. Days on which that exceeds
    // kExcessTrips trips' worth of the node's expected demand form stretches; a stretch
    // is a finding when the node's holding cost over it was above the policy's on the
    // same days. Its cost: the holding booked for those unused pieces.
    void excessStock(Node n) {
        const std::size_t count = days_.size();
        std::vector<std::int64_t> unused(count);
        std::vector<bool> toTheEnd(count);
        for (std::size_t k = count; k-- > 0;) {
            const NodeDay& r = days_[k].node(n);
            const bool delivery = k + 1 < count && days_[k + 1].node(n).arrived > 0;
            if (k + 1 == count || delivery) {
                unused[k] = r.stock;
                toTheEnd[k] = k + 1 == count;
            } else {
                unused[k] = std::min<std::int64_t>(r.stock, unused[k + 1]);
                toTheEnd[k] = toTheEnd[k + 1];
            }
        }
        const double trip = std::max<Quantity>(trip_[idx(n)], 1);
        const auto limit = [&](std::size_t k) { return th::kExcessTrips * meanDemand(k, n) * trip; };
        for (std::size_t k = 0; k < count;) {
            if (unused[k] <= 0 || static_cast<double>(unused[k]) <= limit(k)) {
                ++k;
                continue;
            }
            std::size_t end = k;
            Finding f;
            f.kind = FindingKind::excessStock;
            f.node = n;
            Money held, policyHeld;
            bool policyKnown = true;
            for (; end < count && unused[end] > 0 && static_cast<double>(unused[end]) > limit(end); ++end) {
                const NodeDay& r = days_[end].node(n);
                f.pieces = std::max(f.pieces, unused[end]);
                f.euro += shareOf(r.holding, unused[end], static_cast<std::int64_t>(r.stock) + r.onTheWay);
                held += r.holding;
                if (end < policy_.size())
                    policyHeld += policy_[end].node(n).holding;
                else
                    policyKnown = false;
            }
            f.day = days_[k].day;
            f.lastDay = days_[end - 1].day;
            const bool worse = policyKnown ? held > policyHeld : f.euro > Money();
            if (worse) {
                f.text = capital(days(f.day, f.lastDay)) + " " + the(n) + " ha tenuto fino a " + pieces(f.pieces) +
                         " che non ha usato prima " +
                         (toTheEnd[end - 1] ? std::string("della fine della partita") : "dell'arrivo successivo") +
                         ", oltre la domanda attesa in " + figure(th::kExcessTrips) + " viaggi (" + figure(limit(k)) +
                         " pezzi): " + (f.day == f.lastDay ? "quel giorno" : "in quei giorni") + " ha pagato " +
                         euro(held) + " di mantenimento" +
                         (policyKnown ? ", la politica " + euro(policyHeld) : std::string()) + ", e " + euro(f.euro) +
                         " erano per i pezzi inutilizzati.";
                add(std::move(f));
            }
            k = end;
        }
    }

    // ---- Variable orders (the bullwhip effect) ------------------------------------------
    //
    // The variance of a node's orders over the variance of the demand it answers, over
    // the whole game (as the indicators define it for a stage), against the policy's on
    // the same demand. Its cost: the node's holding cost above the policy's, the price of
    // the stock that swinging orders pile up.
    void variableOrders(Node n) {
        if (policy_.size() != days_.size()) return;  // nothing to judge against
        const std::optional<double> ratio = orderVariability(days_, n);
        const std::optional<double> policyRatio = orderVariability(policy_, n);
        if (!ratio || !policyRatio) return;
        if (!(*ratio > th::kVariabilityAtLeast && *ratio > th::kVariabilityOverPolicy * *policyRatio)) return;
        Finding f;
        f.kind = FindingKind::variableOrders;
        f.node = n;
        f.day = days_.front().day;
        f.lastDay = days_.back().day;
        f.ratio = ratio;
        f.policyRatio = policyRatio;
        for (const DayRecord& d : days_) f.pieces = std::max<std::int64_t>(f.pieces, d.node(n).ordered);
        const NodeDay& mine = days_.back().node(n);
        const NodeDay& theirs = policy_.back().node(n);
        f.euro = std::max(mine.holdingTotal - theirs.holdingTotal, Money());
        f.text =
            "La varianza degli ordini " + of(n) + " è stata " + decimal(*ratio, 2) +
            " volte quella della domanda a cui rispondevano (" +
            (info(n).isShop ? "i clienti" : "gli ordini dei negozi") + "), per la politica " +
            decimal(*policyRatio, 2) + " volte, con ordini fino a " + pieces(f.pieces) +
            (f.euro > Money() ? ": il mantenimento " + of(n) + " è costato " + euro(f.euro) + " più che alla politica"
                              : std::string()) +
            ".";
        add(std::move(f));
    }

    // ---- The policy on the same day, and the texts that need everything ------------------

    static bool isEvent(FindingKind k) {
        return k == FindingKind::replacedShipment || k == FindingKind::partlyFilledOrder ||
               k == FindingKind::unfilledOrder;
    }

    void policyAction(Finding& f) const {
        const std::size_t i = indexOf(f.day);
        PolicyAction& p = f.policy;
        if (i == kStart || i >= policy_.size()) return;
        const NodeDay& r = policy_[i].node(f.node);
        p.known = true;
        p.ordered = r.ordered;
        p.shipped = r.shipped;
        p.stock = r.stock;
        p.onTheWay = r.onTheWay;
        for (std::size_t k = i; k < policy_.size() && policy_[k].day <= f.lastDay; ++k)
            p.lost += policy_[k].node(f.node).lost;
        std::string did = r.ordered > 0 ? "ha ordinato " + pieces(r.ordered) : std::string("non ha ordinato");
        if (r.ordered > 0 && r.shipped < r.ordered)
            did += r.shipped == 0 ? ", ma non ne è partito nessuno" : ", di cui sono partiti " + num(r.shipped);
        p.text = "La politica sulla stessa domanda, il giorno " + num(f.day) + ", " + did + "; a fine giorno aveva " +
                 pieces(r.stock) + " in deposito e " + num(r.onTheWay) + " in viaggio";
        if (info(f.node).isShop)
            p.text += p.lost > 0 ? ", e " + days(f.day, f.lastDay) + " ha perso " + sales(p.lost)
                                 : ", e " + days(f.day, f.lastDay) + " non ha perso vendite";
        p.text += ".";
        if (f.kind == FindingKind::variableOrders) {
            // Over the whole game, the policy's way of ordering is what compares.
            std::int64_t orders = 0, largest = 0;
            for (const DayRecord& d : policy_) {
                if (d.node(f.node).ordered <= 0) continue;
                ++orders;
                largest = std::max<std::int64_t>(largest, d.node(f.node).ordered);
            }
            p.text = "La politica sulla stessa domanda ha fatto " + num(orders) +
                     (orders == 1 ? " ordine" : " ordini") +
                     (orders > 0 ? ", fino a " + pieces(largest) : std::string()) + ".";
        }
    }

    std::string eventText(std::size_t at) const {
        const Finding& f = findings_[at];
        const Consequence& c = consequences_[at];
        const NodeDay& r = days_[indexOf(f.day)].node(f.node);
        const std::string saved = lostCount(c.sales) + " (" + euro(c.margin) + " di margine) che " +
                                  plural(c.sales, "sarebbe stata salvata", "sarebbero state salvate");
        std::string s = "Il giorno " + num(f.day) + " ";
        if (f.kind == FindingKind::replacedShipment) {
            const std::string travelling =
                pieces(r.wipedOut) + plural(r.wipedOut, " era", " erano") + " ancora in viaggio";
            const std::string lost =
                theCount(r.wipedOut) + plural(r.wipedOut, " non è mai arrivato", " non sono mai arrivati");
            if (f.node == Node::M)
                s += "il magazzino ha ordinato " + pieces(r.ordered) + " alla fabbrica mentre " + travelling + ": " +
                     lost;
            else if (r.shipped == 0)
                s += the(f.node) + " ha ordinato " + pieces(r.ordered) + " al magazzino vuoto mentre " + travelling +
                     ": la spedizione vuota ha preso il posto di quella in viaggio, che non è mai arrivata";
            else
                s += "è partita una spedizione di " + pieces(r.shipped) + " per " + the(f.node) + " mentre " +
                     travelling + ": " + lost;
            const Event* e = nullptr;
            for (const Event& ev : events_)
                if (ev.finding == at) e = &ev;
            std::vector<std::string> parts;
            if (e && e->trip > Money()) parts.push_back(euro(e->trip) + " del viaggio che non è arrivato");
            if (e && e->holding > Money()) parts.push_back(euro(e->holding) + " di mantenimento durante il viaggio");
            if (c.sales > 0) parts.push_back("il margine di " + saved);
            if (!parts.empty()) s += " (costo stimato " + euro(f.euro) + ": " + listed(parts) + ")";
        } else {
            if (f.kind == FindingKind::partlyFilledOrder)
                s += the(f.node) + " ha ordinato " + pieces(r.ordered) + " ma il magazzino ne aveva solo " +
                     num(r.shipped) + ": " + pieces(f.pieces) + plural(f.pieces, " non è partito", " non sono partiti");
            else
                s += the(f.node) + " ha ordinato " + pieces(r.ordered) +
                     " ma il magazzino era vuoto e non è partito nulla";
            s += c.sales > 0 ? ", e con la merce mancante il negozio avrebbe evitato " + lostCount(c.sales) + " (" +
                                   euro(c.margin) + " di margine)"
                             : ", senza vendite perse per questo";
        }
        return s + ".";
    }

    // ---- The benchmark in words -----------------------------------------------------------
    //
    // Each day the gap between the policy's profit and the player's grows by the policy's
    // day less the player's: the sales' margin (revenue less purchase), the order costs
    // and the holding costs of the four stock points.
    std::vector<GapDay> gapDays() const {
        std::vector<GapDay> all;
        const std::size_t common = std::min(days_.size(), policy_.size());
        for (std::size_t i = 0; i < common; ++i) {
            GapDay g;
            g.day = days_[i].day;
            for (Node n : kNodes) {
                const NodeDay& mine = days_[i].node(n);
                const NodeDay& theirs = policy_[i].node(n);
                g.sales += (theirs.revenue - theirs.purchase) - (mine.revenue - mine.purchase);
                g.orders += mine.orderCost - theirs.orderCost;
                g.holding += mine.holding - theirs.holding;
                g.playerOrders[idx(n)] = mine.ordered;
                g.policyOrders[idx(n)] = theirs.ordered;
            }
            g.growth = g.sales + g.orders + g.holding;
            if (g.growth > Money()) all.push_back(g);
        }
        std::stable_sort(all.begin(), all.end(), [](const GapDay& a, const GapDay& b) { return a.growth > b.growth; });
        if (all.size() > gapCount_) all.resize(gapCount_);
        for (GapDay& g : all) {
            const Money parts[] = {g.sales, g.orders, g.holding};
            const char* names[] = {"il margine delle vendite", "i costi degli ordini", "il mantenimento"};
            std::size_t most = 0;
            for (std::size_t k = 1; k < 3; ++k)
                if (parts[k] > parts[most]) most = k;
            const auto orders = [](const std::array<Quantity, kNodeCount>& o) {
                return "magazzino " + num(o[idx(Node::M)]) + ", negozi " + num(o[idx(Node::N1)]) + ", " +
                       num(o[idx(Node::N2)]) + " e " + num(o[idx(Node::N3)]);
            };
            g.text = "Giorno " + num(g.day) + ": il distacco dalla politica è cresciuto di " + euro(g.growth) +
                     ", soprattutto per " + names[most] + " (" + euro(parts[most]) +
                     "); avete ordinato: " + orders(g.playerOrders) + "; la politica: " + orders(g.policyOrders) + ".";
        }
        return all;
    }

    static constexpr std::size_t kStart = static_cast<std::size_t>(-1);

    struct Start {
        Quantity stock = 0, onTheWay = 0, daysLeft = 0;
    };
    struct Event {
        Node node = Node::M;
        std::size_t index = 0;
        std::int64_t pieces = 0;
        std::int64_t due = 0;
        bool unshipped = false;
        Money trip, holding;  // replaced shipments: what was paid for them
        std::size_t finding = 0;
    };
    struct Consequence {
        std::int64_t sales = 0;
        Money margin;
    };

    const GameLog& log_;
    std::span<const DayRecord> days_;
    std::span<const DayRecord> policy_;
    std::size_t gapCount_;
    std::array<Start, kNodeCount> start_{};
    std::array<Quantity, kNodeCount> trip_{};
    Quantity startDay_ = 0;
    std::vector<Quantity> maxDemand_;  // by parameter set
    std::vector<Finding> findings_;
    std::vector<Event> events_;
    std::vector<Consequence> consequences_;  // by finding, beside findings_ until they are ranked
};

}  // namespace

std::string findingHeading(const Finding& f) {
    std::string kind(info(f.kind).label);
    if (f.cause != LostSaleCause::none) kind += " (" + std::string(info(f.cause).label) + ")";
    const std::string days = f.lastDay <= f.day
                                 ? "giorno " + std::to_string(f.day)
                                 : "giorni " + std::to_string(f.day) + "\u2013" + std::to_string(f.lastDay);
    return kind + " \u00B7 " + std::string(info(f.node).label) + " \u00B7 " + days;
}

std::string sentenceEuro(Money m) {
    const Cents c = centsOf(m);
    std::string out = (c.negative ? "-" : "") + std::to_string(c.magnitude / 100);
    const auto part = static_cast<unsigned>(c.magnitude % 100);
    if (part == 0) return out;
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02u", part);
    return out + "," + buf;
}

GameAnalysis analyseGame(const GameLog& log, std::span<const DayRecord> policy, std::string_view policyFailure,
                         std::size_t gapDays) {
    GameAnalysis out;
    try {
        out = Analyser(log, policy, gapDays).run();
    } catch (const Error& e) {
        out = GameAnalysis{};
        out.failure = e.message();
    }
    out.policyFailure = policyFailure;
    return out;
}

GameAnalysis analyseGame(const GameLog& log, std::size_t gapDays) {
    const PolicyGame policy = policyOnSameDemand(log);
    return analyseGame(log, policy.days, policy.failure, gapDays);
}

}  // namespace fornaval

/*
 * Builds the single list of day-record columns that both the CSV day log and the history's day
 * table walk, in one order. Each column carries a stable CSV name, an Italian label and sentence,
 * a unit, a format, the point it belongs to, a loss flag, and a function that reads its integer
 * from a DayRecord. The list runs: the day and the seed; each node's pieces, shops before the
 * warehouse; the warehouse's unshipped pieces; each node's money of the day; and last the chain's
 * running totals, prices and profit. Small helpers turn a node into the name's suffix and into
 * sentence fragments.
 */
#include "files/day_columns.hpp"

namespace fornaval {

// The three shops map to their own points, and every other node goes to M.
DayColumnPoint pointOf(Node n) {
    switch (n) {
        case Node::N1: return DayColumnPoint::N1;
        case Node::N2: return DayColumnPoint::N2;
        case Node::N3: return DayColumnPoint::N3;
        default: return DayColumnPoint::M;
    }
}

namespace {

using F = DayColumnFormat;

// "del negozio 2", "del magazzino": the node as a sentence names it.
std::string ofNode(Node n) { return info(n).isShop ? "del negozio " + std::to_string(idx(n)) : "del magazzino"; }
// Gives "verso il negozio 2" for shop 2 and "verso il magazzino" for any other node; the sentences
// about shipments and goods on the way use it.
std::string toNode(Node n) {
    return info(n).isShop ? "verso il negozio " + std::to_string(idx(n)) : "verso il magazzino";
}
// The name's ending keeps each name unique across nodes: "domanda_N2" for shop 2, "scorta_M" for
// the warehouse.
std::string suffix(Node n) { return info(n).isShop ? "_N" + std::to_string(idx(n)) : "_M"; }

}  // namespace

std::vector<DayColumn> dayColumns() {
    std::vector<DayColumn> c;
    // The reader is taken as auto so that each call can pass its own lambda, which is moved into
    // the std::function. The braces follow DayColumn's field order, which puts warning before
    // value. warning defaults to false.
    const auto add = [&c](std::string name, std::string label, std::string meaning, std::string unit, F format,
                          DayColumnPoint point, auto value, bool warning = false) {
        c.push_back({std::move(name), std::move(label), std::move(meaning), std::move(unit), format, point, warning,
                     std::move(value)});
    };
    add("giorno", "Giorno", "Il giorno della partita.", "", F::count, DayColumnPoint::day,
        [](const DayRecord& d) { return std::int64_t{d.day}; });
    add("seme", "Seme", "Il seme del generatore casuale prima delle estrazioni della domanda del giorno.", "", F::count,
        DayColumnPoint::chain, [](const DayRecord& d) { return std::int64_t{d.seed}; });

    // Pieces, node by node in the order of the board's columns: shops, then warehouse.
    for (Node n : {Node::N1, Node::N2, Node::N3, Node::M}) {
        // The suffix and the node phrase are built once per node and reused in every name and
        // sentence of that node.
        const std::string x = suffix(n), of = ofNode(n);
        const DayColumnPoint p = pointOf(n);
        // Turns a pointer to a NodeDay member into a reader for this node that casts the member to
        // int64. n and the pointer are captured by value, so the reader stays valid after the
        // loop.
        const auto pieces = [n](auto NodeDay::*field) {
            return [n, field](const DayRecord& d) { return static_cast<std::int64_t>(d.node(n).*field); };
        };
        // Only shops have customers, so only shops get demand, sales and lost sales. The
        // warehouse's shortfall appears once, as non_spedito_M, after the loop.
        if (info(n).isShop) {
            add("domanda" + x, "Domanda", "I pezzi chiesti oggi dai clienti " + of + ".", "pezzi", F::count, p,
                pieces(&NodeDay::demand));
            add("venduto" + x, "Venduto", "I pezzi venduti oggi dal negozio " + std::to_string(idx(n)) + ".", "pezzi",
                F::count, p, pieces(&NodeDay::sold));
            // Marked as a loss, so a table can make it stand out whenever it is not zero.
            add("perso" + x, "Perso",
                "Le vendite perse oggi: i pezzi chiesti dai clienti che il negozio non aveva in scorta.", "pezzi",
                F::count, p, pieces(&NodeDay::lost), true);
        }
        add("scorta" + x, "Scorta", "I pezzi in deposito " + of + " a fine giorno.", "pezzi", F::count, p,
            pieces(&NodeDay::stock));
        add("in_viaggio" + x, "In\nviaggio", "I pezzi in viaggio " + toNode(n) + " a fine giorno.", "pezzi", F::count,
            p, pieces(&NodeDay::onTheWay));
        add("giorni_all_arrivo" + x, "Giorni\nall'arrivo", "I giorni che mancano all'arrivo dei pezzi in viaggio.",
            "giorni", F::count, p, pieces(&NodeDay::daysLeft));
        add("ordinato" + x, "Ordinato",
            info(n).isShop ? "I pezzi ordinati oggi dal negozio al magazzino (0: nessun ordine)."
                           : "I pezzi ordinati oggi dal magazzino alla fabbrica (0: nessun ordine).",
            "pezzi", F::count, p, pieces(&NodeDay::ordered));
        add("spedito" + x, "Spedito",
            info(n).isShop ? "I pezzi partiti oggi dal magazzino per il negozio: meno di quelli ordinati quando il "
                             "magazzino non ne aveva abbastanza."
                           : "I pezzi partiti oggi dalla fabbrica per il magazzino.",
            "pezzi", F::count, p, pieces(&NodeDay::shipped));
        add("arrivato" + x, "Arrivato",
            "I pezzi arrivati oggi " + std::string(info(n).isShop ? "al negozio" : "al magazzino") + ".", "pezzi",
            F::count, p, pieces(&NodeDay::arrived));
        // Also a loss: these pieces were on the way and will never arrive.
        add("perso_in_viaggio" + x, "Perso\nin viaggio",
            "I pezzi ancora in viaggio " + toNode(n) + " che la spedizione di oggi ha sostituito: non arriveranno mai.",
            "pezzi", F::count, p, pieces(&NodeDay::wipedOut), true);
        // The bool tripStarted is written as 1 or 0 under the flag format.
        add("partenza" + x, "Partenza", "1 se oggi è partita una spedizione " + toNode(n) + ", altrimenti 0.", "",
            F::flag, p, [n](const DayRecord& d) { return std::int64_t{d.node(n).tripStarted ? 1 : 0}; });
    }
    // Added after all four nodes, so it follows the warehouse's piece columns. It belongs to point
    // M and is marked as a loss.
    add(
        "non_spedito_M", "Non\nspedito",
        "I pezzi chiesti oggi dai negozi che il magazzino non ha spedito perché non li aveva.", "pezzi", F::count,
        DayColumnPoint::M, [](const DayRecord& d) { return d.unshipped; }, true);

    // Money of the day, then the running totals as the board shows them.
    for (Node n : {Node::N1, Node::N2, Node::N3, Node::M}) {
        const std::string x = suffix(n), of = ofNode(n);
        const DayColumnPoint p = pointOf(n);
        // Reads a Money member of this node as its raw count, which dayLogCsv turns back into
        // Money to write it.
        const auto money = [n](Money NodeDay::*field) {
            return [n, field](const DayRecord& d) { return (d.node(n).*field).count(); };
        };
        // Revenue and purchase cost come from sales, so only shops have them; order and holding
        // costs exist for every node.
        if (info(n).isShop) {
            add("ricavo_giorno" + x, "Ricavo\ndel giorno", "Il ricavo delle vendite di oggi " + of + ".", "euro",
                F::money, p, money(&NodeDay::revenue));
            add("costo_acquisto_giorno" + x, "Acquisto\ndel giorno",
                "Il costo di acquisto dei pezzi venduti oggi dal negozio " + std::to_string(idx(n)) + ".", "euro",
                F::money, p, money(&NodeDay::purchase));
        }
        add("costo_ordine_giorno" + x, "Ordine\ndel giorno",
            "Il costo della spedizione partita oggi " + toNode(n) + " (0 se non ne è partita).", "euro", F::money, p,
            money(&NodeDay::orderCost));
        add("costo_mantenimento_giorno" + x, "Mantenimento\ndel giorno",
            "Il costo di oggi per tenere i pezzi in deposito e in viaggio " + toNode(n) + ".", "euro", F::money, p,
            money(&NodeDay::holding));
    }
    // The same pattern for DayRecord::totals. These sums belong to no single node, so they use the
    // chain point.
    const auto total = [](Money ChainTotals::*field) {
        return [field](const DayRecord& d) { return (d.totals.*field).count(); };
    };
    const DayColumnPoint chain = DayColumnPoint::chain;
    add("ricavo_totale", "Ricavi\nfinora", "I ricavi dei tre negozi dal primo giorno a oggi.", "euro", F::money, chain,
        total(&ChainTotals::revenue));
    add("costo_acquisto_totale", "Acquisto\nfinora",
        "Il costo di acquisto dei pezzi venduti dai tre negozi dal primo giorno a oggi.", "euro", F::money, chain,
        total(&ChainTotals::purchase));
    add("costo_ordine_totale", "Ordini\nfinora",
        "Il costo delle spedizioni del magazzino e dei negozi dal primo giorno a oggi.", "euro", F::money, chain,
        total(&ChainTotals::orderCost));
    add("costo_mantenimento_totale", "Mantenimento\nfinora",
        "Il costo di mantenimento delle scorte del magazzino e dei negozi dal primo giorno a oggi.", "euro", F::money,
        chain, total(&ChainTotals::holding));
    // The price and the shop's piece cost are read from the day's parameters, so they can change
    // from one day to the next.
    add("ricavo_pezzo", "Ricavo\nper pezzo", "Il ricavo di un pezzo venduto (Ricavo nei dati) come oggi lo si è letto.",
        "euro", F::money, chain, [](const DayRecord& d) { return d.price.count(); });
    add("costo_pezzo_negozio", "Costo\ndel pezzo",
        "Il costo di un pezzo per un negozio (pezzo nei dati dei negozi) come oggi lo si è letto.", "euro", F::money,
        chain, [](const DayRecord& d) { return d.pieceCost.count(); });
    // Profit comes last, which makes it the final column of the CSV.
    add("profitto", "Profitto", "Il profitto dal primo giorno a oggi: i ricavi meno tutti i costi.", "euro", F::money,
        chain, [](const DayRecord& d) { return d.profit.count(); });
    return c;
}

}  // namespace fornaval

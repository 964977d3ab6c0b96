/*
 * Builds the rich text of the help menu and the window that shows it. suggestionHtml runs the
 * parameter confirmation on a copy of the fields to get the program's own average orders. A Reader
 * then converts each field the explanation cites. averageOrder and the reorder-point section write
 * each formula with the fields' texts and the computed figures, and any text that did not convert
 * is listed at the end. guideHtml joins the fixed guide with a findings section built from the
 * analysis tables. HelpWindow wraps a QTextBrowser that is filled again with setHtml each time it
 * is opened.
 */
#include "ui/help/help_window.hpp"

#include <cmath>
#include <optional>

#include <QTextBrowser>
#include <QVBoxLayout>

#include "analysis/findings.hpp"
#include "core/arith.hpp"
#include "core/context.hpp"
#include "core/version.hpp"
#include "planning/planning.hpp"
#include "planning/rules.hpp"
#include "ui/common/look.hpp"
#include "ui/common/placement.hpp"

namespace fornaval::ui {

namespace {

// Every field text and error message is routed through here, so none of it is read as markup by
// the browser.
QString esc(std::string_view text) { return qstr(text).toHtmlEscaped(); }

// A figure as the windows write it: the decimal mark of the game, no needless zeros.
QString number(double x, char mark) {
    // Four decimals, then trailing zeros and a bare point go: 2.5000 gives "2.5" and 3.0000 gives
    // "3".
    QString s = QString::number(x, 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    // A small negative value rounds to -0.0000, which the trimming would leave as "-0".
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    // The mark is swapped only after trimming, because trimming looks for '.'; with mark ',', 2.5
    // gives "2,5".
    return s.replace(QLatin1Char('.'), QLatin1Char(mark));
}

QString money(Money m, char mark) { return number(moneyAsNumber(m), mark); }
// A figure that planning compares as a count of ten-thousandths.
QString counted(double count, char mark) { return number(count / kMoneyOneAsNumber, mark); }

// Reads fields for the explanation, noting each text that does not convert.
class Reader {
public:
    // Keeps a reference to the fields, so the Reader must not outlive them. Each reading method
    // returns nullopt instead of raising when the text does not convert.
    Reader(const Fields& fields, char mark) : f_(fields), mark_(mark) {}

    std::optional<Money> money(ParamField p) {
        // "Dati" or "tabellone" only names, in the note, the window where the field is found.
        return read(info(p).name, f_.text(p), "Dati", [&] { return f_.money(p, mark_); });
    }
    std::optional<Money> money(BoardField b) {
        return read(info(b).name, f_.text(b), "tabellone", [&] { return f_.money(b, mark_); });
    }
    // Quantities are read without the decimal mark, unlike money.
    std::optional<Quantity> quantity(ParamField p) {
        return read(info(p).name, f_.text(p), "Dati", [&] { return f_.quantity(p); });
    }
    std::optional<Quantity> quantity(BoardField b) {
        return read(info(b).name, f_.text(b), "tabellone", [&] { return f_.quantity(b); });
    }
    // The field's text as it stands, escaped.
    QString text(ParamField p) const { return esc(f_.text(p)); }
    QString text(BoardField b) const { return esc(f_.text(b)); }
    QString value(Money m) const { return ui::money(m, mark_); }
    // This overload takes a count of ten-thousandths and goes through counted, while the Money
    // overload uses the money format.
    QString value(double count) const { return counted(count, mark_); }
    // Notes are bare list items; suggestionHtml wraps them in a list under its warning heading.
    QString notes() const { return notes_; }

private:
    template <typename Read>
    std::optional<std::invoke_result_t<Read>> read(std::string_view name, const std::string& text, const char* where,
                                                   Read&& r) {
        // Only fornaval::Error is turned into a note; any other exception goes on to the caller.
        try {
            return r();
        } catch (const Error& e) {
            const QString key = qstr(name);
            // A field read more than once, such as durata in several formulas, is noted only the
            // first time, keyed by its name.
            if (!noted_.contains(key)) {
                noted_ << key;
                notes_ += QStringLiteral(
                              "<li>Il campo <b>%1</b> (%2) contiene «%3», che non si converte in un numero: %4</li>")
                              .arg(key, QString::fromLatin1(where), esc(text), esc(errorBoxText(e.message())));
            }
            // The caller shows kUnknown in place of any step that needs this value.
            return std::nullopt;
        }
    }

    const Fields& f_;
    char mark_;
    QString notes_;
    // Names already noted, checked before each new note so the list has no duplicates.
    QStringList noted_;
};

// Markup, not text: it is inserted as it is and never escaped.
constexpr const char* kUnknown = "<i>non calcolabile</i>";

// The average order of one stock point, shown step by step with the confirmation's own
// figures.
QString averageOrder(Reader& r, const Fields& fields, char mark, Node n, const std::optional<Money>& result,
                     const QString& failure) {
    // The node's info gives the field names of its order cost, holding rate and piece value, so
    // one function serves both the warehouse and a shop.
    const NodeInfo& node = info(n);
    const QString S = qstr(info(node.costPerOrder).name), rate = qstr(info(node.holdingRate).name),
                  value = qstr(info(node.pieceValue).name);
    // Any node other than M shows the shops' shared field Qm_N.
    const QString board = qstr(info(n == Node::M ? BoardField::Qm_M : BoardField::Qm_N).name);
    QString out = QStringLiteral("<h3>%1</h3><ul>")
                      .arg(n == Node::M ? QStringLiteral("Magazzino") : QStringLiteral("Ogni negozio"));

    // Every read happens before any step is written, so a field that does not convert is noted
    // even when a step that needs it is skipped.
    const auto perOrder = r.money(node.costPerOrder);
    const auto maxSales = r.money(ParamField::venditemax);
    const auto rateValue = r.money(node.holdingRate);
    const auto pieceValue = r.money(node.pieceValue);
    const auto year = r.money(ParamField::anno);

    std::optional<double> demand;
    // D is computed only when venditemax converts, and every later step that uses D checks it.
    if (maxSales) demand = rules::meanDemand(*maxSales, n);
    // Only for M does the text show the count of shops served from shopsServed as a factor. The
    // figure itself is whatever meanDemand returns.
    const QString times =
        n == Node::M ? QStringLiteral("%1 × ").arg(static_cast<int>(rules::shopsServed(n))) : QString();
    out += QStringLiteral("<li>Domanda media giornaliera D = %1venditemax / 2 = %2</li>")
               .arg(times, demand ? times + r.text(ParamField::venditemax) + QStringLiteral(" / 2 = ") +
                                        number(*demand, mark) + QStringLiteral(" pezzi al giorno")
                                  : QString::fromLatin1(kUnknown));

    std::optional<Money> daily;
    QString dailyText = QString::fromLatin1(kUnknown);
    // H needs all three inputs. An Error raised by the computation replaces the figure with its
    // message, so the remaining steps still show.
    if (rateValue && pieceValue && year) {
        try {
            daily = rules::dailyHoldingCost(*rateValue, *pieceValue, *year);
            dailyText =
                QStringLiteral("%1 × %2 / %3 = %4 €")
                    .arg(r.text(node.holdingRate), r.text(node.pieceValue), r.text(ParamField::anno), r.value(*daily));
        } catch (const Error& e) {
            dailyText = esc(errorBoxText(e.message()));
        }
    }
    out += QStringLiteral(
               "<li>Costo di mantenimento di un pezzo per un giorno H = %1 × %2 / anno = %3 "
               "(troncato a quattro decimali)</li>")
               .arg(rate, value, dailyText);

    QString root = QString::fromLatin1(kUnknown);
    if (perOrder && demand && daily) {
        // An H of zero would be a divisor in the radicand, so the step names it instead of
        // computing it.
        if (*daily == Money()) {
            root = QStringLiteral("H è zero: la divisione non si può fare");
        } else {
            // The radicand comes from rules with venditemax itself, not from the rounded D shown
            // above, so it is the rules' own figure. *maxSales is set here because demand is set
            // only when it is.
            const double x = rules::orderQuantityRadicand(*perOrder, rules::meanShopDemand(*maxSales), n, *daily);
            root = QStringLiteral("√(2 × %1 × %2 / %3)")
                       .arg(r.text(node.costPerOrder), number(*demand, mark), r.value(*daily));
            // The root to a tenth, cut as the order quantity cuts it to a whole.
            root += x >= 0 ? QStringLiteral(" ≈ %1").arg(number(std::floor(std::sqrt(x) * 10) / 10, mark))
                           : QStringLiteral(": radice di un numero negativo");
        }
    }
    out += QStringLiteral("<li>Ordine medio Q = parte intera di √(2 × %1 × D / H) = %2</li>").arg(S, root);
    // result is what the confirmation wrote into the copy. When it is missing, the confirmation's
    // failure text follows in parentheses.
    out += QStringLiteral("<li><b>Q = %1 pezzi</b>%2</li>")
               .arg(result ? r.value(*result) : QString::fromLatin1(kUnknown),
                    result ? QString() : QStringLiteral(" (%1)").arg(failure));
    // This is the board's current text, which can differ from Q above when the parameters changed
    // after the last confirmation.
    out += QStringLiteral("<li>Sul tabellone, dall'ultima conferma dei dati: %1 = %2</li></ul>")
               .arg(board, esc(fields.text(n == Node::M ? BoardField::Qm_M : BoardField::Qm_N)));
    return out;
}

}  // namespace

QString suggestionHtml(const Fields& fields, char mark) {
    // One Reader serves the whole page, so each unconvertible field is noted once however many
    // sections read it.
    Reader r(fields, mark);

    // The average orders as "conferma dati" would compute them now: the confirmation
    // itself, on a copy, so that the figures are the program's own to the last digit.
    std::optional<Money> qm, qn;
    QString failure;
    {
        // The confirmation writes into a MemoryFields copy through its own context, so the
        // caller's fields are read but never changed.
        MemoryFields copy;
        copyFields(fields, copy);
        NoWindow silent;
        GameContext scratch(copy, silent);
        // The scratch context must parse the copied texts with the same decimal mark as the
        // windows.
        scratch.setDecimalMark(mark);
        // Emptied first, so that what the confirmation wrote before a failure shows.
        copy.setText(BoardField::Qm_M, "");
        copy.setText(BoardField::Qm_N, "");
        try {
            // A failure is kept as text and passed to both averageOrder calls, so each can say why
            // its Q is missing.
            confirmParameters(scratch);
        } catch (const Error& e) {
            failure = QStringLiteral("la conferma dei dati si fermerebbe con: ") + esc(errorBoxText(e.message()));
        }
        // An empty field means the confirmation stopped before writing it, and the Q stays unset
        // rather than being read.
        if (!copy.text(BoardField::Qm_M).empty()) qm = scratch.money(BoardField::Qm_M);
        if (!copy.text(BoardField::Qm_N).empty()) qn = scratch.money(BoardField::Qm_N);
    }

    QString html = QStringLiteral(
        "<h2>Come funziona il suggerimento</h2>"
        "<p>Il suggerimento scrive gli ordini del giorno al posto del giocatore, seguendo una regola fissa "
        "a <b>punto di riordino</b>: un magazzino o un negozio ordina un lotto di grandezza fissa, l'<b>ordine "
        "medio</b>, quando la sua scorta è scesa fino a un livello stabilito e non ha merce in viaggio. "
        "I numeri qui sotto vengono dai parametri attuali della finestra «Dati della simulazione» e dal "
        "tabellone.</p>"
        "<h2>L'ordine medio (lotto economico)</h2>"
        "<p>Ordinare spesso costa in ordini, ordinare tanto costa in mantenimento. Il lotto economico "
        "Q = √(2 × S × D / H) rende minima la somma dei due costi: S è il costo di un ordine, D la domanda "
        "media di un giorno, H il costo di tenere un pezzo per un giorno. La domanda di un negozio è estratta "
        "a caso ogni giorno tra 0 e venditemax, quindi in media è venditemax / 2; il magazzino serve tre "
        "negozi. Premendo «conferma dati» il programma calcola così «Ordine medio Magazzino» e «Ordine medio "
        "Negozio».</p>");
    html += averageOrder(r, fields, mark, Node::M, qm, failure);
    // N1 stands for every shop, since the shops share the one average order Qm_N.
    html += averageOrder(r, fields, mark, Node::N1, qn, failure);

    html += QStringLiteral("<h2>Il punto di riordino</h2>");
    const auto safety = r.money(ParamField::ScortaSicurezza);
    const auto length = r.money(ParamField::durata);
    const auto tripM = r.money(BoardField::Viaggio_M);
    const auto tripN = r.money(BoardField::viaggio_N);
    const auto reduction = r.money(ParamField::riduzione);
    const auto multiple = r.quantity(ParamField::moltiplicatore);
    // The shop lot comes from the board's Qm_N, the last confirmed value, not from qn computed
    // above.
    const auto shopLot = r.quantity(BoardField::Qm_N);
    const QString unknown = QString::fromLatin1(kUnknown);

    QString warehousePoint = unknown, warehouseLast = unknown, finalFrom = unknown, finalLot = unknown,
            shopLast = unknown;
    // A single Error from any rules call ends the whole block. Figures already built stay, the
    // rest remain kUnknown, and the message becomes a paragraph before the two lists.
    try {
        if (safety)
            warehousePoint =
                QStringLiteral("3 × %1 = %2")
                    .arg(r.text(ParamField::ScortaSicurezza), r.value(rules::warehouseReorderPoint(*safety)));
        if (length && tripM && tripN)
            warehouseLast =
                QStringLiteral("%1 − %2 − %3 − %3 / 2 = %4")
                    .arg(r.text(ParamField::durata), r.text(BoardField::Viaggio_M), r.text(BoardField::viaggio_N),
                         r.value(rules::warehouseHorizon(*length, *tripM, *tripN)));
        if (length && reduction)
            finalFrom = QStringLiteral("%1 × %2 = %3")
                            .arg(r.text(ParamField::durata), r.text(ParamField::riduzione),
                                 r.value(rules::finalPhaseStart(*length, *reduction)));
        if (shopLot && multiple)
            finalLot = QStringLiteral("%1 × %2 = %3")
                           .arg(r.text(BoardField::Qm_N), r.text(ParamField::moltiplicatore),
                                QString::number(rules::finalPhaseOrder(*shopLot, *multiple)));
        if (length && tripN)
            shopLast = QStringLiteral("%1 − %2 − 1 = %3")
                           .arg(r.text(ParamField::durata), r.text(BoardField::viaggio_N),
                                r.value(rules::shopHorizon(*length, *tripN)));
    } catch (const Error& e) {
        html += QStringLiteral("<p>%1</p>").arg(esc(errorBoxText(e.message())));
    }

    // Each argument is either escaped field text or a figure built above, so no text the user
    // typed reaches the markup unescaped.
    html += QStringLiteral(
                "<h3>Magazzino</h3><ul>"
                "<li>Ordina «Ordine medio Magazzino» (Qm_M = %1) quando ha in deposito al massimo "
                "3 × ScortaSicurezza = %2 pezzi (serve tre negozi) e non ha merce in viaggio.</li>"
                "<li>Ordina solo fino al giorno durata − Viaggio_M − viaggio_N − viaggio_N / 2 = %3: più tardi la "
                "merce non farebbe in tempo a raggiungere i negozi ed essere venduta.</li>"
                "<li>Nella fase finale, dal giorno durata × riduzione = %4, ordina invece un lotto più piccolo: "
                "Qm_N × moltiplicatore = %5 pezzi.</li></ul>")
                .arg(r.text(BoardField::Qm_M), warehousePoint, warehouseLast, finalFrom, finalLot);
    html += QStringLiteral(
                "<h3>Ogni negozio</h3><ul>"
                "<li>Ordina «Ordine medio Negozio» (Qm_N = %1) quando ha al massimo ScortaSicurezza = %2 pezzi "
                "e non ha merce in viaggio.</li>"
                "<li>Ordina solo fino al giorno durata − viaggio_N − 1 = %3.</li></ul>"
                "<p>La scorta di sicurezza copre la domanda dei giorni in cui la merce ordinata è ancora in viaggio: "
                "più è alta, meno vendite si perdono, ma più si paga di mantenimento. I tempi di viaggio sono quelli "
                "del tabellone, copiati dai dati all'ultima conferma o all'ultima «Nuova».</p>")
                .arg(r.text(BoardField::Qm_N), safety ? r.text(ParamField::ScortaSicurezza) : unknown, shopLast);

    const QString notes = r.notes();
    // The warning section appears only when at least one field failed to convert.
    if (!notes.isEmpty()) html += QStringLiteral("<h2>Attenzione</h2><ul>%1</ul>").arg(notes);
    return html;
}

QString scenarioHtml(const std::string& title, const std::string& code, const std::string& description) {
    // With no title and no code the result is empty, even when there is a description, so the
    // guide opens directly.
    if (title.empty() && code.empty()) return {};
    QString html =
        QStringLiteral("<h2>Lo scenario: %1</h2>").arg(title.empty() ? QStringLiteral("senza titolo") : esc(title));
    // pre-wrap keeps the line breaks and repeated spaces of the description, which are plain text
    // after escaping.
    if (!description.empty()) html += QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(esc(description));
    if (!code.empty()) html += QStringLiteral("<p>Codice dello scenario: <b>%1</b></p>").arg(esc(code));
    // The rule separates the scenario from the guide that callers put after it.
    return html + QStringLiteral("<hr>");
}

namespace {

// A threshold of the findings, as the guide writes it: "2", "1,5".
QString threshold(double x) { return QString::number(x, 'g', 4).replace(QLatin1Char('.'), QLatin1Char(',')); }

// A kind of finding or a cause of lost sales: its label, then what it means, from the
// analysis's own table.
QString term(std::string_view label, std::string_view meaning) {
    // The label and meaning come from the analysis tables and are escaped like any other text.
    return QStringLiteral("<b>%1</b>: %2.").arg(esc(label), esc(meaning));
}

// The findings: each kind with a short example, and the causes of lost sales.
QString findingsHtml() {
    namespace th = finding_thresholds;
    // Each kind's label and meaning come from info(k), so only the examples are written here.
    const auto kind = [](FindingKind k, const QString& example) {
        return QStringLiteral("<p>%1<br><i>Esempio:</i> %2</p>").arg(term(info(k).label, info(k).meaning), example);
    };
    QString causes;
    // The loop starts at 1, so the cause with value 0 is left out of the list.
    // LostSaleCause::count bounds the loop.
    for (std::size_t c = 1; c < static_cast<std::size_t>(LostSaleCause::count); ++c) {
        const LostSaleCauseInfo& i = info(static_cast<LostSaleCause>(c));
        causes += QStringLiteral("<li>") + term(i.label, i.meaning) + QStringLiteral("</li>");
    }
    // The thresholds are taken from finding_thresholds at run time, so the examples state the
    // limits the analysis actually applies.
    return QStringLiteral(
               "<h3><a name=\"rilievi\"></a>I rilievi della partita</h3>"
               "<p>La <b>Pagella</b> elenca i momenti della partita che sono costati di più, i <b>rilievi</b>, dal più "
               "costoso, con la causa e con ciò che ha fatto lo stesso giorno la politica del gioco, la regola del "
               "suggerimento giocata sulla stessa domanda. <b>Storico e grafici</b> li segna con un triangolo giallo "
               "sopra i grafici, con una barra per quelli di più giorni: il mouse sul triangolo mostra la spiegazione, "
               "un clic sceglie "
               "il giorno nella tabella e ne mostra le colonne del negozio o del magazzino. I costi sono stime, e "
               "quelli di rilievi diversi non si sommano: una spedizione sostituita e le vendite che ha fatto perdere "
               "sono due rilievi.</p>") +
           kind(FindingKind::replacedShipment,
                QStringLiteral("il Negozio 1 ordina 10 pezzi il giorno 12; il giorno 14, mentre quei pezzi sono ancora "
                               "in viaggio, ordina altri 8 pezzi: i 10 pezzi del giorno 12 non arrivano più, e il loro "
                               "viaggio è pagato per niente. Prima di ordinare di nuovo conviene aspettare che "
                               "<b>Giorni</b> torni a 0.")) +
           kind(FindingKind::partlyFilledOrder,
                QStringLiteral("il magazzino ha 6 pezzi e il Negozio 2 ne ordina 14: partono 6 pezzi, gli altri 8 non "
                               "partiranno più.")) +
           kind(FindingKind::unfilledOrder,
                QStringLiteral("il magazzino non ha più pezzi e il Negozio 3 ne ordina 14: non parte nulla, e il "
                               "negozio resta senza la merce che aspettava. Il magazzino va rifornito in tempo: il suo "
                               "viaggio è il più lungo.")) +
           kind(FindingKind::lostSales,
                QStringLiteral("dal giorno 40 al giorno 44 il Negozio 1 resta senza pezzi e perde 9 vendite; ognuna "
                               "costa il margine di un pezzo (ricavo meno costo del pezzo). La causa è una di "
                               "queste:")) +
           QStringLiteral("<ul>%1</ul>").arg(causes) +
           kind(
               FindingKind::excessStock,
               QStringLiteral("il magazzino riceve 400 pezzi e all'arrivo successivo ne ha ancora 250 mai usati, e per "
                              "tutti quei giorni ne paga il mantenimento. È un rilievo quando i pezzi rimasti fermi "
                              "fino all'arrivo successivo sono più della domanda attesa in %1 viaggi, e il "
                              "mantenimento è costato più che alla politica.")
                   .arg(threshold(th::kExcessTrips))) +
           kind(FindingKind::variableOrders,
                QStringLiteral("i clienti di un negozio comprano ogni giorno fra 0 e 4 pezzi, ma il negozio ordina una "
                               "volta 2 pezzi e un'altra 30. È un rilievo quando la varianza degli ordini, divisa per "
                               "quella della domanda a cui rispondono, supera %1 ed è più di %2 volte quella della "
                               "politica sulla stessa domanda.")
                    .arg(threshold(th::kVariabilityAtLeast), threshold(th::kVariabilityOverPolicy)));
}

// What the game is and how it is played.
QString gameGuideHtml() {
    // Fixed text with no arguments, so nothing in it needs escaping.
    return QStringLiteral(
        "<h2>Fornaval: guida</h2>"
        "<h3>Lo scopo del gioco</h3>"
        "<p>Una fabbrica rifornisce un magazzino, il magazzino rifornisce tre negozi e i clienti comprano nei "
        "negozi, ogni giorno in quantità casuale. Giorno dopo giorno decidete quanti pezzi ordina il magazzino "
        "alla fabbrica e quanti ne ordina ogni negozio al magazzino. Lo scopo è arrivare all'ultimo giorno con il "
        "<b>profitto</b> più alto: vendere il più possibile senza tenere troppa merce ferma e senza fare troppi "
        "ordini.</p>"
        "<h3>Come si gioca</h3><ol>"
        "<li>All'avvio si apre la finestra <b>Dati della simulazione</b>: controllate i parametri e premete "
        "<b>conferma dati</b>. Il programma calcola l'ordine medio del magazzino e quello di un negozio e li "
        "mostra in basso a sinistra sul tabellone.</li>"
        "<li>Scrivete gli ordini del giorno nei campi azzurri: <b>Ordine M.</b> per il magazzino, <b>1.</b>, "
        "<b>2.</b> e <b>3.</b> per i negozi. Un ordine a 0 non ordina nulla.</li>"
        "<li>Premete <b>Giorno successivo</b>: arriva la merce il cui viaggio è finito, partono gli ordini, i "
        "clienti comprano e si aggiornano ricavi, costi e profitto. I campi degli ordini tornano a 0.</li>"
        "<li>Continuate fino all'ultimo giorno. <b>Nuova</b> ricomincia da capo chiedendo di nuovo i dati; "
        "<b>Vedi Dati</b> mostra i parametri senza ricominciare.</li></ol>"
        "<h3>Le regole</h3><ul>"
        "<li>Un ordine viaggia per i giorni di <b>Viaggio</b> (dalla fabbrica al magazzino) o <b>viaggio</b> "
        "(dal magazzino ai negozi); la barra e il mezzo di trasporto mostrano a che punto è.</li>"
        "<li>Su ogni percorso viaggia una sola spedizione alla volta: se si ordina di nuovo mentre la merce è "
        "ancora in viaggio, la nuova spedizione prende il posto della vecchia e i pezzi di quella vecchia si "
        "perdono. Conviene aspettare che la merce sia arrivata.</li>"
        "<li>Il magazzino serve prima il negozio 1, poi il 2, poi il 3; se non ha abbastanza pezzi spedisce "
        "quelli che ha e il resto dell'ordine si perde.</li>"
        "<li>La domanda che un negozio non riesce a servire è persa: i clienti non tornano il giorno dopo.</li>"
        "<li>Con Vendite «fisse» la sequenza della domanda non cambia; con «casuali» viene rimescolata ogni "
        "giorno.</li></ul>"
        "<h3>I campi del tabellone</h3><ul>"
        "<li><b>Q In Viaggio</b> e <b>Giorni</b>: i pezzi in viaggio verso il magazzino o verso un negozio e i "
        "giorni che mancano all'arrivo.</li>"
        "<li><b>Magazzino</b> e <b>Posseduto</b>: i pezzi in deposito ora nel magazzino e in ogni negozio; "
        "nella riga Totali, quelli dei tre negozi insieme.</li>"
        "<li><b>Venduto</b>: la domanda estratta per ogni negozio nell'ultimo giorno (anche la parte che non "
        "ha potuto servire); nella riga Totali, i pezzi venduti davvero.</li>"
        "<li><b>Ricavo</b>, <b>acquisto</b>, <b>ordine</b>, <b>mantenim.</b>: ricavi e costi di ogni negozio "
        "dall'inizio; quelli del magazzino sono sotto le monete; la riga Totali li somma.</li>"
        "<li>Il numero sotto la gru (<b>Fabbrica</b>): i pezzi che la fabbrica ha messo nella catena, scorte "
        "iniziali comprese.</li>"
        "<li><b>Ordine medio Magazzino</b> e <b>Ordine medio Negozio</b>: il lotto economico calcolato alla "
        "conferma dei dati (vedere «Come funziona il suggerimento»).</li>"
        "<li><b>Giorno</b>: l'ultimo giorno simulato; <b>Profitto</b>: il profitto fino a oggi.</li></ul>"
        "<h3>I dati della simulazione</h3><ul>"
        "<li><b>durata</b>: i giorni della partita; <b>Ricavo</b>: quanto rende un pezzo venduto; "
        "<b>anno</b>: i giorni di un anno, per il costo di mantenimento; <b>V. max</b>: la domanda più alta di "
        "un negozio in un giorno; <b>Vendit</b>: «fisse» o «casuali».</li>"
        "<li>Per il magazzino e per i negozi: <b>ordine</b>, il costo di un ordine (un viaggio); <b>pezzo</b>, "
        "il valore di un pezzo; <b>scorte</b>, il tasso annuo di mantenimento (la parte del valore di un pezzo "
        "che costa tenerlo un anno); <b>Viaggio</b>, i giorni di viaggio; <b>Già in Magazzino</b> e <b>Già in "
        "Negozio</b>, le scorte iniziali.</li>"
        "<li><b>Scorta Sicur</b>, <b>Rid. Ord. M</b> e <b>U.Mol.Ord.M</b>: la scorta di sicurezza, la parte "
        "della durata dopo la quale il magazzino ordina lotti più piccoli e quanti ordini di un negozio fanno "
        "quel lotto. Li usa il suggerimento.</li></ul>"
        "<h3>Costi e profitto</h3><ul>"
        "<li>Ricavi = pezzi venduti × Ricavo.</li>"
        "<li>Costo di acquisto = pezzi venduti × pezzo: si paga quando il pezzo è venduto, non quando si "
        "ordina o quando arriva.</li>"
        "<li>Costo degli ordini = numero di ordini × costo di un ordine, qualunque sia la quantità "
        "ordinata.</li>"
        "<li>Costo di mantenimento: ogni giorno, (pezzi in deposito + pezzi in viaggio) × scorte × pezzo / anno. "
        "Si paga già dal momento in cui si fa l'ordine.</li>"
        "<li>Profitto = Ricavi − (acquisto + ordini + mantenimento).</li></ul>"
        "<h3>Tastiera</h3><ul>"
        "<li><b>Tab</b> e <b>Maiusc+Tab</b> passano da un campo all'altro; <b>Spazio</b> o <b>Invio</b> premono "
        "il pulsante che ha il fuoco.</li>"
        "<li><b>Alt</b> con la lettera sottolineata apre un menu; <b>F1</b> questa guida, <b>F2</b> lo storico "
        "e i grafici, <b>F3</b> la pagella.</li>"
        "<li><b>Ctrl+O</b> apre una partita, <b>Ctrl+S</b> la salva, <b>Ctrl+Q</b> chiude il programma.</li>"
        "<li>Durante l'esecuzione automatica <b>F5</b> la mette in pausa e la riprende, <b>F6</b> la fa avanzare di "
        "un giorno mentre è in pausa; il ritmo si sceglie in <b>Visualizza</b>.</li>"
        "</ul>"
        "<h3>Partite, scenari e giornale</h3><ul>"
        "<li><b>Salva partita</b> scrive un file <b>.fvl</b> con tutto ciò che è stato fatto: <b>Apri "
        "partita</b> lo rigioca e riporta il tabellone esattamente a quel punto.</li>"
        "<li>Uno <b>scenario</b> (<b>.fvs</b>) è un insieme di dati preparato dall'insegnante: <b>Apri "
        "scenario</b> comincia una partita nuova con quei dati, e con Vendite «fisse» tutti incontrano la "
        "stessa domanda.</li>"
        "<li><b>Esporta giornale CSV</b> scrive una riga per ogni giorno giocato, da aprire con un foglio di "
        "calcolo; <b>Esporta pagella PDF</b> stampa la pagella della partita su una pagina.</li></ul>");
}

}  // namespace

// The findings section follows the guide and opens with its own third-level heading and a
// "rilievi" anchor.
QString guideHtml() { return gameGuideHtml() + findingsHtml(); }

QString aboutText() {
    // Plain text rather than rich text; only the version from kVersion is filled in.
    return QStringLiteral(
               "Fornaval %1\n\n"
               "Un gioco per imparare a gestire le scorte lungo una catena di distribuzione: una fabbrica, un "
               "magazzino e tre negozi.\n\n"
               "Fornaval è software libero: potete ridistribuirlo e modificarlo secondo i termini della GNU "
               "General Public License, versione 3 o (a vostra scelta) qualsiasi versione successiva "
               "(GPL-3.0-or-later). È distribuito senza alcuna garanzia.")
        .arg(qstr(kVersion));
}

// Qt::Window makes the widget a top-level window even though it has an owner, and Qt deletes it
// together with that owner.
HelpWindow::HelpWindow(QWidget* owner, const QString& title, const QSize& size)
    : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    // Without margins the browser fills the whole window, and the document margin supplies the
    // spacing around the text instead.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // Links lead nowhere outside the program.
    browser_->setOpenLinks(false);
    browser_->document()->setDocumentMargin(12);
    resize(size);
}

// Replaces the whole content, so each opening of the reused window shows freshly built text.
void HelpWindow::setHtml(const QString& html) { browser_->setHtml(html); }

// The qualification is needed because this member hides the free function ui::present of the same
// name.
void HelpWindow::present() { ui::present(this); }

}  // namespace fornaval::ui

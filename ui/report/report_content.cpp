/*
 * Gathers everything the report shows into a ReportContent and writes it into a QTextDocument in
 * two forms, one for the screen and one for a single printed page. reportContent turns the game
 * log, the comparison with the planning policy, the analysis and the best-setting search into
 * ready-formatted cells, notes and chart data. Each figure keeps both its shown text and a plain
 * value in the Italian CSV dialect. writeReport and writePrintedReport only lay that content out
 * through Writer, and each calls ReportChartObject::attach after writing. reportPdf writes the
 * printed form into an A4 PDF held in memory, shrinking it until it fits one page.
 */
#include "ui/report/report_content.hpp"

#include <algorithm>
#include <array>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

#include "analysis/indicator_table.hpp"
#include "core/error.hpp"
#include "core/value.hpp"
#include "files/csv.hpp"
#include "ui/common/document_writer.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/common/finding_text.hpp"
#include "ui/common/look.hpp"

namespace fornaval::ui {

namespace {

// The plain values of figures are written in the Italian CSV dialect, with its decimal mark.
constexpr CsvDialect kDialect = CsvDialect::it;

// The printed page: its resolution, its margins and the size of its text.
constexpr int kPdfDpi = 300;
// At 300 dpi a 12 mm margin is 12 / 25.4 × 300 ≈ 141.7 pixels on each side.
constexpr qreal kPdfMarginMm = 12;
constexpr qreal kPdfPoints = 8;

// Each figure pairs the text shown with its plain value; a missing figure shows a dash and has an
// empty value.
ReportFigure none() { return {QStringLiteral("\u2014"), std::string()}; }
ReportFigure count(std::int64_t v) { return {piecesText(v), std::to_string(v)}; }
ReportFigure money(Money m) { return {euroText(m), moneyText(m, csvDecimalMark(kDialect))}; }
ReportFigure decimal(double x, int places) { return {decimalText(x, places), csvNumber(x, kDialect)}; }
// A fraction is shown as a percentage to one place, so 0.934 becomes 93.4 with a percent sign.
ReportFigure percent(double fraction) {
    return {decimalText(100.0 * fraction, 1) + QStringLiteral("%"), csvNumber(100.0 * fraction, kDialect)};
}

// An indicator of one stock point or of the whole chain, as the report writes it:
// decimals and percentages to a tenth.
ReportFigure figure(const IndicatorInfo& i, const NodeIndicators& n) {
    // A format not listed here yields the dash.
    switch (i.format) {
        case IndicatorFormat::count: return count(countOf(i, n));
        case IndicatorFormat::money: return money(moneyOf(i, n));
        case IndicatorFormat::share: return percent(numberOf(i, n));
        case IndicatorFormat::decimal: return decimal(numberOf(i, n), 1);
    }
    return none();
}

// The rows of the comparison, for the whole chain.
constexpr std::array<const IndicatorInfo*, 9> kCompared = {
    &indicatorNamed("profitto"),           &indicatorNamed("ricavo"),
    &indicatorNamed("costo_acquisto"),     &indicatorNamed("costo_ordine"),
    &indicatorNamed("costo_mantenimento"), &indicatorNamed("perso"),
    &indicatorNamed("tasso_servizio"),     &indicatorNamed("scorta_media"),
    &indicatorNamed("spedizioni")};

// The indicators whose meaning the report spells out under its figures.
constexpr std::array<const IndicatorInfo*, 2> kExplained = {&indicatorNamed("tasso_servizio"),
                                                            &indicatorNamed("margine_perso")};

// Italian labels for the fields the report names; any other field falls back to the name given by
// info().
QString parameterLabel(ParamField f) {
    switch (f) {
        case ParamField::durata: return QStringLiteral("Durata della partita (giorni)");
        case ParamField::R_pezzo: return QStringLiteral("Ricavo per pezzo venduto (euro)");
        case ParamField::anno: return QStringLiteral("Giorni in un anno");
        case ParamField::venditemax: return QStringLiteral("Domanda massima di un negozio in un giorno (pezzi)");
        case ParamField::TipoVendite: return QStringLiteral("Tipo di vendite");
        case ParamField::C_ordine_M: return QStringLiteral("Magazzino: costo di un ordine (euro)");
        case ParamField::C_pezzo_M: return QStringLiteral("Magazzino: valore di un pezzo (euro)");
        case ParamField::C_scorte_M: return QStringLiteral("Magazzino: costo annuo delle scorte (quota del valore)");
        case ParamField::C_ordine_N: return QStringLiteral("Negozi: costo di un ordine (euro)");
        case ParamField::C_pezzo_N: return QStringLiteral("Negozi: costo di un pezzo (euro)");
        case ParamField::C_scorte_N: return QStringLiteral("Negozi: costo annuo delle scorte (quota del valore)");
        case ParamField::Viaggio_M: return QStringLiteral("Viaggio dalla fabbrica al magazzino (giorni)");
        case ParamField::viaggio_N: return QStringLiteral("Viaggio dal magazzino a un negozio (giorni)");
        case ParamField::Pos_M: return QStringLiteral("Scorta iniziale del magazzino (pezzi)");
        case ParamField::Pos_N1: return QStringLiteral("Scorta iniziale del negozio 1 (pezzi)");
        case ParamField::Pos_N2: return QStringLiteral("Scorta iniziale del negozio 2 (pezzi)");
        case ParamField::Pos_N3: return QStringLiteral("Scorta iniziale del negozio 3 (pezzi)");
        case ParamField::ScortaSicurezza: return QStringLiteral("Pianificazione: scorta di sicurezza (pezzi)");
        case ParamField::riduzione:
            return QStringLiteral("Pianificazione: quota della durata da cui il magazzino riduce l'ordine");
        case ParamField::moltiplicatore:
            return QStringLiteral("Pianificazione: ultimo lotto del magazzino (in ordini di negozio)");
        default: return qstr(info(f).name);
    }
}

// An empty title or code becomes "nessuno". writePrintedReport compares with that same word to
// leave the code out.
QString orNone(const std::string& text) { return text.empty() ? QStringLiteral("nessuno") : qstr(text); }

// No ratio means the demand was constant, so the variability cannot be computed.
QString ratioText(const StageVariability& v) {
    return v.ratio ? decimalText(*v.ratio, 2) : QStringLiteral("non calcolabile (domanda costante)");
}

}  // namespace

// A linear search that returns the first row with this key, or null when no row has it.
const ReportTable::Row* ReportTable::row(std::string_view key) const {
    for (const Row& r : rows)
        if (r.key == key) return &r;
    return nullptr;
}

// Builds all the report's texts at once, so that both writers and the PDF only lay them out.
ReportContent reportContent(const GameLog& log, const GameInfo& info, const PolicyComparison& comparison,
                            const GameAnalysis& analysis, const std::optional<BestPolicyOutcome>& best, bool searching,
                            const QString& student, const QDate& date) {
    ReportContent r;
    r.student = student;
    r.scenarioTitle = orNone(info.scenarioTitle);
    r.scenarioCode = orNone(info.scenarioCode);
    r.scenarioDescription = qstr(info.scenarioDescription);
    r.date = date;
    r.days = static_cast<int>(log.days().size());
    // With no day played, only the header and this verdict are filled. lastDay, the tables and the
    // chart stay empty, and the writers test for that through days.
    if (log.empty()) {
        r.verdict = QStringLiteral("Confronto non disponibile: non è stato giocato nessun giorno.");
        return r;
    }
    r.lastDay = log.days().back().day;

    const Indicators& played = comparison.player;
    r.daysByHand = played.daysByHand;
    r.daysBySuggestion = played.daysBySuggestion;
    r.daysAutomatic = played.daysAutomatic;
    QStringList how;
    if (r.daysByHand > 0) how << QStringLiteral("%1 a mano").arg(r.daysByHand);
    if (r.daysBySuggestion > 0) how << QStringLiteral("%1 con il suggerimento (S)").arg(r.daysBySuggestion);
    if (r.daysAutomatic > 0) how << QStringLiteral("%1 con l'esecuzione automatica (A)").arg(r.daysAutomatic);
    // Only the ways actually used are listed: 3 days by hand and 7 by suggestion read "3 a mano, 7
    // con il suggerimento (S)".
    r.playedHow = r.daysByHand == r.days ? QStringLiteral("tutti a mano") : how.join(QStringLiteral(", "));
    // The warning appears whenever any day was not played by hand; days by suggestion and
    // automatic days are counted together.
    if (r.daysByHand < r.days)
        r.playedNote =
            QStringLiteral(
                "Attenzione: in %1 dei %2 giorni gli ordini non li ha scritti lo studente ma la politica di "
                "pianificazione (con il suggerimento o l'esecuzione automatica); il confronto con la politica "
                "vale per la partita intera, quei giorni compresi.")
                .arg(r.days - r.daysByHand)
                .arg(r.days);

    // The parameter table shows the first day's set, one row per field in field order.
    const ParameterTexts& first = log.parametersOf(log.days().front());
    for (std::size_t i = 0; i < kParamCount; ++i) {
        const auto f = static_cast<ParamField>(i);
        r.parameters.push_back({parameterLabel(f), std::string(fornaval::info(f).name), qstr(first[f])});
    }
    // n parameter sets mean n - 1 changes: 2 sets read "una volta", and 4 sets read "3 volte".
    if (log.parameterSets().size() > 1)
        r.parametersNote =
            QStringLiteral(
                "I parametri sono stati cambiati durante la partita (%1): qui sono quelli del primo "
                "giorno.")
                .arg(log.parameterSets().size() == 2 ? QStringLiteral("una volta")
                                                     : QStringLiteral("%1 volte").arg(log.parameterSets().size() - 1));

    const Indicators& player = comparison.player;
    for (Node n : kNodes) r.figures.columns << qstr(fornaval::info(n).label);
    r.figures.columns << QStringLiteral("Totale");
    // Each indicator gets one figure per stock point where it exists, a dash elsewhere, and the
    // chain total last.
    for (const IndicatorInfo& i : indicatorRows()) {
        ReportTable::Row row{qstr(i.label), std::string(i.name), {}};
        for (Node n : kNodes) row.figures.push_back(hasIndicator(i, n) ? figure(i, player.node(n)) : none());
        row.figures.push_back(figure(i, player.total));
        r.figures.rows.push_back(std::move(row));
    }
    QStringList explained;
    for (const IndicatorInfo* i : kExplained)
        explained << qstr(indicatorTerm(*i)) + QStringLiteral(": ") + qstr(i->meaning) + QLatin1Char('.');
    r.figureNotes << explained.join(QLatin1Char(' '));
    r.figureNotes << QStringLiteral(
                         "Variabilità degli ordini rispetto alla domanda ricevuta (effetto frusta; sopra 1 gli "
                         "ordini oscillano più della domanda): negozi %1, magazzino %2.")
                         .arg(ratioText(player.shopStage), ratioText(player.warehouseStage));

    // An empty failure text means the policy played the whole game, and its figures then fill the
    // second column.
    const bool policyPlayed = comparison.failure.empty();
    // The third column appears only when a search result exists, did not fail and found a setting.
    const bool bestShown = best && best->failure.empty() && best->best.found;
    r.comparison.columns << QStringLiteral("Tu") << QStringLiteral("Politica di pianificazione");
    if (bestShown) r.comparison.columns << QStringLiteral("Migliore impostazione");
    // An indicator for the player, the policy and, when it was found, the best setting.
    const auto comparedRow = [&](const IndicatorInfo& i) {
        ReportTable::Row row{qstr(i.label), std::string(i.name), {figure(i, player.total)}};
        row.figures.push_back(policyPlayed ? figure(i, comparison.policy.total) : none());
        if (bestShown) row.figures.push_back(figure(i, best->indicators.total));
        return row;
    };
    for (const IndicatorInfo* compared : kCompared) r.comparison.rows.push_back(comparedRow(*compared));

    r.share = comparison.share;
    // The verdict has three cases: the policy stopped early, the policy made no positive profit
    // (so there is no share), or the share as a percentage with both profits.
    if (!policyPlayed) {
        r.verdict = QStringLiteral(
                        "Confronto non disponibile: la politica di pianificazione, giocata sulla stessa domanda, si è "
                        "fermata prima del tuo ultimo giorno (%1).")
                        .arg(qstr(comparison.failure));
    } else if (!comparison.share) {
        r.verdict = QStringLiteral(
                        "Confronto non disponibile: sulla stessa domanda la politica di pianificazione non ha "
                        "realizzato un profitto positivo (%1 euro), e una percentuale di esso non avrebbe senso.")
                        .arg(euroText(comparison.policy.total.profit));
    } else {
        r.verdict = QStringLiteral(
                        "Il tuo profitto è il %1% di quello della politica di pianificazione giocata sulla stessa "
                        "domanda (%2 euro contro %3 euro).")
                        .arg(decimalText(*comparison.share, 1), euroText(player.total.profit),
                             euroText(comparison.policy.total.profit));
    }

    // A search still running takes precedence over any result held in best. With neither a search
    // nor a result, the note stays empty.
    if (searching) {
        r.bestNote = QStringLiteral("Ricerca delle impostazioni migliori della politica in corso\u2026");
    } else if (best && !best->failure.empty()) {
        r.bestNote = QStringLiteral("Ricerca delle impostazioni migliori non riuscita: %1.").arg(qstr(best->failure));
    } else if (best && !best->best.found) {
        r.bestNote =
            QStringLiteral("Nessuna delle %1 impostazioni provate ha permesso alla politica di giocare tutti i giorni.")
                .arg(best->best.tried);
    } else if (best) {
        const BestPolicy& b = best->best;
        r.bestNote = QStringLiteral(
                         "Migliore impostazione della politica fra le %1 provate sulla stessa domanda: scorta di "
                         "sicurezza %2, riduzione %3, moltiplicatore %4; profitto %5 euro.")
                         .arg(b.tried)
                         .arg(qstr(b.settings.safetyStock), qstr(b.settings.reduction), qstr(b.settings.multiplier),
                              euroText(b.profit));
        // The extra sentence is added only when profitShare gives a share of the best profit.
        if (const std::optional<double> share = profitShare(player.total.profit, b.profit))
            r.bestNote += QStringLiteral(" Il tuo profitto ne è il %1%.").arg(decimalText(*share, 1));
    }

    // comparedRows holds every indicator in the comparison's columns, for the printed table that
    // joins the figures and the comparison.
    for (const IndicatorInfo& i : indicatorRows()) r.comparedRows.rows.push_back(comparedRow(i));
    r.comparedRows.columns = r.comparison.columns;

    r.analysis = analysis;
    if (!analysis.failure.empty())
        r.analysisNote = QStringLiteral("L'analisi della partita non è disponibile: %1.").arg(qstr(analysis.failure));
    else if (analysis.findings.empty())
        r.analysisNote = QStringLiteral(
            "Nessun rilievo: nessuna spedizione sostituita, nessun ordine rimasto senza merce, nessuna vendita persa, "
            "nessuna scorta eccessiva e nessun ordine troppo variabile.");

    // The chart: the chain's stock is what all four stock points held.
    const auto days = [](const std::vector<DayRecord>& from) {
        // A day's chain stock is the sum of stock over kNodes; its profit is taken as recorded.
        std::vector<ReportChartData::Day> out;
        out.reserve(from.size());
        for (const DayRecord& d : from) {
            std::int64_t stock = 0;
            for (Node n : kNodes) stock += d.node(n).stock;
            out.push_back({d.day, stock, d.profit});
        }
        return out;
    };
    r.chart.player = days(log.days());
    r.chart.policy = days(comparison.policyDays);
    r.chart.lastDay = r.lastDay;
    // Only the first kFindingsPrinted findings are numbered on the chart, the same ones the
    // printed page lists.
    for (std::size_t k = 0; k < analysis.findings.size() && k < kFindingsPrinted; ++k)
        r.chart.numbered.push_back(analysis.findings[k].day);
    try {
        // The axis runs to the length set on the last day played, clamped between the last day
        // played and kLastDay. With 40 days set and 25 played, it ends at 40.
        const Quantity length = toQuantity(log.parametersOf(log.days().back())[ParamField::durata]);
        r.chart.lastDay = std::clamp<int>(length, r.lastDay, kLastDay);
    } catch (const Error&) {
        // a length that is no number: the chart ends on the last day played
    }
    return r;
}

namespace {

// Pagella's own pieces beside the common ones: the findings, bullets and the chart.
class Writer final : public DocumentWriter {
public:
    using DocumentWriter::DocumentWriter;

    // The policy's side of a finding: quieter, under it.
    void aside(const QString& text) { block(text, quiet_, 1, 14); }

    // A finding, numbered: its heading, the analysis's sentence, what the policy did.
    void finding(std::size_t number, const Finding& f) {
        // The number is shown as given; findings() counts from 1.
        block(QStringLiteral("%1. %2").arg(number).arg(findingTitle(f)), bold_, 6);
        block(qstr(f.text), plain_, 1, 14);
        if (f.policy.known) aside(qstr(f.policy.text));
    }

    void bullet(const QString& text) { block(QStringLiteral("\u2022 ") + text, small_, 2, 0, 10); }

    // The chart opens a new block with four times the writer's spacing above it, then inserts its
    // object character.
    void chart(const ReportChartData& data, qreal heightShare) {
        QTextBlockFormat b;
        b.setTopMargin(4 * space_);
        c_.insertBlock(b, plain_);
        ReportChartObject::insert(c_, data, heightShare);
    }
};

// Each row becomes its label followed by the shown text of each figure; the plain values are not
// used in the document.
std::vector<QStringList> rowsOf(const ReportTable& t) {
    std::vector<QStringList> rows;
    for (const ReportTable::Row& r : t.rows) {
        QStringList cells{r.label};
        for (const ReportFigure& f : r.figures) cells << f.shown;
        rows.push_back(cells);
    }
    return rows;
}

// 25 days ending on day 27 read "25 (l'ultimo è il giorno 27)"; when the count equals the last
// day, only the number is shown.
QString daysText(const ReportContent& r) {
    if (r.days == 0) return QStringLiteral("nessuno");
    if (r.days == r.lastDay) return QString::number(r.days);
    return QStringLiteral("%1 (l'ultimo è il giorno %2)").arg(r.days).arg(r.lastDay);
}

// A name made only of spaces counts as missing.
QString studentText(const ReportContent& r) {
    return r.student.trimmed().isEmpty() ? QStringLiteral("(nome non indicato)") : r.student;
}

// The date has its month written out in Italian.
QString dateText(const ReportContent& r) {
    return QLocale(QLocale::Italian, QLocale::Italy).toString(r.date, QStringLiteral("d MMMM yyyy"));
}

// The findings, numbered, and a word on those left out.
void findings(Writer& w, const ReportContent& r, std::size_t most, const QString& rest) {
    const std::vector<Finding>& all = r.analysis.findings;
    for (std::size_t k = 0; k < all.size() && k < most; ++k) w.finding(k + 1, all[k]);
    // rest takes the count left out in its %1: 12 findings with most at 5 give 7.
    if (all.size() > most) w.paragraph(rest.arg(all.size() - most));
    w.paragraph(r.analysisNote);
}

}  // namespace

void writeReport(QTextDocument& document, const ReportContent& r) {
    // The document is cleared first, so a second call replaces the report instead of adding to it.
    document.clear();
    Writer w(document, false);
    w.title(QStringLiteral("Pagella di Fornaval"));
    std::vector<QStringList> header{{QStringLiteral("Studente"), studentText(r)},
                                    {QStringLiteral("Scenario"), r.scenarioTitle},
                                    {QStringLiteral("Codice dello scenario"), r.scenarioCode},
                                    {QStringLiteral("Data"), dateText(r)},
                                    {QStringLiteral("Giorni giocati"), daysText(r)}};
    // The line on how the days were played is added only when at least one day was played.
    if (r.days > 0) header.push_back({QStringLiteral("Come sono stati giocati"), r.playedHow});
    w.table(QString(), {QString()}, header, false, {28, 72});
    if (!r.scenarioDescription.isEmpty()) w.paragraph(r.scenarioDescription);
    w.paragraph(r.playedNote);

    // The tables, chart and findings need at least one day. With none, only the comparison's
    // heading, its explanation and the verdict follow.
    if (r.days > 0) {
        w.section(QStringLiteral("Risultati della partita"));
        w.table(QStringLiteral("Indicatore"), r.figures.columns, rowsOf(r.figures), true, {30, 14, 14, 14, 14, 14});
        for (const QString& note : r.figureNotes) w.paragraph(note);
    }

    w.section(QStringLiteral("Confronto con la politica di pianificazione sulla stessa domanda"));
    w.paragraph(QStringLiteral(
        "La politica di pianificazione del gioco ha ordinato al posto tuo, giorno per giorno, con gli stessi parametri "
        "e la stessa domanda dei clienti che hai avuto tu."));
    if (r.days > 0) {
        std::vector<double> widths{40};
        // The label column takes 40% and the other columns share 60%: 3 columns get 20% each, 2
        // get 30%.
        for (int i = 0; i < r.comparison.columns.size(); ++i) widths.push_back(60.0 / r.comparison.columns.size());
        w.table(QStringLiteral("Totale della catena"), r.comparison.columns, rowsOf(r.comparison), true, widths);
    }
    w.paragraph(r.verdict, true);
    w.paragraph(r.bestNote);

    if (r.days > 0) {
        w.section(QStringLiteral("Scorte e profitto giorno per giorno"), QStringLiteral("grafico"));
        // On screen the chart's height is 0.3 of its width; on the printed page it is 0.22.
        w.chart(r.chart, 0.3);

        w.section(QStringLiteral("Che cosa è successo: i rilievi più costosi"), QStringLiteral("rilievi"));
        w.paragraph(QStringLiteral(
            "I momenti della partita che sono costati di più, con la causa e che cosa ha fatto la politica lo stesso "
            "giorno. I costi di rilievi diversi non si sommano: una spedizione sostituita e le vendite che ha fatto "
            "perdere sono due rilievi."));
        findings(w, r, kFindingsShown,
                 QStringLiteral("Altri %1 rilievi, meno costosi: li segna «Storico e grafici», sopra i suoi grafici."));

        if (!r.analysis.gapDays.empty()) {
            w.section(QStringLiteral("I giorni in cui il distacco dalla politica è cresciuto di più"));
            for (const GapDay& g : r.analysis.gapDays) w.bullet(qstr(g.text));
        }
    }

    if (!r.parameters.empty()) {
        w.section(QStringLiteral("Parametri della partita"));
        std::vector<QStringList> rows;
        for (const ReportContent::Parameter& p : r.parameters) rows.push_back({p.label, qstr(p.name), p.text});
        w.table(QStringLiteral("Parametro"), {QStringLiteral("Campo"), QStringLiteral("Valore")}, rows, true,
                {62, 22, 16}, 2);
        w.paragraph(r.parametersNote);
    }
    // attach comes last, after every insertion.
    ReportChartObject::attach(document);
}

void writePrintedReport(QTextDocument& document, const ReportContent& r) {
    document.clear();
    Writer w(document, true);
    w.title(QStringLiteral("Pagella di Fornaval"));
    QString scenario = r.scenarioTitle;
    if (r.scenarioCode != QStringLiteral("nessuno")) scenario += QStringLiteral(" (codice %1)").arg(r.scenarioCode);
    QString days = daysText(r);
    if (r.days > 0) days += QStringLiteral(": ") + r.playedHow;
    w.table(QString(), {QString()},
            {{QStringLiteral("Studente"), studentText(r)},
             {QStringLiteral("Scenario"), scenario},
             {QStringLiteral("Data"), dateText(r)},
             {QStringLiteral("Giorni giocati"), days}},
            false, {18, 82}, 1, -1, &w.big());
    w.paragraph(r.playedNote);
    w.paragraph(r.verdict, true);
    // Returning here also skips attach; no chart was inserted.
    if (r.days == 0) return;  // no chart to attach

    // The chain's totals beside the policy's: one table for the figures and the comparison.
    w.section(QStringLiteral("Risultati della partita e politica sulla stessa domanda"));
    // The policy's columns follow the per-node ones: the first of comparedRows' columns after the
    // player's becomes "Politica", and the best setting's, when shown, "Politica migliore".
    QStringList columns = r.figures.columns;
    // The +1 counts the label column that the table puts before these columns, so shadeFrom is the
    // index of the first policy column.
    const int shadeFrom = static_cast<int>(columns.size()) + 1;
    for (int c = 1; c < r.comparedRows.columns.size(); ++c)
        columns << (c == 1 ? QStringLiteral("Politica") : QStringLiteral("Politica migliore"));
    std::vector<QStringList> rows = rowsOf(r.figures);
    // Rows are paired by position; both lists come from indicatorRows() in the same order. Figure
    // 0, the player's total, is skipped because it repeats the Totale column.
    for (std::size_t i = 0; i < rows.size() && i < r.comparedRows.rows.size(); ++i)
        for (std::size_t c = 1; c < r.comparedRows.rows[i].figures.size(); ++c)
            rows[i] << r.comparedRows.rows[i].figures[c].shown;
    // Labels take 27% and the other columns share the remaining 73% equally.
    std::vector<double> widths{27};
    for (int c = 0; c < columns.size(); ++c) widths.push_back(73.0 / columns.size());
    w.table(QStringLiteral("Indicatore"), columns, rows, true, widths, 1, shadeFrom);
    for (const QString& note : r.figureNotes) w.paragraph(note);
    w.paragraph(r.bestNote);

    w.section(QStringLiteral("Scorte e profitto giorno per giorno"));
    w.chart(r.chart, 0.22);

    w.section(QStringLiteral("I rilievi più costosi"));
    findings(w, r, kFindingsPrinted,
             QStringLiteral("Altri %1 rilievi, meno costosi, sono nella pagella e nello storico del programma."));

    if (!r.parameters.empty()) {
        QStringList named;
        for (const ReportContent::Parameter& p : r.parameters) named << qstr(p.name) + QStringLiteral(" ") + p.text;
        w.section(QStringLiteral("Parametri della partita"));
        w.paragraph(named.join(QStringLiteral(" \u00B7 ")));
        w.paragraph(r.parametersNote);
    }
    ReportChartObject::attach(document);
}

QByteArray reportPdf(const ReportContent& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The inner block destroys the painter and then the writer, which completes the PDF before
    // bytes is returned.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The writer's margins are zero and the margins are applied by hand below, so that the
        // scaled drawing sits inside them.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        pdf.setResolution(kPdfDpi);
        const QString student = report.student.trimmed();
        pdf.setTitle(student.isEmpty() ? QStringLiteral("Pagella di Fornaval")
                                       : QStringLiteral("Pagella di Fornaval: %1").arg(student));
        pdf.setCreator(QStringLiteral("Fornaval"));

        // Laid out for the page's own resolution, on a page as long as it needs, then
        // drawn inside the margins: scaled down, should it ever be taller, so that it
        // stays one page.
        // Written first, then laid out for the page at once: laid out insertion by insertion
        // at the page's resolution, it would take seconds.
        QTextDocument document;
        QFont font = document.defaultFont();
        font.setPointSizeF(kPdfPoints);
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        writePrintedReport(document, report);
        // The layout measures text for the PDF device only from here on, after everything is
        // written.
        document.documentLayout()->setPaintDevice(&pdf);
        const QRectF page(QPointF(0, 0), pdf.pageLayout().fullRectPixels(kPdfDpi).size());
        const qreal margin = kPdfMarginMm / 25.4 * kPdfDpi;
        const QRectF inside = page.adjusted(margin, margin, -margin, -margin);
        qreal scale = 1.0;
        // Each try lays the text out at width inside / scale and measures its height. If it is too
        // tall, scale shrinks to fit that height, with 0.5% slack, and the wider layout is
        // measured again: height 4000 against 3200 available gives a scale of about 0.796.
        for (int tries = 0; tries < 3; ++tries) {
            document.setPageSize(QSizeF(inside.width() / scale, 1e7));
            document.setTextWidth(inside.width() / scale);
            const qreal height = document.documentLayout()->documentSize().height();
            if (height * scale <= inside.height()) break;
            scale = inside.height() / height * 0.995;
        }
        // Whatever the tries gave fits now, if a little narrower than the page.
        scale = std::min(scale, inside.height() / document.documentLayout()->documentSize().height());
        QPainter painter(&pdf);
        painter.translate(inside.topLeft());
        painter.scale(scale, scale);
        // Drawing is limited to the inside rectangle in document units, so its size is divided by
        // scale.
        document.drawContents(&painter, QRectF(0, 0, inside.width() / scale, inside.height() / scale));
    }
    return bytes;
}

}  // namespace fornaval::ui

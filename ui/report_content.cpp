/*
 * Turns a game log, its comparison with the planning policy and an optional best-settings search
 * outcome into a ReportContent of labelled tables and sentences, then renders that content as a
 * QTextDocument and as PDF bytes. reportContent fills the content from the game data alone;
 * writeReport reads only the content and inserts it through the private Writer, whose cursor
 * appends titles, sections, paragraphs and tables in call order. reportPdf builds a fresh document
 * with writeReport and prints it into an in-memory PDF. Every figure carries two texts: one for
 * display and an exact one, in the Italian CSV dialect, for the spreadsheet.
 */
#include "ui/report_content.hpp"

#include <array>

#include <QBuffer>
#include <QFont>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "analysis/indicator_table.hpp"
#include "core/value.hpp"
#include "files/csv.hpp"
#include "ui/figure_text.hpp"
#include "ui/look.hpp"

namespace fornaval::ui {

namespace {

// One dialect for every exact text, so money and plain numbers in the CSV share the same decimal
// mark.
constexpr CsvDialect kDialect = CsvDialect::it;

// A placeholder for cells with no meaning; its exact text is empty, so the CSV cell stays empty.
ReportFigure none() { return {QStringLiteral("\u2014"), std::string()}; }
// The exact form is the bare integer, e.g. 1234 gives "1234", with no grouping marks.
ReportFigure count(std::int64_t v) { return {piecesText(v), std::to_string(v)}; }
ReportFigure money(Money m) { return {euroText(m), moneyText(m, csvDecimalMark(kDialect))}; }
ReportFigure decimal(double x, int places) { return {decimalText(x, places), csvNumber(x, kDialect)}; }
// The fraction is scaled to percent for both forms: 0.9534 is shown as 95.34 to one place with a
// percent sign, and exported as 95.34 in the dialect's notation.
ReportFigure percent(double fraction) {
    return {decimalText(100.0 * fraction, 1) + QStringLiteral("%"), csvNumber(100.0 * fraction, kDialect)};
}

// An indicator of one stock point or of the whole chain, as the report writes it:
// decimals and percentages to a tenth.
ReportFigure figure(const IndicatorInfo& i, const NodeIndicators& n) {
    switch (i.format) {
        case IndicatorFormat::count: return count(countOf(i, n));
        case IndicatorFormat::money: return money(moneyOf(i, n));
        case IndicatorFormat::share: return percent(numberOf(i, n));
        case IndicatorFormat::decimal: return decimal(numberOf(i, n), 1);
    }
    // Reached only for a format value outside the four enumerators.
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

// Fields without a label of their own fall back to the field's name from info(f).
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

QString orNone(const std::string& text) { return text.empty() ? QStringLiteral("nessuno") : qstr(text); }

// Without a ratio, a sentence stands in its place; otherwise the ratio is shown to two places.
QString ratioText(const StageVariability& v) {
    return v.ratio ? decimalText(*v.ratio, 2) : QStringLiteral("non calcolabile (domanda costante)");
}

}  // namespace

// A linear search that returns the first row with the key, or nullptr when none matches.
const ReportTable::Row* ReportTable::row(std::string_view key) const {
    for (const Row& r : rows)
        if (r.key == key) return &r;
    return nullptr;
}

ReportContent reportContent(const GameLog& log, const GameInfo& info, const PolicyComparison& comparison,
                            const std::optional<BestPolicyOutcome>& best, bool searching, const QString& student,
                            const QDate& date) {
    ReportContent r;
    r.student = student;
    r.scenarioTitle = orNone(info.scenarioTitle);
    r.scenarioCode = orNone(info.scenarioCode);
    r.scenarioDescription = qstr(info.scenarioDescription);
    r.date = date;
    // The count of day records, which is not necessarily the number of the last day played.
    r.days = static_cast<int>(log.days().size());
    // With no days, only the heading fields and this verdict are filled: the tables, the
    // parameters and bestNote stay empty, and writeReport then skips the tables and the parameters
    // section.
    if (log.empty()) {
        r.verdict = QStringLiteral("Confronto non disponibile: non è stato giocato nessun giorno.");
        return r;
    }
    r.lastDay = log.days().back().day;

    // The parameters are the set in force on the first day. The loop casts every index below
    // kParamCount to a ParamField, so it relies on the fields being numbered from zero without
    // gaps.
    const ParameterTexts& first = log.parametersOf(log.days().front());
    for (std::size_t i = 0; i < kParamCount; ++i) {
        const auto f = static_cast<ParamField>(i);
        r.parameters.push_back({parameterLabel(f), std::string(fornaval::info(f).name), qstr(first[f])});
    }
    // One set means no change, so the number of changes is sets minus one: three sets are reported
    // as "2 volte".
    if (log.parameterSets().size() > 1)
        r.parametersNote = QStringLiteral(
                               "I parametri sono stati cambiati durante la partita (%1 volte): qui sono quelli "
                               "del primo giorno.")
                               .arg(log.parameterSets().size() - 1);

    const Indicators& player = comparison.player;
    // One column per node followed by the total, matching the order in which each row's figures
    // are pushed below.
    for (Node n : kNodes) r.figures.columns << qstr(fornaval::info(n).label);
    r.figures.columns << QStringLiteral("Totale");
    for (const IndicatorInfo& i : indicatorRows()) {
        ReportTable::Row row{qstr(i.label), std::string(i.name), {}};
        // Nodes without this indicator get the placeholder, so every row has the same number of
        // cells; the total is always filled.
        for (Node n : kNodes) row.figures.push_back(hasIndicator(i, n) ? figure(i, player.node(n)) : none());
        row.figures.push_back(figure(i, player.total));
        r.figures.rows.push_back(std::move(row));
    }
    QStringList explained;
    // The explanations of all kExplained indicators are joined into a single note paragraph.
    for (const IndicatorInfo* i : kExplained)
        explained << qstr(indicatorTerm(*i)) + QStringLiteral(": ") + qstr(i->meaning) + QLatin1Char('.');
    r.figureNotes << explained.join(QLatin1Char(' '));
    r.figureNotes << QStringLiteral(
                         "Variabilità degli ordini rispetto alla domanda ricevuta (effetto frusta; sopra 1 gli "
                         "ordini oscillano più della domanda): negozi %1, magazzino %2.")
                         .arg(ratioText(player.shopStage), ratioText(player.warehouseStage));

    // An empty failure text means the policy played through the player's last day.
    const bool policyPlayed = comparison.failure.empty();
    // The third column appears only when the search has finished, did not fail and found a
    // setting; otherwise the table has two figure columns.
    const bool bestShown = best && best->failure.empty() && best->best.found;
    r.comparison.columns << QStringLiteral("Tu") << QStringLiteral("Politica di pianificazione");
    if (bestShown) r.comparison.columns << QStringLiteral("Migliore impostazione");
    for (const IndicatorInfo* compared : kCompared) {
        const IndicatorInfo& i = *compared;
        ReportTable::Row row{qstr(i.label), std::string(i.name), {figure(i, player.total)}};
        // When the policy stopped early, its column keeps the placeholder rather than partial
        // totals.
        row.figures.push_back(policyPlayed ? figure(i, comparison.policy.total) : none());
        if (bestShown) row.figures.push_back(figure(i, best->indicators.total));
        r.comparison.rows.push_back(std::move(row));
    }

    // The verdict has three cases, checked in order: the policy stopped early, there is no share
    // (the text cites a non-positive policy profit), or the share is stated in words.
    r.share = comparison.share;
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

    // Checked in order: a running search, a failed search, a search that found nothing, and a
    // found setting. When there is no outcome and no search is running, bestNote stays empty, and
    // writeReport's paragraph() then adds nothing.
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
        // The note is extended only when profitShare yields a value for the player's profit
        // against the best profit.
        if (const std::optional<double> share = profitShare(player.total.profit, b.profit))
            r.bestNote += QStringLiteral(" Il tuo profitto ne è il %1%.").arg(decimalText(*share, 1));
    }
    return r;
}

namespace {

// Builds the document with a cursor: texts are inserted as they are, never read as markup.
class Writer {
public:
    // Every format copies from plain_, so all share the document's default font; only weight, size
    // and colour differ. With the 9 pt default set by reportPdf, the title is 16.2 pt, sections
    // 11.25 pt and notes 8.1 pt.
    explicit Writer(QTextDocument& d) : doc_(d), c_(&d) {
        const QFont base = d.defaultFont();
        plain_.setFont(base);
        bold_ = plain_;
        bold_.setFontWeight(QFont::Bold);
        title_ = bold_;
        title_.setFontPointSize(base.pointSizeF() * 1.8);
        section_ = bold_;
        section_.setFontPointSize(base.pointSizeF() * 1.25);
        section_.setForeground(QColor(0x1F, 0x3A, 0x5F));
        small_ = plain_;
        small_.setFontPointSize(base.pointSizeF() * 0.9);
    }

    // Formats the block the cursor is already in instead of opening a new one, so it belongs first
    // on a freshly cleared document.
    void title(const QString& text) {
        QTextBlockFormat b;
        b.setBottomMargin(6);
        c_.setBlockFormat(b);
        c_.insertText(text, title_);
    }

    // Each section opens a new block. newPage forces a page break before it; otherwise pagination
    // decides.
    void section(const QString& text, bool newPage = false) {
        QTextBlockFormat b;
        b.setTopMargin(14);
        b.setBottomMargin(4);
        b.setPageBreakPolicy(newPage ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        c_.insertBlock(b, section_);
        c_.insertText(text, section_);
    }

    void paragraph(const QString& text, bool strong = false) {
        // An empty text adds no block, so optional notes can be passed unconditionally.
        if (text.isEmpty()) return;
        QTextBlockFormat b;
        b.setTopMargin(4);
        c_.insertBlock(b, strong ? bold_ : small_);
        c_.insertText(text, strong ? bold_ : small_);
    }

    // A table: the first column holds the labels, the others right-aligned figures.
    // Columns from rightFrom on hold figures, aligned to the right.
    void table(const QString& corner, const QStringList& columns, const std::vector<QStringList>& rows,
               bool header = true, const std::vector<double>& widths = {}, int rightFrom = 1) {
        // The header adds one row above the data rows; one more column than headings holds the
        // labels, under the corner text.
        const int nRows = static_cast<int>(rows.size()) + (header ? 1 : 0);
        const int nCols = static_cast<int>(columns.size()) + 1;
        QTextTableFormat f;
        f.setBorder(0.5);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderBrush(QColor(0x99, 0x99, 0x99));
        f.setBorderCollapse(true);
        f.setCellPadding(3);
        f.setCellSpacing(0);
        f.setHeaderRowCount(header ? 1 : 0);
        // A whole 100% and its border overflow the page by a pixel.
        f.setWidth(QTextLength(QTextLength::PercentageLength, 99.5));
        f.setTopMargin(4);
        // Widths are percentages, one per column; without them Qt sizes the columns itself.
        if (!widths.empty()) {
            QList<QTextLength> w;
            for (double x : widths) w << QTextLength(QTextLength::PercentageLength, x);
            f.setColumnWidthConstraints(w);
        }
        // The table goes after everything written so far, whatever the cursor's position.
        c_.movePosition(QTextCursor::End);
        QTextTable* t = c_.insertTable(nRows, nCols, f);
        const auto put = [&](int r, int col, const QString& text, bool strong, bool right, const QColor& fill) {
            QTextTableCell cell = t->cellAt(r, col);
            // An invalid colour leaves the cell's background as it is, which is how unstriped rows
            // are written.
            if (fill.isValid()) {
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                cf.setBackground(fill);
                cell.setFormat(cf);
            }
            QTextCursor in = cell.firstCursorPosition();
            QTextBlockFormat b;
            b.setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
            in.setBlockFormat(b);
            in.insertText(text, strong ? bold_ : plain_);
        };
        // Data rows with an odd index are striped: the second, the fourth and so on.
        const QColor head(0xE4, 0xE9, 0xF0), stripe(0xF6, 0xF7, 0xF9);
        if (header) {
            put(0, 0, corner, true, false, head);
            for (int col = 1; col < nCols; ++col) put(0, col, columns[col - 1], true, col >= rightFrom, head);
        }
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const int at = r + (header ? 1 : 0);
            const QColor fill = r % 2 ? stripe : QColor();
            const QStringList& cells = rows[static_cast<std::size_t>(r)];
            // Cells beyond the column count are dropped, and missing cells are left empty.
            for (int col = 0; col < nCols && col < cells.size(); ++col)
                put(at, col, cells[col], col == 0 && !header, header && col >= rightFrom, fill);
        }
        // Leaves the cursor after the table, so the next block lands below it and not inside its
        // last cell.
        c_.movePosition(QTextCursor::End);
    }

private:
    QTextDocument& doc_;
    QTextCursor c_;
    QTextCharFormat plain_, bold_, title_, section_, small_;
};

// Only the shown texts go into the document; the exact ones are dropped.
std::vector<QStringList> rowsOf(const ReportTable& t) {
    std::vector<QStringList> rows;
    for (const ReportTable::Row& r : t.rows) {
        QStringList cells{r.label};
        for (const ReportFigure& f : r.figures) cells << f.shown;
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

void writeReport(QTextDocument& document, const ReportContent& r) {
    // Clearing first lets the same document be written again with new content.
    document.clear();
    Writer w(document);
    w.title(QStringLiteral("Pagella di Fornaval"));
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // Zero days prints "nessuno". When the count equals the last day's number, one number is
    // shown; otherwise both, e.g. 5 days ending on day 7 gives "5 (l'ultimo è il giorno 7)".
    const QString days = r.days == 0 ? QStringLiteral("nessuno")
                         : r.days == r.lastDay
                             ? QString::number(r.days)
                             : QStringLiteral("%1 (l'ultimo è il giorno %2)").arg(r.days).arg(r.lastDay);
    // A single empty heading plus the label column makes two columns, with no header row, split 28
    // to 72.
    w.table(QString(), {QString()},
            {{QStringLiteral("Studente"),
              r.student.trimmed().isEmpty() ? QStringLiteral("(nome non indicato)") : r.student},
             {QStringLiteral("Scenario"), r.scenarioTitle},
             {QStringLiteral("Codice dello scenario"), r.scenarioCode},
             {QStringLiteral("Data"), italian.toString(r.date, QStringLiteral("d MMMM yyyy"))},
             {QStringLiteral("Giorni giocati"), days}},
            false, {28, 72});
    if (!r.scenarioDescription.isEmpty()) w.paragraph(r.scenarioDescription);

    if (r.days > 0) {
        w.section(QStringLiteral("Risultati della partita"));
        // One label width of 35 and five figure widths of 13, which add up to 100.
        w.table(QStringLiteral("Indicatore"), r.figures.columns, rowsOf(r.figures), true, {35, 13, 13, 13, 13, 13});
        for (const QString& note : r.figureNotes) w.paragraph(note);
    }

    w.section(QStringLiteral("Confronto con la politica di pianificazione sulla stessa domanda"));
    w.paragraph(QStringLiteral(
        "La politica di pianificazione del gioco ha ordinato al posto tuo, giorno per giorno, con gli stessi parametri "
        "e la stessa domanda dei clienti che hai avuto tu."));
    if (r.days > 0) {
        std::vector<double> widths{40};
        // The label keeps 40% and the figure columns share the remaining 60: 30 each for two
        // columns, 20 each for three.
        for (int i = 0; i < r.comparison.columns.size(); ++i) widths.push_back(60.0 / r.comparison.columns.size());
        w.table(QStringLiteral("Totale della catena"), r.comparison.columns, rowsOf(r.comparison), true, widths);
    }
    w.paragraph(r.verdict, true);
    w.paragraph(r.bestNote);

    // The parameters are empty only when the log was, so this section follows the same rule as the
    // tables.
    if (!r.parameters.empty()) {
        // On paper, a page of its own: the table is not split.
        w.section(QStringLiteral("Parametri della partita"), true);
        std::vector<QStringList> rows;
        for (const ReportContent::Parameter& p : r.parameters) rows.push_back({p.label, qstr(p.name), p.text});
        // With rightFrom at 2, the field-name column stays left-aligned and only the values go
        // right.
        w.table(QStringLiteral("Parametro"), {QStringLiteral("Campo"), QStringLiteral("Valore")}, rows, true,
                {62, 22, 16}, 2);
        w.paragraph(r.parametersNote);
    }
}

// The writer and the document live in the inner block, so both are destroyed, and the printing
// finished, before the bytes are returned.
QByteArray reportPdf(const ReportContent& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // No margins of the page's own: printing adds its 2 cm around the text, and the page
        // numbers below it.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Pagella di Fornaval"));
        pdf.setCreator(QStringLiteral("Fornaval"));
        QTextDocument document;
        QFont font = document.defaultFont();
        // The Writer derives all its sizes from the default font, so the default must be set
        // before writeReport runs.
        font.setPointSizeF(9.0);
        document.setDefaultFont(font);
        writeReport(document, report);
        document.print(&pdf);
    }
    return bytes;
}

}  // namespace fornaval::ui

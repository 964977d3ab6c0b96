// "Pagella": its figures against the core's, the comparison with the planning policy and
// why it may be missing, and the PDF and CSV files.

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include "analysis/indicators.hpp"
#include "analysis/policy.hpp"
#include "board.hpp"
#include "core/error.hpp"
#include "files/csv.hpp"
#include "files/report_card.hpp"
#include "modal_driver.hpp"
#include "planning/handlers.hpp"
#include "played.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/export_file.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/common/finding_text.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/placement.hpp"
#include "ui/menu.hpp"
#include "ui/program.hpp"
#include "ui/report/report_window.hpp"

using namespace fornaval;
using namespace fornaval::test;
using namespace fornaval::ui;

namespace {

// A game in which every shop does differently: a figure taken from the wrong shop shows.
void playDistinctGame(Board& b, int days) {
    // The handlers act on the board's game; the orders set on a day are typed into the board's
    // fields before that day's calcoloClick, so that click plays with them.
    Handlers h(b.game);
    for (int day = 1; day <= days; ++day) {
        // Days 1, 10, 19, … get an order of 12 at shop 1: over 80 days that is days 1 to 73, nine
        // orders.
        if (day % 9 == 1) b.set({{BoardField::ordine_N1, "12"}});
        // Days 2, 15, 28, 41, 54, 67 and 80 get an order of 7 at shop 2, so shop 3 is never
        // ordered for by hand and the three shops drift apart.
        if (day % 13 == 2) b.set({{BoardField::ordine_N2, "7"}});
        // The warehouse order is placed only once, on day 20, so a game shorter than 20 days never
        // sees it.
        if (day == 20) b.set({{BoardField::ordine_M, "150"}});
        h.calcoloClick();
    }
}

// Calls calcoloClick `days` times; zero or a negative count plays nothing.
void playDays(Board& b, int days) {
    Handlers h(b.game);
    for (int i = 0; i < days; ++i) h.calcoloClick();
}

// The fields of a CSV text in the dialect "it", line by line.
std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    // The table starts with one empty row for the first fields to go into; on empty text nothing
    // is added and that single empty row is returned, which readReportCsv then rejects for lacking
    // the header.
    std::vector<std::vector<std::string>> lines(1);
    std::string field;
    // `quoted` is true between an opening quote and its closing one; `any` becomes true once any
    // character has been read.
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and the second of the
            // pair is skipped.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                // A single quote ends the quoted part, but characters after it still go into the
                // same field.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            // A quote opens a quoted part wherever it appears in an unquoted field, not only at
            // its start.
            quoted = true;
        } else if (c == ';') {
            // The semicolon separates fields only outside quotes; inside quotes it is kept as text
            // by the branch above.
            lines.back().push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.back().push_back(field);
            field.clear();
            lines.emplace_back();
            ++i;
        } else {
            field += c;
        }
        any = true;
    }
    // The empty row opened by the final CRLF is dropped; for example "a;b\r\n" gives one row {a,
    // b}, not two.
    if (any && lines.back().empty()) lines.pop_back();
    return lines;
}

// An unreadable file gives an empty string, which readReportCsv turns into an empty table.
std::string readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::string();
    return f.readAll().toStdString();
}

// The Pagella CSV, read: a byte order mark, then the header sezione;voce;nodo;valore.
std::vector<std::vector<std::string>> readReportCsv(const QString& path) {
    const std::string text = readAll(path);
    // Without the three-byte mark at the start the whole file counts as unreadable and an empty
    // table comes back, so every lookup gives "(none)".
    if (!text.starts_with("\xEF\xBB\xBF")) return {};
    // The mark is stripped before parsing so it does not end up in the first header name.
    auto lines = parseCsv(text.substr(3));
    // The first row must be exactly the four header names, in this order; anything else also
    // yields an empty table.
    if (lines.empty() || lines.front() != std::vector<std::string>{"sezione", "voce", "nodo", "valore"}) return {};
    return lines;
}

// The value of the tidy table's row, or "(none)".
std::string value(const std::vector<std::vector<std::string>>& lines, const std::string& section,
                  const std::string& item, const std::string& node = "") {
    // The first row matching all three keys wins; rows with other than four fields are skipped,
    // and the default empty node matches rows whose node column is empty.
    for (const auto& l : lines)
        if (l.size() == 4 && l[0] == section && l[1] == item && l[2] == node) return l[3];
    // "(none)" tells a missing row apart from a row whose value is empty.
    return "(none)";
}

// A figure as Pagella shows it, as a spreadsheet takes it: no grouping, no percent sign.
std::string plain(const QString& shown) {
    // Every dot and percent sign goes, the decimal comma stays: "1.234,57" becomes "1234,57" and
    // "97,3%" becomes "97,3".
    QString s = shown;
    s.remove(QLatin1Char('.')).remove(QLatin1Char('%'));
    return s.toStdString();
}

// Money with a comma for decimals and numbers in the "it" dialect, the two ways the expected CSV
// and window figures are spelled.
std::string money(Money m) { return moneyText(m, ','); }
std::string number(double x) { return csvNumber(x, CsvDialect::it); }

// What each row of the figures means, stated apart from the report's own table.
struct Expected {
    // The key names the row both in the window's table and in the CSV's voce column.
    const char* key;
    char nodes;  // 'S' the shops only, 'M' the warehouse only, 'A' every node
    // Computes the expected exact text from one node's indicators; it is also applied to the
    // totals.
    std::function<std::string(const NodeIndicators&)> exact;
};

const std::vector<Expected>& expectedRows() {
    // Turns a pointer to an integer member into a function printing that member in plain decimal
    // digits.
    const auto count = [](std::int64_t NodeIndicators::*f) {
        return [f](const NodeIndicators& n) { return std::to_string(n.*f); };
    };
    // Built once and kept, so the returned reference stays valid; its size must equal the report's
    // row count, so a row the report gains without an entry here makes figuresAreTheCores fail.
    static const std::vector<Expected> rows = {
        {"domanda", 'S', count(&NodeIndicators::demand)},
        {"venduto", 'S', count(&NodeIndicators::sold)},
        {"perso", 'S', count(&NodeIndicators::lost)},
        {"tasso_servizio", 'S', [](const NodeIndicators& n) { return number(100.0 * n.fillRate); }},
        {"giorni_vendite_perse", 'S', count(&NodeIndicators::stockoutDays)},
        {"margine_perso", 'S', [](const NodeIndicators& n) { return money(n.lostMargin); }},
        {"scorta_media", 'A', [](const NodeIndicators& n) { return number(n.averageStock); }},
        {"ordini_effettuati", 'A', count(&NodeIndicators::ordersPlaced)},
        {"spedizioni", 'A', count(&NodeIndicators::dispatches)},
        {"ordini_evasi_in_parte", 'S', count(&NodeIndicators::partlyFilled)},
        {"ordini_non_evasi", 'S', count(&NodeIndicators::unfilled)},
        {"pezzi_non_spediti", 'S', count(&NodeIndicators::unshipped)},
        {"pezzi_persi_in_viaggio", 'A', count(&NodeIndicators::wipedOut)},
        {"pezzi_richiesti_dai_negozi", 'M', count(&NodeIndicators::requestedByShops)},
        {"pezzi_spediti_ai_negozi", 'M', count(&NodeIndicators::shippedToShops)},
        {"livello_servizio", 'M', [](const NodeIndicators& n) { return number(100.0 * n.serviceLevel); }},
        {"giorni_spedizioni_incomplete", 'M', count(&NodeIndicators::shortDays)},
        {"ricavo", 'S', [](const NodeIndicators& n) { return money(n.revenue); }},
        {"costo_acquisto", 'S', [](const NodeIndicators& n) { return money(n.purchase); }},
        {"costo_ordine", 'A', [](const NodeIndicators& n) { return money(n.orderCost); }},
        {"costo_mantenimento", 'A', [](const NodeIndicators& n) { return money(n.holding); }},
        {"profitto", 'A', [](const NodeIndicators& n) { return money(n.profit); }},
    };
    // The order of these entries is not compared, only their number and each key's row.
    return rows;
}

// The pages of a PDF, counted twice: the page objects, and what the page tree says.
struct PdfPages {
    // `objects` counts the page objects; `counted` stays -1 when no page tree with a count is
    // found.
    int objects = 0;
    int counted = -1;
};

PdfPages pagesOf(const QByteArray& pdf) {
    PdfPages p;
    // The negative lookahead stops "/Type /Pages" of the page tree from counting as a page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    // Matches a page tree whose Kids array comes before its Count, capturing the count's digits.
    static const QRegularExpression tree(
        QStringLiteral("/Type\\s*/Pages\\s*/Kids\\s*\\[[^\\]]*\\]\\s*/Count\\s+(\\d+)"));
    // Latin-1 maps each byte to one character, so the binary parts of the file cannot break the
    // decoding before the search.
    const QString text = QString::fromLatin1(pdf);
    p.objects = static_cast<int>(text.count(page));
    const QRegularExpressionMatch m = tree.match(text);
    // Only the first page tree found is read.
    if (m.hasMatch()) p.counted = m.captured(1).toInt();
    return p;
}

// The text of a PDF as pdftotext reads it, its runs of blanks made single spaces and its
// ligatures letters again; empty, with the reason in `why`, when it cannot be read.
QString pdfText(const QString& path, QString* why) {
    QProcess run;
    // The "-" output argument sends the text to standard output, read below.
    run.start(QStringLiteral("pdftotext"),
              {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A program that does not start within ten seconds is reported as missing, and callers skip
    // with `why` as the reason.
    if (!run.waitForStarted(10000)) {
        *why = QStringLiteral("pdftotext is not installed (Debian: poppler-utils)");
        return {};
    }
    // Whatever the wait returns, the output gathered so far is read; an empty output also makes
    // the callers skip.
    run.waitForFinished(30000);
    QString text = QString::fromUtf8(run.readAllStandardOutput());
    // The two ligature characters become their letter pairs, so words with "fi" or "fl" can be
    // searched for as typed.
    text.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    // Runs of blanks and line breaks become one space, so a phrase wrapped across lines in the PDF
    // is still found whole.
    return text.simplified();
}

// Where each text stands in another, in order; -1 for the first one missing or out of order.
qsizetype inOrder(const QString& in, const QStringList& texts) {
    // `at` is where the search for the next text starts.
    qsizetype at = 0;
    for (const QString& t : texts) {
        // Each text is simplified too, so it matches the simplified page or PDF text it is
        // searched in.
        at = in.indexOf(t.simplified(), at);
        if (at < 0) return -1;
        // The next text must start after the end of this one, which enforces the order.
        at += t.size();
    }
    // Past the last text found; zero for an empty list, so any result of zero or more means all
    // texts were found in order.
    return at;
}

// For example number 2 gives "2. " followed by the finding's title, numbered the way the report
// lists its findings.
QString titled(std::size_t number, const Finding& f) {
    return QStringLiteral("%1. %2").arg(number).arg(findingTitle(f));
}

}  // namespace

// Each slot is one check of the report; a slot ending in _data fills the rows that the slot of the
// same name without it runs once each.
class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void figureTexts_data();
    void figureTexts();
    void csvRoundsAsShown();
    void figuresAreTheCores();
    void comparisonUnavailable_data();
    void comparisonUnavailable();
    void headerAndParameters();
    void typedTextStaysText_data();
    void typedTextStaysText();
    void followsTheGame();
    void pdfIsWritten();
    void aFailedExportNamesTheFileAndLeavesNothing_data();
    void aFailedExportNamesTheFileAndLeavesNothing();
    void exportingThroughTheButtons();
    void findingsAreTheAnalysis();
    void howTheDaysWerePlayed_data();
    void howTheDaysWerePlayed();
    void thePdfIsOnePage_data();
    void thePdfIsOnePage();
    void fileNamesCarryTheStudent_data();
    void fileNamesCarryTheStudent();
    void theNameSurvivesSaveAndOpen();
};

void ReportTest::figureTexts_data() {
    // The shown text is worked out when the row is made and only compared in figureTexts.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero euro") << euroText(Money::fromCount(0)) << "0,00";
    // The rows imply four decimal places in a Money count: 12345678 is 1234.5678 euro, shown
    // grouped and rounded up as 1.234,57.
    QTest::newRow("grouping and rounding up") << euroText(Money::fromCount(12345678)) << "1.234,57";
    QTest::newRow("a trailing zero") << euroText(Money::fromCount(12345000)) << "1.234,50";
    // -50 is -0.0050 euro, half a cent, rounded away from zero to -0,01; -49 rounds to zero and
    // must not keep its minus.
    QTest::newRow("half a cent away from zero") << euroText(Money::fromCount(-50)) << "-0,01";
    QTest::newRow("under half a cent: no minus") << euroText(Money::fromCount(-49)) << "0,00";
    // The largest count, 9223372036854775807, is 922337203685477.5807 euro, rounded up to ,58; the
    // smallest ends in 5808 and likewise rounds to ,58.
    QTest::newRow("largest amount") << euroText(Money::max()) << "922.337.203.685.477,58";
    QTest::newRow("smallest amount") << euroText(Money::min()) << "-922.337.203.685.477,58";
    QTest::newRow("pieces") << piecesText(-1234567) << "-1.234.567";
    QTest::newRow("few pieces") << piecesText(999) << "999";
    // 97.26 to one place is 97,3; -0.04 rounds to zero without a minus; a NaN shows as a dash
    // character.
    QTest::newRow("decimal") << decimalText(97.26, 1) << "97,3";
    QTest::newRow("no minus zero") << decimalText(-0.04, 1) << "0,0";
    QTest::newRow("not a number") << decimalText(std::nan(""), 1) << "\u2014";
}

void ReportTest::figureTexts() {
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

// The CSV is written without Qt; its figures must still be Pagella's, digit for digit,
// ties and the numbers just below them included.
void ReportTest::csvRoundsAsShown() {
    // One day is played so the log has indicators to start from; the three values are then written
    // over them.
    Board b;
    playDays(b, 1);
    // Ties at half a unit, values just below one, a tiny and a repeating number: whatever
    // decimalText makes of the binary value, the CSV must make the same.
    const double values[] = {12.25,  -12.25, 0.15,   0.05,       0.25,      99.95, 99.96,
                             0.0499, -0.04,  1e-300, 123456.789, 2.0 / 3.0, 0.35,  1.45};
    for (double x : values) {
        PolicyComparison c;
        c.player = indicators(b.game.log());
        // Each node carries the value a different way: shop 1 as a one-place number, shop 2 as a
        // rate the report multiplies by 100, shop 3 as money.
        c.player.nodes[idx(Node::N1)].averageStock = x;      // one place
        c.player.nodes[idx(Node::N2)].fillRate = x / 100.0;  // a percentage to one place
        // x times 10000 truncated toward zero gives the count; for 12.25 that is 122500, shown as
        // 12,25 euro.
        c.player.nodes[idx(Node::N3)].revenue = Money::fromCount(static_cast<std::int64_t>(x * 10000.0));
        // The CSV comes from reportCardCsv directly, with no window, in the "it" dialect.
        const std::string csv = reportCardCsv({}, b.game.log(), c, nullptr, CsvDialect::it);
        // A fresh directory per value, removed with its file at the end of the iteration.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv.data(), static_cast<qint64>(csv.size()));
        f.close();
        const auto lines = readReportCsv(path);
        // Seventeen significant digits name the exact double in any failure message.
        const QString at = QString::number(x, 'g', 17);
        QVERIFY2(value(lines, "indicatori", "scorta_media", "N1") == plain(decimalText(x, 1)), qPrintable(at));
        // The expected text repeats the same 100 * (x / 100) arithmetic, which need not give back
        // x exactly.
        QVERIFY2(value(lines, "indicatori", "tasso_servizio", "N2") == plain(decimalText(100.0 * (x / 100.0), 1)),
                 qPrintable(at));
        QVERIFY2(value(lines, "indicatori", "ricavo", "N3") == plain(euroText(c.player.node(Node::N3).revenue)),
                 qPrintable(at));
    }
}

void ReportTest::figuresAreTheCores() {
    // The fixture is played long enough for the day-20 warehouse order and every shop's orders to
    // happen.
    DistinctBoard b;
    playDistinctGame(b, 80);
    const GameLog& log = b.game.log();
    // The expected figures come from the core's indicators on the log, computed apart from the
    // window.
    const Indicators ind = indicators(log);
    // The fixture is worth something only if the shops differ.
    QVERIFY(ind.node(Node::N1).profit != ind.node(Node::N2).profit);
    QVERIFY(ind.node(Node::N2).lost != ind.node(Node::N3).lost || ind.node(Node::N2).sold != ind.node(Node::N3).sold);

    const GameInfo scenario{"Inverno in montagna", "INV-3"};
    ReportWindow w(b.game, scenario, nullptr);
    // The comparison's third column is checked below against bestPolicyOnSameDemand, so the search
    // is waited for before the content is read.
    w.refresh();
    w.waitForSearch();
    const ReportContent& r = w.content();
    QCOMPARE(r.days, 80);

    // Columns are the nodes in idx order, then the total at index 4, which is how the loops below
    // index the figures.
    QCOMPARE(r.figures.columns, (QStringList{"Magazzino", "Negozio 1", "Negozio 2", "Negozio 3", "Totale"}));
    QCOMPARE(r.figures.rows.size(), expectedRows().size());
    const QString page = w.page()->toPlainText();
    for (const Expected& e : expectedRows()) {
        // A missing key makes the check fail with the key as message.
        const ReportTable::Row* row = r.figures.row(e.key);
        QVERIFY2(row, e.key);
        QCOMPARE(row->figures.size(), std::size_t(5));
        for (Node n : kNodes) {
            // 'A' keeps every node; for 'S' and 'M' the node is kept when its being a shop
            // matches: an 'M' row at shop 1 gives false == true, so shop 1 is expected empty.
            const bool has = e.nodes == 'A' || (e.nodes == 'S') == info(n).isShop;
            // A node a row does not apply to must show empty exact text.
            const std::string want = has ? e.exact(ind.node(n)) : std::string();
            QVERIFY2(row->figures[idx(n)].exact == want, qPrintable(QStringLiteral("%1 %2: %3, not %4")
                                                                        .arg(e.key, q(std::string(info(n).label)),
                                                                             q(row->figures[idx(n)].exact), q(want))));
        }
        QVERIFY2(row->figures[4].exact == e.exact(ind.total), e.key);
        // Every shown text, empty ones included, must appear on the page as plain text.
        for (const ReportFigure& f : row->figures) QVERIFY2(page.contains(f.shown), qPrintable(f.shown));
    }
    // Money is shown to the cent.
    QCOMPARE(r.figures.row("profitto")->figures[idx(Node::N2)].shown, euroText(ind.node(Node::N2).profit));

    // Beside the player: the policy on the same demand, and the best settings of the grid.
    const PolicyComparison c = compareWithPolicy(log);
    // The grid search runs here on its own so its best profit and settings can be checked against
    // the window's.
    const BestPolicy best = bestPolicyOnSameDemand(log, defaultPolicyGrid(), 1);
    // The checks below mean something only if the comparison succeeded, gave a share and the grid
    // found a best setting.
    QVERIFY(c.failure.empty() && c.share && best.found);
    QCOMPARE(r.comparison.columns, (QStringList{"Tu", "Politica di pianificazione", "Migliore impostazione"}));
    const ReportTable::Row* profit = r.comparison.row("profitto");
    QVERIFY(profit);
    // Columns 0, 1 and 2 hold the player, the planning policy and the best setting of the grid.
    QCOMPARE(q(profit->figures[0].exact), q(money(ind.total.profit)));
    QCOMPARE(q(profit->figures[1].exact), q(money(c.policy.total.profit)));
    QCOMPARE(q(profit->figures[2].exact), q(money(best.profit)));
    QCOMPARE(q(r.comparison.row("perso")->figures[1].exact), q(std::to_string(c.policy.total.lost)));
    QCOMPARE(r.share, c.share);
    // The verdict quotes the share to one place followed by a percent sign.
    QVERIFY2(r.verdict.contains(decimalText(*c.share, 1) + QStringLiteral("%")), qPrintable(r.verdict));
    // The best setting's note names its three settings in this order.
    QVERIFY2(r.bestNote.contains(
                 QStringLiteral("scorta di sicurezza %1, riduzione %2, moltiplicatore %3")
                     .arg(q(best.settings.safetyStock), q(best.settings.reduction), q(best.settings.multiplier))),
             qPrintable(r.bestNote));
    QVERIFY(page.contains(r.verdict));

    // The CSV holds the same figures, one to a row, rounded as shown.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pagella.csv"));
    w.exportCsv(path);
    // An empty table here means the file lacked the mark or the header.
    const auto lines = readReportCsv(path);
    QVERIFY(!lines.empty());
    // The CSV's node names in idx order, the same order as the window's first four columns.
    const char* const nodeNames[] = {"M", "N1", "N2", "N3"};
    for (const Expected& e : expectedRows()) {
        const ReportTable::Row* row = r.figures.row(e.key);
        for (Node n : kNodes) {
            const bool has = e.nodes == 'A' || (e.nodes == 'S') == info(n).isShop;
            // A node a row does not apply to has no CSV row at all, so "(none)" is expected rather
            // than an empty value.
            const std::string want = has ? plain(row->figures[idx(n)].shown) : std::string("(none)");
            QVERIFY2(value(lines, "indicatori", e.key, nodeNames[idx(n)]) == want,
                     qPrintable(QStringLiteral("%1 %2: %3, not %4")
                                    .arg(e.key, nodeNames[idx(n)],
                                         q(value(lines, "indicatori", e.key, nodeNames[idx(n)])), q(want))));
        }
        // The total column is the row with node "totale".
        QVERIFY2(value(lines, "indicatori", e.key, "totale") == plain(row->figures[4].shown), e.key);
    }
    QCOMPARE(value(lines, "politica", "profitto", "totale"), plain(euroText(c.policy.total.profit)));
    QCOMPARE(value(lines, "migliore_impostazione", "profitto", "totale"), plain(euroText(best.profit)));
    QCOMPARE(value(lines, "migliore_impostazione", "ScortaSicurezza"), best.settings.safetyStock);
    // The share is written rounded as the window shows it, without the percent sign.
    QCOMPARE(value(lines, "confronto", "profitto_percentuale_della_politica"), plain(decimalText(*c.share, 1)));
    QCOMPARE(value(lines, "partita", "scenario"), std::string("Inverno in montagna"));
    QCOMPARE(value(lines, "partita", "codice_scenario"), std::string("INV-3"));
    // The game section also counts the days played by hand, all 80 here.
    QCOMPARE(value(lines, "partita", "giorni_a_mano"), std::string("80"));
    // Parameter values are written as the game started; the price keeps its starting 100.
    QCOMPARE(value(lines, "parametri", "R_pezzo"), std::string("100"));
}

void ReportTest::comparisonUnavailable_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("averageOrders");  // Qm_M and Qm_N
    QTest::addColumn<QString>("price");          // R_pezzo
    QTest::addColumn<QString>("why");
    // With no day played there is nothing to compare.
    QTest::newRow("nothing played") << 0 << "218"
                                    << "100"
                                    << "non è stato giocato nessun giorno";
    // Closed without confirming: the policy has no average orders and fails on day 1.
    QTest::newRow("the policy fails") << 5 << "####"
                                      << "100"
                                      << "si è fermata prima del tuo ultimo giorno (giorno ";
    // Every piece sold loses money: so does the policy, and a share of a loss says nothing.
    QTest::newRow("the policy loses money") << 40 << "218"
                                            << "1"
                                            << "non ha realizzato un profitto positivo";
}

// Each row plays `days` days with the given averages and price, then expects the comparison to be
// missing and to say why.
void ReportTest::comparisonUnavailable() {
    QFETCH(int, days);
    QFETCH(QString, averageOrders);
    QFETCH(QString, price);
    QFETCH(QString, why);
    Board b;
    // The fields are set before any day is played, so every day of the game uses them.
    b.fields.setText(BoardField::Qm_M, averageOrders.toStdString());
    b.fields.setText(BoardField::Qm_N, averageOrders.toStdString());
    b.fields.setText(ParamField::R_pezzo, price.toStdString());
    playDays(b, days);
    const GameInfo none;
    ReportWindow w(b.game, none, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pagella.csv"));
    // The CSV is exported with no refresh call; the content read below is the one the export
    // produced.
    w.exportCsv(path);
    const ReportContent& r = w.content();
    QVERIFY2(r.verdict.startsWith(QStringLiteral("Confronto non disponibile")), qPrintable(r.verdict));
    QVERIFY2(r.verdict.contains(why), qPrintable(r.verdict));
    // With no comparison there is no share to quote.
    QCOMPARE(r.share, std::nullopt);
    const auto lines = readReportCsv(path);
    QVERIFY(!lines.empty());
    // The days played are written even when zero.
    QCOMPARE(value(lines, "partita", "giorni_giocati"), std::to_string(days));
    // Once days were played the share row is there with an empty value, told apart from a missing
    // row by "(none)".
    if (days > 0) QCOMPARE(value(lines, "confronto", "profitto_percentuale_della_politica"), std::string());
    const PolicyComparison c = compareWithPolicy(b.game.log());
    // The failure row is checked only when the core itself reports a failure.
    if (!c.failure.empty()) QCOMPARE(value(lines, "politica", "fallimento"), c.failure);
    if (days > 0 && price == QStringLiteral("1")) {
        // For the price of 1 the policy's total profit is no more than Money(), the case the
        // verdict names.
        QVERIFY(compareWithPolicy(b.game.log()).policy.total.profit <= Money());
    }
}

void ReportTest::headerAndParameters() {
    Board b;
    // Five days, then a parameter change, then three more, so the parameters differ from those at
    // the start.
    playDays(b, 5);
    b.fields.setText(ParamField::venditemax, "7");
    playDays(b, 3);
    const GameInfo none;
    ReportWindow w(b.game, none, nullptr);
    // A fixed date keeps the page's date text known for the check below.
    w.setDate(QDate(2026, 12, 15));
    // Typed key by key into the student field, as a user would.
    QTest::keyClicks(w.studentName(), "Anna Rossi");
    w.refresh();
    const ReportContent& r = w.content();
    // With a default GameInfo both the scenario's title and its code show "nessuno".
    QCOMPARE(r.scenarioTitle, QStringLiteral("nessuno"));
    QCOMPARE(r.scenarioCode, QStringLiteral("nessuno"));
    QCOMPARE(r.student, QStringLiteral("Anna Rossi"));
    // The parameters as the game started, and a word that they changed.
    QCOMPARE(r.parameters.size(), kParamCount);
    QCOMPARE(r.parameters[idx(ParamField::venditemax)].name, std::string("venditemax"));
    // The value before the change to 7 is shown, since the parameters are those the game started
    // with.
    QCOMPARE(r.parameters[idx(ParamField::venditemax)].text, QStringLiteral("4"));
    QCOMPARE(r.parameters[idx(ParamField::R_pezzo)].text, QStringLiteral("100"));
    QVERIFY(r.parametersNote.contains(QStringLiteral("cambiati")));
    const QString page = w.page()->toPlainText();
    for (const char* text : {"Pagella di Fornaval", "Anna Rossi", "15 dicembre 2026", "nessuno",
                             "Domanda massima di un negozio in un giorno (pezzi)", "Parametri della partita"})
        QVERIFY2(page.contains(QString::fromUtf8(text)), text);
    // The grid search is waited for before the window goes out of scope.
    w.waitForSearch();
}

void ReportTest::typedTextStaysText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("inCsv");
    // Markup reaches the CSV unchanged, since the CSV is not read as markup.
    QTest::newRow("markup") << "<b>Anna</b> &amp;"
                            << "<b>Anna</b> &amp;";
    // Text starting with "=", "+" or "@" gets a leading apostrophe in the CSV so a spreadsheet
    // reads it as text.
    QTest::newRow("a formula") << "=HYPERLINK(\"x\")"
                               << "'=HYPERLINK(\"x\")";
    QTest::newRow("a formula after a sign") << "+1+CMD()"
                                            << "'+1+CMD()";
    QTest::newRow("at sign") << "@SOMMA(A1)"
                             << "'@SOMMA(A1)";
    // A leading minus followed by a number is left as typed.
    QTest::newRow("a negative number") << "-12,5"
                                       << "-12,5";
    // Separators and quotes survive, quoted in the file and read back whole by parseCsv.
    QTest::newRow("separators and quotes") << "a;b\"c"
                                           << "a;b\"c";
    QTest::newRow("empty") << ""
                           << "";
}

void ReportTest::typedTextStaysText() {
    QFETCH(QString, typed);
    QFETCH(QString, inCsv);
    Board b;
    playDays(b, 2);
    // The window keeps a reference. The scenario's description, from its file, is shown too.
    const GameInfo scenario{typed.toStdString(), "", "Descrizione: " + typed.toStdString()};
    ReportWindow w(b.game, scenario, nullptr);
    // Set directly on the field, with no key events.
    w.studentName()->setText(typed);
    QTemporaryDir dir;
    // The page is read after this export, with no refresh call of its own.
    w.exportCsv(dir.filePath(QStringLiteral("p.csv")));
    // Shown as typed, never read as markup.
    if (!typed.isEmpty()) QVERIFY(w.page()->toPlainText().contains(typed));
    QVERIFY(w.page()->toPlainText().contains(QStringLiteral("Descrizione: ") + typed));
    const auto lines = readReportCsv(dir.filePath(QStringLiteral("p.csv")));
    // The student and the scenario title get the same treatment in the CSV.
    QCOMPARE(q(value(lines, "partita", "studente")), inCsv);
    QCOMPARE(q(value(lines, "partita", "scenario")), inCsv);
}

void ReportTest::followsTheGame() {
    Board b;
    playDays(b, 4);
    const GameInfo none;
    ReportWindow w(b.game, none, nullptr);
    w.show();
    // The report follows the game while it is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.content().days, 4);
    playDays(b, 2);
    // The update may come after an event-loop turn, so the check retries until it holds or times
    // out.
    QTRY_COMPARE(w.content().days, 6);
    // The total profit in the window equals the profit of the game's last day record.
    QCOMPARE(w.content().figures.row("profitto")->figures[4].exact, money(b.game.log().days().back().profit));
    // A new game empties the log, and the shown report follows to zero days.
    b.game.startNewGame();
    QTRY_COMPARE(w.content().days, 0);

    // Closed, it does no work; shown again, it is up to date.
    w.hide();
    playDays(b, 3);
    // Three days and 400 ms pass while hidden, and the content still shows zero days.
    QTest::qWait(400);
    QCOMPARE(w.content().days, 0);
    w.show();
    // Shown again, it is up to date at once, with no retry.
    QCOMPARE(w.content().days, 3);
    // An export is up to date even without showing the window.
    w.hide();
    // Two more days while hidden after the three before: the CSV says 5.
    playDays(b, 2);
    QTemporaryDir dir;
    w.exportCsv(dir.filePath(QStringLiteral("p.csv")));
    QCOMPARE(value(readReportCsv(dir.filePath(QStringLiteral("p.csv"))), "partita", "giorni_giocati"),
             std::string("5"));
    // Each page written replaced the one before. The fault: every one stayed, some 200 kB
    // each, for as long as the window lived.
    QCOMPARE(w.page()->findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly).size(), 1);
}

// Thirty days of the distinct game give a full page, written under a name with an accented letter.
void ReportTest::pdfIsWritten() {
    DistinctBoard b;
    playDistinctGame(b, 30);
    const GameInfo scenario{"Scenario di prova", "P-1"};
    ReportWindow w(b.game, scenario, nullptr);
    w.studentName()->setText(QStringLiteral("Luca Bianchi"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pagella è.pdf"));
    w.exportPdf(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    // A PDF of more than 10000 bytes, ending with the end-of-file marker after trailing blanks are
    // trimmed.
    QVERIFY2(pdf.size() > 10000, qPrintable(QString::number(pdf.size())));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QVERIFY(pdf.contains("/MediaBox [0 0 595"));  // A4: 595 x 842 points
    // Nothing but the file itself in its folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("pagella è.pdf")});
}

void ReportTest::aFailedExportNamesTheFileAndLeavesNothing_data() {
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("target");
    // A path under a folder that does not exist.
    QTest::newRow("PDF, missing folder") << true << QStringLiteral("manca/pagella.pdf");
    // The target is the name of an existing folder, so no file can be written there.
    QTest::newRow("PDF, a folder in the way") << true << QStringLiteral("cartella");
    QTest::newRow("CSV, missing folder") << false << QStringLiteral("manca/pagella.csv");
    QTest::newRow("CSV, a folder in the way") << false << QStringLiteral("cartella");
}

void ReportTest::aFailedExportNamesTheFileAndLeavesNothing() {
    QFETCH(bool, pdf);
    QFETCH(QString, target);
    Board b;
    playDays(b, 3);
    const GameInfo none;
    ReportWindow w(b.game, none, nullptr);
    QTemporaryDir dir;
    // The folder the "in the way" rows aim at.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cartella")));
    const QString path = dir.filePath(target);
    QString message;
    // If the export throws nothing the message stays empty and the check after fails.
    try {
        if (pdf)
            w.exportPdf(path);
        else
            w.exportCsv(path);
    } catch (const Error& e) {
        message = q(e.message());
    }
    // The message begins with the full path, then ": cannot write".
    QVERIFY2(message.startsWith(path + QStringLiteral(": cannot write")), qPrintable(message));
    // Only the folder made above remains and it is empty: a failed export leaves no partial or
    // temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("cartella")});
    QVERIFY(QDir(dir.filePath(QStringLiteral("cartella"))).isEmpty());
}

void ReportTest::exportingThroughTheButtons() {
    Board b;
    playDays(b, 10);
    const GameInfo none;
    ReportWindow w(b.game, none, nullptr);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QPushButton *pdf = nullptr, *csv = nullptr;
    // Buttons are found by their text, mnemonic marker included.
    for (QPushButton* button : w.findChildren<QPushButton*>()) {
        if (button->text().startsWith(QStringLiteral("Esporta &PDF"))) pdf = button;
        if (button->text().startsWith(QStringLiteral("Esporta &CSV"))) csv = button;
    }
    QVERIFY(pdf && csv);
    QTemporaryDir dir;
    // Pointers to the driver's static helpers; choose(path) makes a step that picks that path in
    // the dialog.
    const auto choose = &ModalDriver::chooseFile;
    const auto isFileDialog = &ModalDriver::isFileDialog;

    ModalDriver both;
    both.then("the PDF's file dialog", isFileDialog, choose(dir.filePath(QStringLiteral("pagella"))));
    QVERIFY2(both.run([&] { pdf->click(); }), both.report());
    // The same driver takes a second step after its first run, for the CSV's dialog.
    both.then("the CSV's file dialog", isFileDialog, choose(dir.filePath(QStringLiteral("tabella.csv"))));
    QVERIFY2(both.run([&] { csv->click(); }), both.report());
    QVERIFY(readAll(dir.filePath(QStringLiteral("pagella.pdf"))).starts_with("%PDF-"));
    QCOMPARE(value(readReportCsv(dir.filePath(QStringLiteral("tabella.csv"))), "partita", "giorni_giocati"),
             std::string("10"));

    // A failure is shown, naming the file, and the window goes on.
    const QString missing = dir.filePath(QStringLiteral("manca/pagella.pdf"));
    // What the message box showed is kept after it closes.
    BoxSeen seen;
    ModalDriver failed;
    failed.then("the file dialog", isFileDialog, choose(missing))
        .then("the box", ModalDriver::isMessageBox, [&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            seen = capture(box);
            // Accepting closes the box so the driver's run can return.
            box->accept();
        });
    QVERIFY2(failed.run([&] { pdf->click(); }), failed.report());
    // The box says the export failed, then names the missing path.
    QVERIFY2(seen.text.startsWith(QStringLiteral("La pagella non è stata esportata.\n") + missing),
             qPrintable(seen.text));
    // Plain text, so a path is never read as markup.
    QCOMPARE(seen.textFormat, int(Qt::PlainText));
    // The window stays open after the failure.
    QVERIFY(w.isVisible());
}

// The findings Pagella lists are the analysis's, in its order, worked out on the policy's
// game of the comparison: the window the costliest five, the PDF three, with the days the
// gap grew most.
void ReportTest::findingsAreTheAnalysis() {
    DistinctBoard b;
    // Sixty careless days give more findings than the window lists.
    playCarelessly(b, 60);
    const GameLog& log = b.game.log();
    const PolicyComparison c = compareWithPolicy(log);
    // The expected analysis works on the policy's days and failure from the same comparison the
    // report uses.
    const GameAnalysis expected = analyseGame(log, c.policyDays, c.failure);
    // More findings than kFindingsShown, so the cut after them can be checked.
    QVERIFY2(expected.findings.size() > kFindingsShown, qPrintable(QString::number(expected.findings.size())));
    QVERIFY(!expected.gapDays.empty());

    const GameInfo none;
    ReportWindow w(b.game, none, nullptr);
    w.studentName()->setText(QStringLiteral("Marta Neri"));
    w.refresh();
    const GameAnalysis& shown = w.content().analysis;
    QCOMPARE(shown.findings.size(), expected.findings.size());
    for (std::size_t k = 0; k < shown.findings.size(); ++k) {
        const Finding& f = shown.findings[k];
        const Finding& e = expected.findings[k];
        // Each finding is compared field by field with the core's, in order.
        QVERIFY2(f.kind == e.kind && f.node == e.node && f.day == e.day && f.lastDay == e.lastDay && f.euro == e.euro &&
                     f.text == e.text && f.policy.text == e.policy.text,
                 qPrintable(QStringLiteral("finding %1: %2 against %3").arg(k).arg(q(f.text), q(e.text))));
    }
    QCOMPARE(shown.gapDays.size(), expected.gapDays.size());

    // On the page: each of the first five with its sentence and the policy's, in order.
    QStringList listed;
    // For each of the first kFindingsShown: its numbered title, its text, and the policy's text
    // only when the policy's side is known.
    for (std::size_t k = 0; k < kFindingsShown; ++k) {
        const Finding& f = expected.findings[k];
        listed << titled(k + 1, f) << q(f.text);
        if (f.policy.known) listed << q(f.policy.text);
    }
    // Simplified like the texts inOrder looks for.
    const QString page = w.page()->toPlainText().simplified();
    QVERIFY2(inOrder(page, listed) >= 0, qPrintable(page));
    // The next finding's numbered title must not appear.
    QVERIFY(!page.contains(titled(kFindingsShown + 1, expected.findings[kFindingsShown])));
    // The rest are counted: with nine findings and five shown the page says "Altri 4 rilievi".
    QVERIFY(page.contains(QStringLiteral("Altri %1 rilievi").arg(expected.findings.size() - kFindingsShown)));
    QStringList gaps;
    for (const GapDay& g : expected.gapDays) gaps << q(g.text);
    QVERIFY2(inOrder(page, gaps) >= 0, qPrintable(page));
    // The chart numbers the PDF's three on their days.
    std::vector<int> numbered;
    // The chart numbers the days of the first kFindingsPrinted findings, in the same order.
    for (std::size_t k = 0; k < kFindingsPrinted; ++k) numbered.push_back(expected.findings[k].day);
    QCOMPARE(w.content().chart.numbered, numbered);
    // One chart point per day for the player, and one per policy day for the policy.
    QCOMPARE(w.content().chart.player.size(), log.days().size());
    QCOMPARE(w.content().chart.policy.size(), c.policyDays.size());

    // On paper: the first three, then no more.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    w.exportPdf(path);
    QString why;
    const QString pdf = pdfText(path, &why);
    // Without pdftotext the PDF's text cannot be read, and the rest is skipped with the reason.
    if (pdf.isEmpty()) QSKIP(qPrintable(why));
    // The name comes first, then the numbered titles in order.
    QStringList printed{QStringLiteral("Marta Neri")};
    for (std::size_t k = 0; k < kFindingsPrinted; ++k) printed << titled(k + 1, expected.findings[k]);
    QVERIFY2(inOrder(pdf, printed) >= 0, qPrintable(pdf));
    // The finding after the printed ones must not be in the PDF.
    QVERIFY(!pdf.contains(titled(kFindingsPrinted + 1, expected.findings[kFindingsPrinted])));
}

void ReportTest::howTheDaysWerePlayed_data() {
    QTest::addColumn<int>("byHand");
    QTest::addColumn<int>("bySuggestion");
    QTest::addColumn<bool>("automatic");  // then the automatic run to the end
    QTest::addColumn<QString>("how");
    QTest::newRow("by hand") << 6 << 0 << false << "tutti a mano";
    QTest::newRow("with the suggestion") << 3 << 4 << false << "3 a mano, 4 con il suggerimento (S)";
    QTest::newRow("all three") << 2 << 3 << true
                               << "2 a mano, 3 con il suggerimento (S), 7 con l'esecuzione automatica (A)";
    // With nothing played before, the automatic run plays all 12 days.
    QTest::newRow("the automatic run alone") << 0 << 0 << true << "12 con l'esecuzione automatica (A)";
}

// Pagella tells how the days were played, as the day records know it: a share of the
// policy's profit means less when the policy placed the orders.
void ReportTest::howTheDaysWerePlayed() {
    QFETCH(int, byHand);
    QFETCH(int, bySuggestion);
    QFETCH(bool, automatic);
    QFETCH(QString, how);
    Board b;
    // A 12-day game, so the automatic run has a known end.
    b.set({{ParamField::durata, "12"}});
    b.fields.setVisible(Flag::Suggerimento_IMG, true);  // the planning mode, where 'S' suggests
    Handlers h(b.game);
    // Days by hand are played before any suggestion.
    playDays(b, byHand);
    for (int i = 0; i < bySuggestion; ++i) {
        // The suggestion is asked before the day's click, so that day is counted as played by
        // suggestion.
        h.suggerimentoClick();
        h.calcoloClick();
    }
    // The automatic run plays the days left.
    if (automatic) h.AutomaticoClick();
    const Indicators ind = indicators(b.game.log());
    const GameInfo none;
    ReportWindow w(b.game, none, nullptr);
    w.refresh();
    const ReportContent& r = w.content();
    // The window's counts are the core's indicators and, for hand and suggestion, the data row's
    // own numbers.
    QCOMPARE(r.daysByHand, ind.daysByHand);
    QCOMPARE(r.daysBySuggestion, ind.daysBySuggestion);
    QCOMPARE(r.daysAutomatic, ind.daysAutomatic);
    QCOMPARE(r.daysByHand, byHand);
    QCOMPARE(r.daysBySuggestion, bySuggestion);
    QCOMPARE(r.playedHow, how);
    const QString page = w.page()->toPlainText();
    QVERIFY2(page.contains(QStringLiteral("Come sono stati giocati")) && page.contains(how), qPrintable(page));
    // The note about how days were played is missing exactly when every day was played by hand.
    QCOMPARE(r.playedNote.isEmpty(), r.daysByHand == r.days);
    if (!r.playedNote.isEmpty()) QVERIFY(page.contains(r.playedNote));

    QTemporaryDir dir;
    w.exportPdf(dir.filePath(QStringLiteral("p.pdf")));
    QString why;
    const QString pdf = pdfText(dir.filePath(QStringLiteral("p.pdf")), &why);
    if (pdf.isEmpty()) QSKIP(qPrintable(why));
    // The same sentence of how the days were played is in the PDF.
    QVERIFY2(pdf.contains(how), qPrintable(pdf));
}

void ReportTest::thePdfIsOnePage_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("description");
    QTest::newRow("nothing played") << 0 << "Anna Rossi"
                                    << "";
    QTest::newRow("a few days") << 5 << "Luca Bianchi"
                                << "";
    // The longest name the field takes, a long description, and findings of every kind.
    QTest::newRow("a whole careless game")
        << 200 << QStringLiteral("Maria Vittoria Beatrice Ludovica ").repeated(4).left(120).trimmed()
        << QStringLiteral("Una descrizione lunga dello scenario. ").repeated(80);
}

// The PDF is one A4 page, whatever the game: the name, the figures, the chart and the
// costliest findings, and never a second page of leftovers.
void ReportTest::thePdfIsOnePage() {
    QFETCH(int, days);
    QFETCH(QString, student);
    QFETCH(QString, description);
    DistinctBoard b;
    playCarelessly(b, days);
    b.set({{ParamField::venditemax, "7"}});  // the parameters changed once: their note is printed too
    // One more day only when some were played, so the game with no days stays empty.
    playCarelessly(b, days > 0 ? 1 : 0);
    const GameInfo scenario{"Scenario di prova", "P-1", description.toStdString()};
    ReportWindow w(b.game, scenario, nullptr);
    w.studentName()->setText(student);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    w.exportPdf(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.contains("/MediaBox [0 0 595"));  // A4: 595 x 842 points
    // Both the page objects and the page tree must say one page.
    const PdfPages pages = pagesOf(bytes);
    QCOMPARE(pages.objects, 1);
    QCOMPARE(pages.counted, 1);
    QString why;
    const QString text = pdfText(path, &why);
    if (text.isEmpty()) QSKIP(qPrintable(why));
    // The student's name is simplified as pdfText simplifies the PDF's text.
    QVERIFY2(text.contains(student.simplified()), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Pagella di Fornaval")));
    // The chart, findings and parameters sections are looked for only when days were played.
    if (days > 0) {
        QVERIFY(text.contains(QStringLiteral("Scorte della catena a fine giorno")));
        QVERIFY(text.contains(QStringLiteral("I rilievi più costosi")));
        QVERIFY(text.contains(QStringLiteral("Parametri della partita")));
    }
}

void ReportTest::fileNamesCarryTheStudent_data() {
    QTest::addColumn<QString>("student");
    QTest::addColumn<QString>("pdf");
    QTest::newRow("a name") << "Anna Rossi"
                            << "pagella-Anna-Rossi.pdf";
    QTest::newRow("no name") << ""
                             << "pagella.pdf";
    // A name of blanks only counts as no name.
    QTest::newRow("blanks only") << " \t "
                                 << "pagella.pdf";
    QTest::newRow("accents and an apostrophe") << "Zoë D'Angelo"
                                               << "pagella-Zoë-D'Angelo.pdf";
    // Dots and slashes are dropped at the ends and become one dash between words.
    QTest::newRow("a path") << "../../etc/passwd"
                            << "pagella-etc-passwd.pdf";
    // Each character some systems refuse becomes a dash between its letters.
    QTest::newRow("characters some systems refuse") << "a/b\\c:d*e?f\"g<h>i|j"
                                                    << "pagella-a-b-c-d-e-f-g-h-i-j.pdf";
    // Control characters become dashes; the two between "controlli" and "oltre" give one dash, not
    // two.
    QTest::newRow("control characters") << QStringLiteral("Riga\nnuova\tcon\u0001controlli\u007F\u200Eoltre")
                                        << "pagella-Riga-nuova-con-controlli-oltre.pdf";
    QTest::newRow("dots alone") << "..."
                                << "pagella.pdf";
    // Dots at either end are dropped, so no hidden file is suggested.
    QTest::newRow("a hidden file's dot") << ".nascosto."
                                         << "pagella-nascosto.pdf";
    QTest::newRow("a long name") << QString(100, QLatin1Char('x'))
                                 << "pagella-" + QString(60, QLatin1Char('x')) + ".pdf";
    // Cut short before a character that takes two UTF-16 units, never inside it.
    QTest::newRow("cut before a pair") << QString(59, QLatin1Char('a')) + QStringLiteral("\U0001F600b")
                                       << "pagella-" + QString(59, QLatin1Char('a')) + ".pdf";
}

// The export dialogs suggest file names with the student's name, safe on any system.
void ReportTest::fileNamesCarryTheStudent() {
    QFETCH(QString, student);
    QFETCH(QString, pdf);
    // The naming function is checked directly first, then through the window.
    QCOMPARE(studentFileName(QStringLiteral("pagella"), student, QStringLiteral("pdf")), pdf);
    Board b;
    playDays(b, 2);
    const GameInfo none;
    ReportWindow w(b.game, none, nullptr);
    w.studentName()->setText(student);
    QCOMPARE(w.suggestedFile(true), pdf);
    // The CSV's name is the PDF's with its extension swapped.
    QCOMPARE(w.suggestedFile(false), pdf.chopped(3) + QStringLiteral("csv"));
    // The dialogs are checked only for the first row.
    if (QString(QTest::currentDataTag()) != QStringLiteral("a name")) return;

    // The buttons' dialogs start from them.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList suggested;
    for (QPushButton* button : w.findChildren<QPushButton*>()) {
        if (!button->text().startsWith(QStringLiteral("Esporta"))) continue;
        ModalDriver driver;
        driver.then("the file dialog", ModalDriver::isFileDialog, [&](QWidget* d) {
            // The name the dialog would pick is read, then the dialog is rejected so nothing is
            // written.
            suggested << QFileInfo(static_cast<QFileDialog*>(d)->selectedFiles().value(0)).fileName();
            static_cast<QFileDialog*>(d)->reject();
        });
        QVERIFY2(driver.run([&] { button->click(); }), driver.report());
    }
    QCOMPARE(suggested,
             (QStringList{QStringLiteral("pagella-Anna-Rossi.pdf"), QStringLiteral("pagella-Anna-Rossi.csv")}));
}

// The name typed in Pagella goes into the saved game as its header says it, comes back
// in Pagella with the game, and names the files the menu suggests.
void ReportTest::theNameSurvivesSaveAndOpen() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("partita.fvl"));
    Program p;
    QByteArray why;
    // The program is started by confirming the parameter window as it stands.
    QVERIFY2(startProgram(
                 p, [](TDati& d) { click(d.conferma()); }, &why),
             why);
    for (int i = 0; i < 3; ++i) click(p.board().calcolo());
    QVERIFY(p.saveGame(path));
    // Just saved, the game has nothing unsaved.
    QVERIFY(!p.unsaved());
    // Typed after saving, the name is something not saved yet.
    p.showReport();
    typeInto(p.report()->studentName(), QStringLiteral("Anna Rossi"));
    // The name typed in Pagella counts as a change to save.
    QVERIFY(p.unsaved());
    QVERIFY(p.saveGame(path));
    // The saved file holds the name as a header line of its own, with line breaks before and
    // after.
    QVERIFY2(q(readAll(path)).contains(QStringLiteral("\n# studente: Anna Rossi\n")), qPrintable(q(readAll(path))));

    // The menu suggests the name in its files; a dialog shows what it would pick.
    QStringList suggested;
    // The menu's save entry and its Pagella export entry.
    for (QAction* entry : {p.board().menu().salvaPartita, p.board().menu().esportaPagella}) {
        ModalDriver driver;
        driver.then("the file dialog", ModalDriver::isFileDialog, [&](QWidget* d) {
            suggested << QFileInfo(static_cast<QFileDialog*>(d)->selectedFiles().value(0)).fileName();
            static_cast<QFileDialog*>(d)->reject();
        });
        QVERIFY2(driver.run([&] { entry->trigger(); }), driver.report());
    }
    // The save entry suggests a game file with the name, the export a Pagella PDF with it.
    QCOMPARE(suggested,
             (QStringList{QStringLiteral("partita-Anna-Rossi.fvl"), QStringLiteral("pagella-Anna-Rossi.pdf")}));

    // Opened elsewhere, with Pagella made before and after: the name is there.
    for (const bool reportFirst : {true, false}) {
        Program other;
        QVERIFY2(startProgram(
                     other, [](TDati& d) { d.close(); }, &why),
                 why);
        if (reportFirst) {
            other.showReport();
            typeInto(other.report()->studentName(), QStringLiteral("Qualcun altro"));
        }
        {
            // A name typed with no day played loses nothing: nothing is asked.
            ModalCatcher none;
            QVERIFY(other.openGame(path));
            QCOMPARE(none.seen, QStringList());
        }
        other.showReport();
        // The opened game's name replaces whatever was typed before.
        QCOMPARE(other.report()->studentName()->text(), QStringLiteral("Anna Rossi"));
        other.report()->refresh();
        // The refreshed content and the page carry the name too.
        QCOMPARE(other.report()->content().student, QStringLiteral("Anna Rossi"));
        QVERIFY(other.report()->page()->toPlainText().contains(QStringLiteral("Anna Rossi")));
        // Saved again, it keeps the name; and a new game is the same student's.
        const QString again = dir.filePath(QStringLiteral("ancora.fvl"));
        QVERIFY(other.saveGame(again));
        QVERIFY(q(readAll(again)).contains(QStringLiteral("\n# studente: Anna Rossi\n")));
        ModalDriver fresh;
        // The new game opens the parameter window, confirmed as it stands.
        fresh.then("the parameter window", ModalDriver::isParameters,
                   [](QWidget* d) { click(static_cast<TDati*>(d)->conferma()); });
        QVERIFY2(fresh.run([&] { other.newGame(); }), fresh.report());
        // One day played in the new game, then saved over the same file.
        click(other.board().calcolo());
        QVERIFY(other.saveGame(again));
        QVERIFY(q(readAll(again)).contains(QStringLiteral("\n# studente: Anna Rossi\n")));
        // The new game keeps the field's name.
        QCOMPARE(other.report()->studentName()->text(), QStringLiteral("Anna Rossi"));
    }
    // A game saved without a name opens without one, whatever the window held.
    Program blank;
    QVERIFY2(startProgram(
                 blank, [](TDati& d) { click(d.conferma()); }, &why),
             why);
    // One day played, and no name ever typed in this program.
    click(blank.board().calcolo());
    const QString unnamed = dir.filePath(QStringLiteral("senza.fvl"));
    QVERIFY(blank.saveGame(unnamed));
    // No studente header line at all is written when there is no name.
    QVERIFY(!q(readAll(unnamed)).contains(QStringLiteral("# studente")));
    // The program that still held the name opens the unnamed game, and its field becomes empty.
    QVERIFY(p.openGame(unnamed));
    QCOMPARE(p.report()->studentName()->text(), QString());
}

QTEST_MAIN(ReportTest)
#include "test_report.moc"

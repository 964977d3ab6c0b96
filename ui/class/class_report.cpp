/*
 * Turns a read class into a printed report. writeClassReport fills a QTextDocument through
 * DocumentWriter, with one section per scenario group, and classReportPdf prints that document
 * into an in-memory A4 landscape PDF. For each group it writes a statistics table, notes on games
 * with no policy share or cut short, the ranked table built from the kPrinted columns with
 * ClassTableModel::text, the three charts and the findings table. The charts are widgets that are
 * built and filled here only to be painted into images by picture, so they never appear on screen.
 * Files that could not be read close the report.
 */
#include "ui/class/class_report.hpp"

#include <cmath>

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include "core/error.hpp"
#include "ui/class/class_charts.hpp"
#include "ui/class/class_model.hpp"
#include "ui/common/document_writer.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/common/look.hpp"

namespace fornaval::ui {

namespace {

// The columns of the ranked table on paper: the file, the scenario's code and the state
// say nothing more there.
constexpr ClassColumn kPrinted[] = {
    ClassColumn::posizione,
    ClassColumn::studente,
    ClassColumn::giorni,
    ClassColumn::profitto,
    ClassColumn::percentuale_politica,
    ClassColumn::livello_servizio,
    ClassColumn::pezzi_persi,
    ClassColumn::pezzi_persi_in_viaggio,
    ClassColumn::costo_mantenimento,
    ClassColumn::costo_ordine,
    ClassColumn::rapporto_variabilita,
};

// A chart as it is drawn, in a window's pixels, and as wide as it goes on paper, in the
// document's: two side by side across a landscape page. It is drawn this much finer.
constexpr int kChartWidth = 640, kChartHeight = 390;
constexpr double kChartOnPaper = 468;
// Each picture is painted at 2.5 times the widget's size: 640×390 becomes a 1600×975 pixel image,
// and its device pixel ratio of 2.5 makes the painter still see a 640×390 surface.
constexpr qreal kChartScale = 2.5;

// An empty code marks the group of games that have no scenario; otherwise the title, or a
// placeholder when it is empty, comes before the code.
QString groupTitle(const ClassGroup& g) {
    if (g.code.empty()) return QStringLiteral("Partite senza scenario");
    return QStringLiteral("Scenario %1 (codice %2)")
        .arg(g.title.empty() ? QStringLiteral("senza titolo") : qstr(g.title), qstr(g.code));
}

// A class's statistic, "—" where there is none (no game, or one game's deviation).
QString statistic(const ClassStatistics& s, std::optional<double> x, bool euro) {
    // Mean, median, minimum and maximum are plain numbers, so only a count of zero turns them into
    // a dash; the deviation is optional and can be missing on its own.
    if (s.count == 0 || !x) return QStringLiteral("\u2014");
    return euro ? euroText(*x) : decimalText(*x, 1);
}

// Sizes the widget first, because render draws it at its current size, then paints it over white
// so the transparent parts of the ARGB image print as paper.
QImage picture(QWidget& chart) {
    chart.resize(kChartWidth, kChartHeight);
    QImage image(QSize(kChartWidth, kChartHeight) * kChartScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kChartScale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart.render(&painter);
    return image;
}

}  // namespace

void writeClassReport(QTextDocument& document, const ClassTable& t, const std::vector<PolicyFrontier>* frontiers,
                      const QString& title, const QDate& date) {
    // Clearing first means a second call replaces the document's contents instead of adding to
    // them.
    document.clear();
    DocumentWriter w(document, false);
    w.title(QStringLiteral("Rapporto della classe"));
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // rows counts every file found and read() only those that were read, so the difference is the
    // number of files with an error; it is mentioned only when it is nonzero.
    const std::size_t notRead = t.rows.size() - t.read();
    w.text(QStringLiteral("%1. %2 lette%3. %4.")
               .arg(title, gamesText(t.read()),
                    notRead ? QStringLiteral(", %1 file non letti").arg(notRead) : QString(),
                    italian.toString(date, QStringLiteral("d MMMM yyyy"))));
    w.text(QStringLiteral(
        "Ogni partita è confrontata con la politica di pianificazione giocata sulla sua stessa domanda: la "
        "percentuale della politica è il profitto dello studente come percentuale di quello della politica."));

    for (std::size_t gi = 0; gi < t.groups.size(); ++gi) {
        const ClassGroup& g = t.groups[gi];
        w.section(QStringLiteral("%1: %2").arg(groupTitle(g), gamesText(g.rows.size())), QString(), gi > 0);
        using S = ClassStatistics;
        // Five cells in the order of the headings below: mean, median, deviation, minimum,
        // maximum; euro picks the money format over one decimal.
        const auto stats = [](const S& s, bool euro) {
            return QStringList{statistic(s, s.mean, euro), statistic(s, s.median, euro),
                               statistic(s, s.deviation, euro), statistic(s, s.min, euro), statistic(s, s.max, euro)};
        };
        QStringList profit{QStringLiteral("Profitto (euro)")}, share{QStringLiteral("Percentuale della politica")};
        profit << stats(g.profit, true);
        share << stats(g.share, false);
        // The first column has no heading and holds the two row labels; the six widths are one for
        // that column and one for each statistic.
        w.table(QString(),
                {QStringLiteral("Media"), QStringLiteral("Mediana"), QStringLiteral("Deviazione standard"),
                 QStringLiteral("Minimo"), QStringLiteral("Massimo")},
                {profit, share}, true, {30, 14, 14, 14, 14, 14});
        std::size_t cutShort = 0;
        // Counts the group's games whose report is not complete; the count is used only by the
        // note below.
        for (std::size_t i : g.rows) cutShort += !t.rows[i].report->complete();
        // share.count falls short of the group's size when the policy made no profit on some
        // games' demand, so those games have no percentage; with 20 games and 2 such, the note
        // reads 18 of 20.
        if (g.share.count < g.rows.size())
            w.text(QStringLiteral("La percentuale della politica è di %1 partite su %2: per le altre la politica "
                                  "non ha fatto profitto.")
                       .arg(g.share.count)
                       .arg(g.rows.size()));
        if (cutShort)
            w.text(QStringLiteral("Con * fra i giorni: partite più corte della loro durata (%1).").arg(cutShort));

        QStringList heads;
        for (ClassColumn c : kPrinted) heads << qstr(info(c).label);
        std::vector<QStringList> rows;
        for (std::size_t i : g.rows) {
            QStringList cells;
            for (ClassColumn c : kPrinted) cells << ClassTableModel::text(t.rows[i], c);
            rows.push_back(cells);
        }
        // The label of the first printed column becomes the table's row heading and the other ten
        // become the column headings; the eleven widths match the eleven kPrinted columns.
        w.table(heads.constFirst(), heads.mid(1), rows, true, {7, 16, 6, 9, 9, 8, 8, 8, 11, 9, 9}, 2);

        // The charts are built again for every group and filled from the same table and group, so
        // each group's page shows only its own games.
        ShareHistogramChart histogram;
        histogram.setClass(t, g);
        TradeOffChart tradeOff;
        tradeOff.setClass(t, g, frontiers);
        ProfitCurvesChart curves;
        curves.setClass(t, g);
        // The charts on a page of their own.
        w.pictures({picture(histogram), picture(tradeOff)}, kChartOnPaper, true);
        w.pictures({picture(curves)}, kChartOnPaper);
        // frontiers is null while the search is still running; when it is present but the games
        // had different demand, the frontier drawn is that of the top-ranked game, and the note
        // also names the policy line unless the curves show one policy.
        if (!frontiers)
            w.text(
                QStringLiteral("La frontiera della politica si stava ancora cercando quando il rapporto è "
                               "stato esportato."));
        else if (tradeOff.severalDemands())
            w.text(QStringLiteral("Non tutte le partite hanno avuto la stessa domanda negli stessi giorni: la "
                                  "frontiera è quella della domanda della prima in classifica%1.")
                       .arg(curves.onePolicy() ? QString() : QStringLiteral(", e così la linea della politica")));

        std::vector<QStringList> found;
        // Only the cells go into the report; the meaning and the students are used by the window's
        // tooltips.
        for (ClassFindingLine& l : classFindingLines(t, g)) found.push_back(std::move(l.cells));
        if (!found.empty()) {
            w.section(QStringLiteral("Analisi più frequenti"));
            w.table(
                QStringLiteral("Analisi"),
                {QStringLiteral("Partite"), QStringLiteral("Volte in tutto"), QStringLiteral("Costo stimato (euro)")},
                found, true, {52, 16, 16, 16});
        }
    }

    if (notRead) {
        w.section(QStringLiteral("File non letti"), QString(), !t.groups.empty());
        std::vector<QStringList> rows;
        for (const ClassRow& r : t.rows)
            if (!r.ok()) rows.push_back({qstr(r.file), qstr(r.error)});
        w.table(QStringLiteral("File"), {QStringLiteral("Errore")}, rows, true, {35, 65}, 2);
    }
}

// The inner block destroys the writer and the document before bytes is returned, so whatever the
// writer flushes as it ends is already in the buffer.
QByteArray classReportPdf(const ClassTable& table, const std::vector<PolicyFrontier>* frontiers, const QString& title,
                          const QDate& date) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Rapporto della classe"));
        pdf.setCreator(QStringLiteral("Fornaval"));
        QTextDocument document;
        QFont font = document.defaultFont();
        // An 8-point default font applies to every text the writer adds to the document.
        font.setPointSizeF(8.0);
        document.setDefaultFont(font);
        writeClassReport(document, table, frontiers, title, date);
        document.print(&pdf);
    }
    return bytes;
}

}  // namespace fornaval::ui

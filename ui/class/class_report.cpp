#include "ui/class/class_report.hpp"

#include <cmath>

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include "core/error.hpp"
#include "ui/class/class_charts.hpp"
#include "ui/class/class_model.hpp"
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
constexpr qreal kChartScale = 2.5;

QString groupTitle(const ClassGroup& g) {
    if (g.code.empty()) return QStringLiteral("Partite senza scenario");
    return QStringLiteral("Scenario %1 (codice %2)")
        .arg(g.title.empty() ? QStringLiteral("senza titolo") : qstr(g.title), qstr(g.code));
}

QString statistic(const ClassStatistics& s, double ClassStatistics::*field, bool euro) {
    if (s.count == 0) return QStringLiteral("\u2014");
    const double x = s.*field;
    return euro ? euroText(Money::fromCount(static_cast<std::int64_t>(std::llround(x * kMoneyOneAsNumber))))
                : decimalText(x, 1);
}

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

class Writer {
public:
    explicit Writer(QTextDocument& d) : doc_(d), c_(&d) {
        const QFont base = d.defaultFont();
        plain_.setFont(base);
        bold_ = plain_;
        bold_.setFontWeight(QFont::Bold);
        title_ = bold_;
        title_.setFontPointSize(base.pointSizeF() * 1.8);
        section_ = bold_;
        section_.setFontPointSize(base.pointSizeF() * 1.3);
        section_.setForeground(QColor(0x1F, 0x3A, 0x5F));
    }

    void title(const QString& text) {
        QTextBlockFormat b;
        b.setBottomMargin(6);
        c_.setBlockFormat(b);
        c_.insertText(text, title_);
    }

    void section(const QString& text, bool newPage) {
        QTextBlockFormat b;
        b.setTopMargin(12);
        b.setBottomMargin(4);
        b.setPageBreakPolicy(newPage ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        c_.insertBlock(b, section_);
        c_.insertText(text, section_);
    }

    void paragraph(const QString& text) {
        if (text.isEmpty()) return;
        QTextBlockFormat b;
        b.setTopMargin(4);
        c_.insertBlock(b, plain_);
        c_.insertText(text, plain_);
    }

    // A table with a heading row; columns from rightFrom on hold figures.
    void table(const QStringList& heads, const std::vector<QStringList>& rows, int rightFrom,
               const std::vector<double>& widths = {}) {
        QTextTableFormat f;
        f.setBorder(0.5);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorderBrush(QColor(0x99, 0x99, 0x99));
        f.setBorderCollapse(true);
        f.setCellPadding(2);
        f.setCellSpacing(0);
        f.setHeaderRowCount(1);
        f.setWidth(QTextLength(QTextLength::PercentageLength, 99.5));
        f.setTopMargin(4);
        if (!widths.empty()) {
            QList<QTextLength> w;
            for (double x : widths) w << QTextLength(QTextLength::PercentageLength, x);
            f.setColumnWidthConstraints(w);
        }
        c_.movePosition(QTextCursor::End);
        QTextTable* t = c_.insertTable(static_cast<int>(rows.size()) + 1, static_cast<int>(heads.size()), f);
        const QColor head(0xE4, 0xE9, 0xF0), stripe(0xF6, 0xF7, 0xF9);
        const auto put = [&](int r, int col, const QString& text, bool strong, const QColor& fill) {
            QTextTableCell cell = t->cellAt(r, col);
            if (fill.isValid()) {
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                cf.setBackground(fill);
                cell.setFormat(cf);
            }
            QTextCursor in = cell.firstCursorPosition();
            QTextBlockFormat b;
            b.setAlignment(col >= rightFrom ? Qt::AlignRight : Qt::AlignLeft);
            in.setBlockFormat(b);
            in.insertText(text, strong ? bold_ : plain_);
        };
        for (int col = 0; col < heads.size(); ++col) put(0, col, heads[col], true, head);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int col = 0; col < heads.size() && col < rows[r].size(); ++col)
                put(static_cast<int>(r) + 1, col, rows[r][col], false, r % 2 ? stripe : QColor());
        c_.movePosition(QTextCursor::End);
    }

    // Images side by side, each kChartOnPaper wide.
    void pictures(const std::vector<QImage>& images, bool newPage = false) {
        QTextBlockFormat b;
        b.setTopMargin(6);
        b.setPageBreakPolicy(newPage ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        c_.insertBlock(b, plain_);
        for (const QImage& image : images) {
            const QString name = QStringLiteral("classe://%1").arg(++images_);
            doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
            QTextImageFormat f;
            f.setName(name);
            const double logical = image.width() / image.devicePixelRatio();
            f.setWidth(kChartOnPaper);
            f.setHeight(image.height() / image.devicePixelRatio() * kChartOnPaper / logical);
            c_.insertImage(f);
            c_.insertText(QStringLiteral("  "), plain_);
        }
    }

private:
    QTextDocument& doc_;
    QTextCursor c_;
    QTextCharFormat plain_, bold_, title_, section_;
    int images_ = 0;
};

}  // namespace

void writeClassReport(QTextDocument& document, const ClassTable& t, const std::vector<PolicyFrontier>* frontiers,
                      const QString& title, const QDate& date) {
    document.clear();
    Writer w(document);
    w.title(QStringLiteral("Rapporto della classe"));
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const std::size_t notRead = t.rows.size() - t.read();
    w.paragraph(QStringLiteral("%1. %2 lette%3. %4.")
                    .arg(title,
                         t.read() == 1 ? QStringLiteral("1 partita") : QStringLiteral("%1 partite").arg(t.read()),
                         notRead ? QStringLiteral(", %1 file non letti").arg(notRead) : QString(),
                         italian.toString(date, QStringLiteral("d MMMM yyyy"))));
    w.paragraph(QStringLiteral(
        "Ogni partita è confrontata con la politica di pianificazione giocata sulla sua stessa domanda: la "
        "percentuale della politica è il profitto dello studente come percentuale di quello della politica."));

    for (std::size_t gi = 0; gi < t.groups.size(); ++gi) {
        const ClassGroup& g = t.groups[gi];
        w.section(QStringLiteral("%1: %2").arg(groupTitle(g), g.rows.size() == 1
                                                                  ? QStringLiteral("1 partita")
                                                                  : QStringLiteral("%1 partite").arg(g.rows.size())),
                  gi > 0);
        using S = ClassStatistics;
        const auto stats = [](const S& s, bool euro) {
            return QStringList{statistic(s, &S::mean, euro), statistic(s, &S::median, euro),
                               s.deviation && s.count ? (euro ? euroText(Money::fromCount(static_cast<std::int64_t>(
                                                                    std::llround(*s.deviation * kMoneyOneAsNumber))))
                                                              : decimalText(*s.deviation, 1))
                                                      : QStringLiteral("\u2014"),
                               statistic(s, &S::min, euro), statistic(s, &S::max, euro)};
        };
        QStringList profit{QStringLiteral("Profitto (euro)")}, share{QStringLiteral("Percentuale della politica")};
        profit << stats(g.profit, true);
        share << stats(g.share, false);
        w.table({QString(), QStringLiteral("Media"), QStringLiteral("Mediana"), QStringLiteral("Deviazione standard"),
                 QStringLiteral("Minimo"), QStringLiteral("Massimo")},
                {profit, share}, 1, {30, 14, 14, 14, 14, 14});
        std::size_t cutShort = 0;
        for (std::size_t i : g.rows) cutShort += !t.rows[i].report->complete();
        if (g.share.count < g.rows.size())
            w.paragraph(QStringLiteral("La percentuale della politica è di %1 partite su %2: per le altre la politica "
                                       "non ha fatto profitto.")
                            .arg(g.share.count)
                            .arg(g.rows.size()));
        if (cutShort)
            w.paragraph(QStringLiteral("Con * fra i giorni: partite più corte della loro durata (%1).").arg(cutShort));

        QStringList heads;
        for (ClassColumn c : kPrinted) heads << qstr(info(c).label);
        std::vector<QStringList> rows;
        for (std::size_t i : g.rows) {
            QStringList cells;
            for (ClassColumn c : kPrinted) cells << ClassTableModel::text(t.rows[i], c);
            rows.push_back(cells);
        }
        w.table(heads, rows, 2, {7, 16, 6, 9, 9, 8, 8, 8, 11, 9, 9});

        ShareHistogramChart histogram;
        histogram.setClass(t, g);
        TradeOffChart tradeOff;
        tradeOff.setClass(t, g, frontiers);
        ProfitCurvesChart curves;
        curves.setClass(t, g);
        // The charts on a page of their own.
        w.pictures({picture(histogram), picture(tradeOff)}, true);
        w.pictures({picture(curves)});
        if (!frontiers)
            w.paragraph(
                QStringLiteral("La frontiera della politica si stava ancora cercando quando il rapporto è "
                               "stato esportato."));
        else if (tradeOff.severalDemands())
            w.paragraph(QStringLiteral("Non tutte le partite hanno avuto la stessa domanda negli stessi giorni: la "
                                       "frontiera è quella della domanda della prima in classifica%1.")
                            .arg(curves.onePolicy() ? QString() : QStringLiteral(", e così la linea della politica")));

        std::vector<QStringList> found;
        try {
            for (const ClassFinding& f : classFindings(t, g)) {
                QString what = qstr(info(f.kind).label);
                if (f.cause != LostSaleCause::none) what += QStringLiteral(": ") + qstr(info(f.cause).label);
                found.push_back({what, QStringLiteral("%1 su %2").arg(f.rows.size()).arg(g.rows.size()),
                                 piecesText(static_cast<std::int64_t>(f.times)), euroText(f.euro)});
            }
        } catch (const Error& e) {
            found = {{QStringLiteral("Le analisi non si possono sommare: ") + qstr(e.message()), {}, {}, {}}};
        }
        if (!found.empty()) {
            w.section(QStringLiteral("Analisi più frequenti"), false);
            w.table({QStringLiteral("Analisi"), QStringLiteral("Partite"), QStringLiteral("Volte in tutto"),
                     QStringLiteral("Costo stimato (euro)")},
                    found, 1, {52, 16, 16, 16});
        }
    }

    if (notRead) {
        w.section(QStringLiteral("File non letti"), !t.groups.empty());
        std::vector<QStringList> rows;
        for (const ClassRow& r : t.rows)
            if (!r.ok()) rows.push_back({qstr(r.file), qstr(r.error)});
        w.table({QStringLiteral("File"), QStringLiteral("Errore")}, rows, 2, {35, 65});
    }
}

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
        font.setPointSizeF(8.0);
        document.setDefaultFont(font);
        writeClassReport(document, table, frontiers, title, date);
        document.print(&pdf);
    }
    return bytes;
}

}  // namespace fornaval::ui

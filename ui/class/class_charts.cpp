/*
 * Draws three views of a class's games, each rebuilt by setClass from a ClassTable and the rows a
 * ClassGroup lists. The first is a stacked histogram of each game's profit as a share of the
 * policy's. The second is a scatter of fill rate against holding cost, with the policy's settings,
 * its frontier and best point for one demand. The third shows profit curves by day. The charts
 * keep pointers to the table and group, so these must outlive the charts or be replaced by another
 * setClass or clear. The two charts with a selected row keep it across setClass only while it is
 * still in the group. Hovering shows tooltips built from the rows' students and figures, and
 * clicking a student point reports its row.
 */
#include "ui/class/class_charts.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCursor>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include "ui/class/class_model.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/common/look.hpp"
#include "ui/common/shortened_text.hpp"
#include "ui/history/day_chart.hpp"

namespace fornaval::ui {

namespace {

// The students a tooltip names: a handful, then how many more.
constexpr int kNamesShown = 8;
// How far from a line the mouse may be, in pixels, for the line to count as under it.
constexpr double kNearLine = 6.0;

// Round ticks over [low, high], the range widened to them.
void fitAxis(QValueAxis* axis, double low, double high, int ticks, double least, bool whole = false) {
    // Makes the range at least `least` wide. For example, low 0, high 0.4 and least 1 become 0 to
    // 1, so that a flat set of values still gets ticks.
    if (high - low < least) high = low + least;
    const double step = niceStep(high - low, ticks, least, whole);
    setTickStep(axis, step);
    // Widens both ends out to whole steps. With a step of 5, the range 3 to 22 becomes 0 to 25.
    axis->setRange(std::floor(low / step) * step, std::ceil(high / step) * step);
}

// The series must be added to the chart before attachAxis can tie it to the chart's axes.
void attach(QChart* chart, QAbstractSeries* s, QValueAxis* x, QValueAxis* y) {
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
}

// Used where many series share one meaning, so the legend names it only once.
void hideFromLegend(QChart* chart, QAbstractSeries* s) {
    for (QLegendMarker* m : chart->legend()->markers(s)) m->setVisible(false);
}

// Names at most kNamesShown students in row order, then counts the rest. Eleven rows give eight
// names followed by " e altri 3".
QString names(const ClassTable& t, const std::vector<std::size_t>& rows) {
    QStringList out;
    for (std::size_t i = 0; i < rows.size() && i < kNamesShown; ++i) out << qstr(t.rows[rows[i]].student());
    QString text = out.join(QStringLiteral(", "));
    if (rows.size() > kNamesShown) text += QStringLiteral(" e altri %1").arg(rows.size() - kNamesShown);
    return text;
}

// A fraction of 0.953 becomes 95.3 with one decimal and a percent sign.
QString percentText(double fraction) { return decimalText(100.0 * fraction, 1) + QStringLiteral("%"); }

QString euro(Money m) { return euroText(m) + QStringLiteral(" €"); }

// Points of equal place drawn once, each with the rows it stands for.
class Places {
public:
    // Points are merged only when their coordinates are exactly equal as doubles. The first row at
    // a place appends the point and an empty list, and every row is then added to that place's
    // list, so list i belongs to point i.
    void add(double x, double y, std::size_t row) {
        const auto [at, added] = index_.emplace(std::make_pair(x, y), points_.size());
        if (added) {
            points_.append(QPointF(x, y));
            rows_.emplace_back();
        }
        rows_[at->second].push_back(row);
    }
    const QList<QPointF>& points() const { return points_; }
    // Non-const, so that redraw can move the lists out once the points have been handed to a
    // series.
    std::vector<std::vector<std::size_t>>& rows() { return rows_; }

private:
    // Maps a place to its index in points_ and rows_.
    std::map<std::pair<double, double>, std::size_t> index_;
    QList<QPointF> points_;
    std::vector<std::vector<std::size_t>> rows_;
};

double fillPercent(double fillRate) { return 100.0 * fillRate; }

// Null when there is no list, the row has no demand, or the demand is past the end of the list.
const PolicyFrontier* frontierOf(const std::vector<PolicyFrontier>* all, std::optional<std::size_t> demand) {
    if (!all || !demand || *demand >= all->size()) return nullptr;
    return &(*all)[*demand];
}

// The policy's own figures, where it played every day the player did.
const Indicators* policyOf(const ClassRow& r) {
    // Null when the row has no report, the comparison failed, or the policy played no days.
    // Callers skip such rows.
    if (!r.report || !r.report->comparison.failure.empty() || r.report->comparison.policyDays.empty()) return nullptr;
    return &r.report->comparison.policy;
}

}  // namespace

// ---------------------------------------------------------------------------------------

ShareHistogramChart::ShareHistogramChart(QWidget* parent) : QChartView(new QChart, parent) {
    // A rectangle marker makes the legend look like the bars.
    setUpChart(chart(), QStringLiteral("Profitto in percentuale di quello della politica"));
    chart()->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
    setRenderHint(QPainter::Antialiasing);
}

// One label per bin, from its start to its end, truncated to whole numbers and joined by an en
// dash. For example, from 80 and width 10, bin 2 reads 100–110.
QStringList ShareHistogramChart::labels() const {
    QStringList out;
    for (std::size_t b = 0; b < histogram_.bins.size(); ++b) {
        const double start = histogram_.from + histogram_.width * static_cast<double>(b);
        out << piecesText(static_cast<std::int64_t>(start)) + QChar(0x2013) +
                   piecesText(static_cast<std::int64_t>(start + histogram_.width));
    }
    return out;
}

// Empty for an index outside the bins or before any class is set. Otherwise the bin's range, its
// number of games and the names in it.
QString ShareHistogramChart::binText(int bin) const {
    if (!table_ || bin < 0 || bin >= static_cast<int>(histogram_.bins.size())) return {};
    const std::vector<std::size_t>& rows = histogram_.bins[static_cast<std::size_t>(bin)];
    QString text = QStringLiteral("Dal %1% della politica: %2").arg(labels().at(bin), gamesText(rows.size()));
    if (!rows.empty()) text += QStringLiteral("\n") + names(*table_, rows);
    return text;
}

// removeAllSeries also removes the bar sets with their series, so the set pointers are only reset.
// The axes are removed and then deleted here.
void ShareHistogramChart::clear() {
    QToolTip::hideText();
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    table_ = nullptr;
    histogram_ = ClassHistogram{};
    below_ = above_ = nullptr;
}

// Rebuilt from scratch on each call: the old series and axes go first.
void ShareHistogramChart::setClass(const ClassTable& table, const ClassGroup& group) {
    clear();
    table_ = &table;
    histogram_ = classHistogram(table, group);
    QChart* c = chart();
    below_ = new QBarSet(QStringLiteral("sotto la politica"));
    below_->setColor(palette::vermilion);
    below_->setBorderColor(palette::vermilion);
    above_ = new QBarSet(QStringLiteral("pari alla politica o sopra"));
    above_->setColor(palette::bluishGreen);
    above_->setBorderColor(palette::bluishGreen);
    std::size_t most = 0;
    for (const std::vector<std::size_t>& bin : histogram_.bins) {
        std::size_t under = 0;
        // Counts the bin's rows below 100 percent of the policy's profit. The rest of the bin goes
        // into the upper set, so the two stacked bars add up to the bin's size.
        for (std::size_t row : bin) under += *table.rows[row].share() < 100.0;
        below_->append(static_cast<qreal>(under));
        above_->append(static_cast<qreal>(bin.size() - under));
        most = std::max(most, bin.size());
    }
    auto* series = new QStackedBarSeries;
    series->append(below_);
    series->append(above_);
    series->setBarWidth(0.92);
    c->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels());
    // With no bins, the axis title says that no game has a share, instead of leaving an empty axis
    // unexplained.
    x->setTitleText(histogram_.bins.empty() ? QStringLiteral("nessuna partita ha una percentuale della politica")
                                            : QStringLiteral("percentuale del profitto della politica"));
    c->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis* y = valueAxis(c, QStringLiteral("partite"), Qt::AlignLeft);
    series->attachAxis(y);
    // The count axis starts at 0 with whole ticks and runs 8 percent above the tallest bin, at
    // least 1. A tallest bin of 12 asks for 12.96, which fitAxis then rounds up to a whole step.
    fitAxis(y, 0.0, static_cast<double>(std::max<std::size_t>(most, 1)) * 1.08, 5, 1.0, true);
    // Both sets report the same bin index. Leaving a bar passes an empty text to showChartTip.
    for (QBarSet* set : {below_, above_})
        connect(set, &QBarSet::hovered, this,
                [this](bool on, int bin) { showChartTip(viewport(), QCursor::pos(), on ? binText(bin) : QString()); });
}

// ---------------------------------------------------------------------------------------

TradeOffChart::TradeOffChart(QWidget* parent) : QChartView(new QChart, parent) {
    // The series are created once here and only refilled afterwards. Each setClass therefore keeps
    // the legend order and the axes.
    QChart* c = chart();
    setUpChart(c, QStringLiteral("Tasso di servizio e costo di mantenimento"));
    setRenderHint(QPainter::Antialiasing);
    x_ = valueAxis(c, QStringLiteral("costo di mantenimento (euro)"), Qt::AlignBottom);
    y_ = valueAxis(c, QStringLiteral("tasso di servizio (%)"), Qt::AlignLeft);

    // Makes a scatter series and attaches it at once, so that creation order is drawing order.
    const auto scatter = [&](const QString& name, QScatterSeries::MarkerShape shape, qreal size, const QColor& fill,
                             const QColor& border) {
        auto* s = new QScatterSeries;
        s->setName(name);
        s->setMarkerShape(shape);
        s->setMarkerSize(size);
        s->setColor(fill);
        s->setBorderColor(border);
        attach(c, s, x_, y_);
        return s;
    };
    // From the back to the front: the settings tried, the frontier, the policy's and the
    // best settings' points, the students, the chosen one's ring.
    settings_ = scatter(QStringLiteral("impostazioni della politica"), QScatterSeries::MarkerShapeCircle, 4,
                        QColor(0xCC, 0xCC, 0xCC), QColor(0xCC, 0xCC, 0xCC));
    frontier_ = new QLineSeries;
    frontier_->setName(QStringLiteral("frontiera"));
    frontier_->setPen(linePen(QColor(0x33, 0x33, 0x33), 2.0, Qt::DashLine));
    attach(c, frontier_, x_, y_);
    policy_ = scatter(QStringLiteral("politica"), QScatterSeries::MarkerShapeRotatedRectangle, 15,
                      palette::reddishPurple, palette::black);
    best_ = scatter(QStringLiteral("impostazioni migliori"), QScatterSeries::MarkerShapeStar, 19, palette::orange,
                    palette::black);
    students_ = scatter(QStringLiteral("studenti"), QScatterSeries::MarkerShapeCircle, 10, palette::blue, Qt::white);
    // A ring with no fill, larger than a student's point, so that the chosen student's point shows
    // through it.
    chosen_ = new QScatterSeries;
    chosen_->setName(QStringLiteral("studente scelto"));
    chosen_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    chosen_->setMarkerSize(20);
    chosen_->setBrush(Qt::NoBrush);
    chosen_->setPen(QPen(palette::vermilion, 2.5));
    attach(c, chosen_, x_, y_);

    // The hover signal gives only the point, so its index is found by exact comparison in the
    // series. That index then selects the row list or frontier point for the tooltip.
    for (QScatterSeries* s : {settings_, policy_, best_, students_}) {
        connect(s, &QScatterSeries::hovered, this, [this, s](const QPointF& at, bool on) {
            if (!on) {
                QToolTip::hideText();
                return;
            }
            const QList<QPointF> points = s->points();
            for (int i = 0; i < points.size(); ++i)
                if (points[i] == at) return showChartTip(viewport(), QCursor::pos(), pointText(s, i));
        });
    }
    // Several students at one place share a point; a click reports the first of them.
    connect(students_, &QScatterSeries::clicked, this, [this](const QPointF& at) {
        const QList<QPointF> points = students_->points();
        for (int i = 0; i < points.size(); ++i)
            if (points[i] == at && studentClicked) return studentClicked(studentRows_[static_cast<std::size_t>(i)][0]);
    });
}

// A different table or a row no longer in the group drops the selection before redrawing.
void TradeOffChart::setClass(const ClassTable& table, const ClassGroup& group,
                             const std::vector<PolicyFrontier>* frontiers) {
    if (table_ != &table) selected_.reset();
    table_ = &table;
    group_ = &group;
    frontiers_ = frontiers;
    if (selected_ && std::find(group.rows.begin(), group.rows.end(), *selected_) == group.rows.end()) selected_.reset();
    redraw();
}

// Before any setClass there is nothing to draw, so the row is only stored.
void TradeOffChart::setSelected(std::optional<std::size_t> tableRow) {
    selected_ = tableRow;
    if (group_) redraw();
}

// Empties every series but keeps them, with their axes, for the next setClass.
void TradeOffChart::clear() {
    QToolTip::hideText();
    table_ = nullptr;
    group_ = nullptr;
    frontiers_ = nullptr;
    selected_.reset();
    demand_.reset();
    severalDemands_ = false;
    for (QScatterSeries* s : {settings_, policy_, best_, students_, chosen_}) s->clear();
    frontier_->clear();
    studentRows_.clear();
    policyRows_.clear();
    bestRows_.clear();
}

// The settings and chosen series have no rows, and get the empty list.
const std::vector<std::vector<std::size_t>>& TradeOffChart::rowsAt(QScatterSeries* series) const {
    if (series == students_) return studentRows_;
    if (series == policy_) return policyRows_;
    if (series == best_) return bestRows_;
    return noRows_;
}

QString TradeOffChart::pointText(QScatterSeries* series, int point) const {
    if (!table_ || point < 0) return {};
    const auto at = static_cast<std::size_t>(point);
    const auto figures = [](double fill, Money holding) {
        return QStringLiteral("servizio %1, mantenimento %2").arg(percentText(fill), euro(holding));
    };
    const auto settingsText = [](const PolicySettings& s) {
        return QStringLiteral("scorta di sicurezza %1, riduzione %2, moltiplicatore %3")
            .arg(qstr(s.safetyStock), qstr(s.reduction), qstr(s.multiplier));
    };
    // Settings points were laid out from the frontier of demand_, in the order of its points, so
    // the same index finds the point again.
    if (series == settings_) {
        const PolicyFrontier* f = frontierOf(frontiers_, demand_);
        if (!f || at >= f->points.size()) return {};
        const FrontierPoint& p = f->points[at];
        return QStringLiteral("Politica con %1\n%2\nprofitto %3%4")
            .arg(settingsText(p.settings), figures(p.fillRate, p.holding), euro(p.profit),
                 p.efficient ? QStringLiteral("\nsulla frontiera") : QString());
    }
    const std::vector<std::vector<std::size_t>>& rows = rowsAt(series);
    if (at >= rows.size() || rows[at].empty()) return {};
    // The tooltip's figures come from the first row at the place.
    const ClassRow& first = table_->rows[rows[at].front()];
    if (series == students_) {
        const NodeIndicators& total = first.report->indicators().total;
        return names(*table_, rows[at]) + QStringLiteral("\n") + figures(total.fillRate, total.holding) +
               QStringLiteral("\nprofitto %1").arg(euro(total.profit));
    }
    // A place enters policy_ only through a row with policy figures, so policyOf of its first row
    // is not null.
    if (series == policy_) {
        const NodeIndicators& total = policyOf(first)->total;
        return QStringLiteral("La politica sulla domanda di %1\n%2\nprofitto %3")
            .arg(names(*table_, rows[at]), figures(total.fillRate, total.holding), euro(total.profit));
    }
    // The best point shown for a place is the one of its first row's demand.
    const PolicyFrontier* f = frontierOf(frontiers_, first.demand);
    if (!f || !f->best) return {};
    const FrontierPoint& p = f->points[*f->best];
    return QStringLiteral("Le impostazioni migliori sulla domanda di %1\n%2\n%3\nprofitto %4")
        .arg(names(*table_, rows[at]), settingsText(p.settings), figures(p.fillRate, p.holding), euro(p.profit));
}

// Lays out every group row as three merged point sets, picks the demand whose frontier is drawn,
// and then fits both axes around all points.
void TradeOffChart::redraw() {
    const ClassTable& t = *table_;
    Places students, policies, bests;
    std::set<std::size_t> demands;
    for (std::size_t i : group_->rows) {
        const ClassRow& r = t.rows[i];
        const NodeIndicators& total = r.report->indicators().total;
        students.add(euros(total.holding), fillPercent(total.fillRate), i);
        if (const Indicators* p = policyOf(r)) policies.add(euros(p->total.holding), fillPercent(p->total.fillRate), i);
        if (r.demand) demands.insert(*r.demand);
        if (const PolicyFrontier* f = frontierOf(frontiers_, r.demand); f && f->best) {
            const FrontierPoint& b = f->points[*f->best];
            bests.add(euros(b.holding), fillPercent(b.fillRate), i);
        }
    }
    // Only recorded here, for whatever reads whether the group mixes demands.
    severalDemands_ = demands.size() > 1;
    demand_.reset();
    // The frontier follows the selected row's demand. Without one, it follows the first group
    // row's demand; otherwise there is no frontier.
    if (selected_) demand_ = t.rows[*selected_].demand;
    if (!demand_ && !group_->rows.empty()) demand_ = t.rows[group_->rows.front()].demand;

    QList<QPointF> tried, line;
    if (const PolicyFrontier* f = frontierOf(frontiers_, demand_)) {
        for (const FrontierPoint& p : f->points) tried.append(QPointF(euros(p.holding), fillPercent(p.fillRate)));
        // line() gives indices into the frontier's points, the same order as `tried`, so the line
        // reuses their coordinates.
        for (std::size_t i : f->line()) line.append(tried[static_cast<qsizetype>(i)]);
    }
    settings_->replace(tried);
    frontier_->replace(line);
    students_->replace(students.points());
    studentRows_ = std::move(students.rows());
    policy_->replace(policies.points());
    policyRows_ = std::move(policies.rows());
    best_->replace(bests.points());
    bestRows_ = std::move(bests.rows());
    QList<QPointF> chosen;
    if (selected_) {
        const NodeIndicators& total = t.rows[*selected_].report->indicators().total;
        chosen.append(QPointF(euros(total.holding), fillPercent(total.fillRate)));
    }
    chosen_->replace(chosen);
    // Each legend entry shows only while its series has points.
    for (QLegendMarker* m : chart()->legend()->markers(chosen_)) m->setVisible(!chosen.isEmpty());
    for (QLegendMarker* m : chart()->legend()->markers(settings_)) m->setVisible(!tried.isEmpty());
    for (QLegendMarker* m : chart()->legend()->markers(frontier_)) m->setVisible(!line.isEmpty());
    for (QLegendMarker* m : chart()->legend()->markers(best_)) m->setVisible(!bests.points().isEmpty());

    // The bounds start at 0 euro and 100 percent, so both are always inside the axes. highY is not
    // updated and stays at 100.
    double lowX = 0, highX = 0, lowY = 100, highY = 100;
    for (QScatterSeries* s : {settings_, policy_, best_, students_})
        for (const QPointF& p : s->points()) {
            lowX = std::min(lowX, p.x());
            highX = std::max(highX, p.x());
            lowY = std::min(lowY, p.y());
        }
    // Holding cost gets 4 percent of room to the right of its highest point.
    fitAxis(x_, lowX, highX * 1.04, 6, 1.0);
    // The fill rate's axis ends at 100%, a little above so that points there are whole.
    const double step = niceStep(highY - lowY, 5, 1.0);
    setTickStep(y_, step);
    y_->setRange(std::max(0.0, std::floor((lowY - step / 4) / step) * step), highY + step / 4);
}

// ---------------------------------------------------------------------------------------

ProfitCurvesChart::ProfitCurvesChart(QWidget* parent) : QChartView(new QChart, parent) {
    // Mouse tracking makes moves without a pressed button reach mouseMoveEvent for the hover
    // highlight.
    setUpChart(chart(), QStringLiteral("Profitto dal primo giorno"));
    setRenderHint(QPainter::Antialiasing);
    viewport()->setMouseTracking(true);
    x_ = valueAxis(chart(), QStringLiteral("giorno"), Qt::AlignBottom);
    y_ = valueAxis(chart(), QStringLiteral("euro"), Qt::AlignLeft);
}

// removeAllSeries takes every line, so the pointers to them are reset too.
void ProfitCurvesChart::clear() {
    QToolTip::hideText();
    chart()->removeAllSeries();
    lines_.clear();
    policyLine_ = chosen_ = highlight_ = nullptr;
    table_ = nullptr;
    group_ = nullptr;
    highlighted_.reset();
    selected_.reset();
    longest_.reset();
}

// The kept selection is worked out before clear, which resets it.
void ProfitCurvesChart::setClass(const ClassTable& table, const ClassGroup& group) {
    const std::optional<std::size_t> selected =
        selected_ && std::find(group.rows.begin(), group.rows.end(), *selected_) != group.rows.end() && table_ == &table
            ? selected_
            : std::nullopt;
    clear();
    selected_ = selected;
    table_ = &table;
    group_ = &group;
    QChart* c = chart();
    double low = 0, high = 0;
    // At least ten days on the axis, even for games shorter than that.
    int lastDay = 10;
    // Converts a profit line to points while widening the y range and the last day. The range
    // starts at 0, so zero is always on the axis.
    const auto pointsOf = [&](const std::vector<ProfitPoint>& profits) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(profits.size()));
        for (const ProfitPoint& p : profits) {
            const double e = euros(p.profit);
            points.append(QPointF(p.day, e));
            low = std::min(low, e);
            high = std::max(high, e);
            lastDay = std::max(lastDay, static_cast<int>(p.day));
        }
        return points;
    };
    const QColor grey(0x80, 0x80, 0x80, 150);
    for (std::size_t i : group.rows) {
        auto* s = new QLineSeries;
        s->setName(QStringLiteral("studenti"));
        s->setPen(linePen(grey, 1.1));
        s->replace(pointsOf(table.rows[i].profits));
        attach(c, s, x_, y_);
        // Only the first student's line stands in the legend for all of them.
        if (!lines_.empty()) hideFromLegend(c, s);
        lines_.emplace_back(i, s);
    }
    // A game stopped early on the same demand has the first days of the policy's line of a
    // longer one: one line stands for all of them.
    const std::vector<ProfitPoint>* longest = nullptr;
    for (std::size_t i : group.rows) {
        const std::vector<ProfitPoint>& p = table.rows[i].policyProfits;
        // Called only for its effect on the range, so the axes also cover every policy line.
        pointsOf(p);
        // Strictly longer replaces it, so among equally long lines the first row's is kept.
        if (!longest || p.size() > longest->size()) longest = &p;
    }
    onePolicy_ = true;
    longest_.reset();
    for (std::size_t i : group.rows) {
        const std::vector<ProfitPoint>& p = table.rows[i].policyProfits;
        // True while every row's policy line is a start of the longest one. In that case a single
        // policy line can stand for the whole group.
        onePolicy_ = onePolicy_ && std::equal(p.begin(), p.end(), longest->begin());
        if (&p == longest) longest_ = i;
    }
    policyLine_ = new QLineSeries;
    policyLine_->setPen(linePen(palette::reddishPurple, 2.6, Qt::DashLine));
    attach(c, policyLine_, x_, y_);
    chosen_ = new QLineSeries;
    chosen_->setName(QStringLiteral("studente scelto"));
    chosen_->setPen(linePen(palette::vermilion, 2.4));
    attach(c, chosen_, x_, y_);
    // Created last, so the hovered line is drawn above every other line.
    highlight_ = new QLineSeries;
    highlight_->setPen(linePen(palette::blue, 3.0));
    attach(c, highlight_, x_, y_);
    hideFromLegend(c, highlight_);
    setDayAxis(x_, lastDay);
    fitAxis(y_, low, high, 5, 1.0);
    // Fills the chosen line and the policy line for the selection kept above.
    setSelected(selected_);
}

// Draws one row's policy line. With a single policy for all games, it draws the longest. Otherwise
// it draws the selected row's line, or the first group row's, and names the student.
void ProfitCurvesChart::drawPolicy() {
    QList<QPointF> points;
    QString name = QStringLiteral("politica");
    if (selected_ || !group_->rows.empty()) {
        const std::size_t row = onePolicy_ && longest_ ? *longest_ : selected_ ? *selected_ : group_->rows.front();
        const ClassRow& of = table_->rows[row];
        for (const ProfitPoint& p : of.policyProfits) points.append(QPointF(p.day, euros(p.profit)));
        if (!onePolicy_) name = QStringLiteral("politica sulla domanda di %1").arg(legendText(qstr(of.student())));
    }
    policyLine_->replace(points);
    policyLine_->setName(name);
    for (QLegendMarker* m : chart()->legend()->markers(policyLine_)) m->setVisible(!points.isEmpty());
}

// Before any setClass only the row is stored. Afterwards both the chosen line and the policy line
// follow it, since the policy drawn can depend on the selection.
void ProfitCurvesChart::setSelected(std::optional<std::size_t> tableRow) {
    selected_ = tableRow;
    if (!group_) return;
    QList<QPointF> points;
    if (selected_)
        for (const ProfitPoint& p : table_->rows[*selected_].profits) points.append(QPointF(p.day, euros(p.profit)));
    chosen_->replace(points);
    chosen_->setName(selected_ ? legendText(qstr(table_->rows[*selected_].student()))
                               : QStringLiteral("studente scelto"));
    for (QLegendMarker* m : chart()->legend()->markers(chosen_)) m->setVisible(selected_.has_value());
    drawPolicy();
}

// Does nothing when the row is unchanged, so that each mouse move does not refill the series. It
// also does nothing before the series exists.
void ProfitCurvesChart::highlight(std::optional<std::size_t> tableRow) {
    if (tableRow == highlighted_ || !highlight_) return;
    highlighted_ = tableRow;
    QList<QPointF> points;
    if (tableRow && table_)
        for (const ProfitPoint& p : table_->rows[*tableRow].profits) points.append(QPointF(p.day, euros(p.profit)));
    highlight_->replace(points);
}

// Turns a day and euro value into viewport pixels, by way of the chart's scene. The highlight
// series supplies the axes.
QPointF ProfitCurvesChart::pointOf(double day, double euro) const {
    const QPointF inChart = chart()->mapToPosition(QPointF(day, euro), highlight_);
    return mapFromScene(chart()->mapToScene(inChart));
}

namespace {

// The profit on the day nearest to x of a line, if it has days.
std::optional<ProfitPoint> nearestDay(const std::vector<ProfitPoint>& profits, double x) {
    // Assumes the days are in ascending order. A tie goes to the earlier day: for days 3 and 5 and
    // x = 4, day 3 is picked.
    if (profits.empty()) return std::nullopt;
    const auto after = std::lower_bound(profits.begin(), profits.end(), x,
                                        [](const ProfitPoint& p, double day) { return p.day < day; });
    if (after == profits.begin()) return *after;
    if (after == profits.end()) return profits.back();
    const auto before = after - 1;
    return x - before->day <= after->day - x ? *before : *after;
}

}  // namespace

// Finds the student line vertically nearest the mouse within kNearLine pixels, at each line's day
// closest to the mouse. Outside the plot area, or with no lines, there is none. Lines with equal
// distance leave the later one found.
std::optional<std::size_t> ProfitCurvesChart::lineAt(const QPointF& point) const {
    if (!table_ || lines_.empty()) return std::nullopt;
    const QPointF inChart = chart()->mapFromScene(mapToScene(point.toPoint()));
    if (!chart()->plotArea().contains(inChart)) return std::nullopt;
    const double x = chart()->mapToValue(inChart, highlight_).x();
    std::optional<std::size_t> found;
    double nearest = kNearLine;
    for (const auto& [row, series] : lines_) {
        const std::optional<ProfitPoint> p = nearestDay(table_->rows[row].profits, x);
        if (!p) continue;
        const QPointF at = chart()->mapToPosition(QPointF(p->day, euros(p->profit)), highlight_);
        const double away = std::abs(at.y() - inChart.y());
        if (away <= nearest) {
            nearest = away;
            found = row;
        }
    }
    return found;
}

QString ProfitCurvesChart::lineText(std::size_t tableRow, double x) const {
    const ClassRow& r = table_->rows[tableRow];
    const std::optional<ProfitPoint> p = nearestDay(r.profits, x);
    if (!p) return {};
    // All at once: a name holding "%2" stays the name.
    QString text = QStringLiteral("%1\ngiorno %2: %3").arg(qstr(r.student()), QString::number(p->day), euro(p->profit));
    // The policy's profit is added only when its line has the same day.
    for (const ProfitPoint& q : r.policyProfits)
        if (q.day == p->day) text += QStringLiteral("\nla politica sulla stessa domanda: %1").arg(euro(q.profit));
    return text;
}

// The hovered line is highlighted, and the tooltip shows its profit on the day under the mouse.
// Over no line, an empty text is passed.
void ProfitCurvesChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    const std::optional<std::size_t> row = lineAt(event->position());
    highlight(row);
    if (!row) return showChartTip(viewport(), QCursor::pos(), QString());
    const QPointF inChart = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    showChartTip(viewport(), QCursor::pos(), lineText(*row, chart()->mapToValue(inChart, highlight_).x()));
}

// Leaving the view drops the highlight and hides any tooltip, since no further move event will
// arrive to do so.
void ProfitCurvesChart::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    highlight(std::nullopt);
    QToolTip::hideText();
}

}  // namespace fornaval::ui

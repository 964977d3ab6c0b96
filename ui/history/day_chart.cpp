#include "ui/history/day_chart.hpp"

#include <algorithm>
#include <cmath>

#include <QAreaSeries>
#include <QContextMenuEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>

#include "ui/common/figure_text.hpp"

namespace fornaval::ui {

namespace {

// Days on the axis beyond which bars touch: narrower ones would blur into stripes.
constexpr int kSpacedBars = 60;

// The signs of the findings: a warning triangle, edged with palette::signEdge.
const QColor kSignFill = palette::yellow;
const QColor kLaneFill{0xC9, 0xA9, 0x00};
constexpr qreal kSignSize = 12.0;
// How near to a sign, in pixels, a click or the mouse takes it.
constexpr double kSignReach = 8.0;

}  // namespace

DayChart::DayChart(const QString& title, Unit unit, std::vector<Series> series, QWidget* parent)
    // Given its chart from the start: a view made without one makes a chart of its own,
    // and one replaced later is only deleted by an event loop that may never come.
    : QChartView(new QChart, parent), unit_(unit), specs_(std::move(series)) {
    QChart* chart = this->chart();
    setUpChart(chart, title);
    setRenderHint(QPainter::Antialiasing);
    viewport()->setMouseTracking(true);

    x_ = ui::valueAxis(chart, QStringLiteral("giorno"), Qt::AlignBottom);
    y_ = ui::valueAxis(chart, unit_ == Unit::euro ? QStringLiteral("euro") : QStringLiteral("pezzi"), Qt::AlignLeft);

    const auto attach = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(x_);
        s->attachAxis(y_);
    };
    data_.resize(specs_.size());
    hidden_.assign(specs_.size(), false);
    // Bars go first, under the lines.
    drawn_.assign(specs_.size(), nullptr);
    upper_.assign(specs_.size(), nullptr);
    lower_.assign(specs_.size(), nullptr);
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        const Series& s = specs_[i];
        if (s.kind != Kind::bar) continue;
        upper_[i] = new QLineSeries(chart);
        lower_[i] = new QLineSeries(chart);
        auto* area = new QAreaSeries(upper_[i], lower_[i]);
        area->setName(s.name);
        area->setBrush(s.colour);
        area->setPen(Qt::NoPen);
        attach(area);
        drawn_[i] = area;
    }
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        const Series& s = specs_[i];
        if (s.kind != Kind::line) continue;
        auto* line = new QLineSeries;
        line->setName(s.name);
        line->setPen(linePen(s.colour, s.width, s.style));
        attach(line);
        drawn_[i] = line;
    }
    // The ticks follow the plot's height.
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        if (static_cast<int>(area.height()) == plotHeight_) return;
        plotHeight_ = static_cast<int>(area.height());
        fitAxes();
        placeMarker();
        placeMarks();
    });
    marker_ = new QLineSeries;
    marker_->setName(QStringLiteral("giorno scelto"));
    marker_->setPen(linePen(QColor(0x44, 0x44, 0x44), 1.5, Qt::DashDotLine));
    attach(marker_);
    // The findings' lane: bars over their stretches, and the signs on top.
    laneTop_ = new QLineSeries(chart);
    laneBottom_ = new QLineSeries(chart);
    lane_ = new QAreaSeries(laneTop_, laneBottom_);
    lane_->setName(QStringLiteral("durata dei rilievi"));
    // No edge: the bars are joined along the lane's middle, where the area has no height.
    lane_->setBrush(kLaneFill);
    lane_->setPen(Qt::NoPen);
    attach(lane_);
    signs_ = new QScatterSeries;
    signs_->setName(QStringLiteral("rilievi"));
    signs_->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    signs_->setMarkerSize(kSignSize);
    signs_->setColor(kSignFill);
    signs_->setBorderColor(palette::signEdge);
    attach(signs_);

    // A click on a legend entry hides or shows its series; the entry stays, dimmed.
    for (QLegendMarker* m : chart->legend()->markers()) {
        // The signs explain themselves under the mouse; the legend has no room to spare.
        if (m->series() == marker_ || m->series() == lane_ || m->series() == signs_) {
            m->setVisible(false);
            continue;
        }

        const auto it = std::find(drawn_.begin(), drawn_.end(), m->series());
        if (it == drawn_.end()) continue;
        const auto i = static_cast<std::size_t>(it - drawn_.begin());
        if (specs_[i].kind == Kind::bar) m->setShape(QLegend::MarkerShapeRectangle);
        connect(m, &QLegendMarker::clicked, this, [this, m, i] {
            hidden_[i] = !hidden_[i];
            QColor label = m->labelBrush().color();
            label.setAlphaF(hidden_[i] ? 0.4 : 1.0);
            m->setLabelBrush(label);
            redraw();
        });
    }
    redraw();
}

double DayChart::scaled(std::int64_t raw) const {
    return unit_ == Unit::euro ? euros(Money::fromCount(raw)) : static_cast<double>(raw);
}

QString DayChart::figureText(std::int64_t raw) const {
    return unit_ == Unit::euro ? euroText(Money::fromCount(raw)) + QStringLiteral(" €") : piecesText(raw);
}

void DayChart::setDays(const std::vector<DayRecord>& days, const std::vector<DayRecord>* policy) {
    hasPolicy_ = policy && !policy->empty();
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        const std::vector<DayRecord>* from = specs_[i].source == Source::policy ? policy : &days;
        Data& d = data_[i];
        d.days.clear();
        d.raw.clear();
        if (!from) continue;
        d.days.reserve(from->size());
        d.raw.reserve(from->size());
        for (const DayRecord& r : *from) {
            d.days.push_back(r.day);
            d.raw.push_back(specs_[i].value(r));
        }
    }
    redraw();
}

void DayChart::setLastDay(int day) {
    if (day == lastDay_) return;
    lastDay_ = day;
    redraw();
}

void DayChart::setPolicyShown(bool shown) {
    if (shown == policyShown_) return;
    policyShown_ = shown;
    redraw();
}

void DayChart::showSeries(int i) {
    const auto k = static_cast<std::size_t>(i);
    const bool policy = specs_[k].source == Source::policy;
    const bool inLegend = !policy || (policyShown_ && hasPolicy_);
    drawn_[k]->setVisible(inLegend && !hidden_[k]);
    // A hidden policy leaves no entry; a series hidden by its entry keeps it, dimmed.
    for (QLegendMarker* m : chart()->legend()->markers(drawn_[k])) m->setVisible(inLegend);
}

void DayChart::redraw() {
    // Every day of the axis, so that bars do not blur into stripes and lines do not jump.
    int last = std::max(lastDay_, 10);
    for (const Data& d : data_)
        if (!d.days.empty()) last = std::max(last, d.days.back());
    const double half = last > kSpacedBars ? 0.5 : 0.38;

    // The bars stack in their order; a hidden one gives up its place.
    std::vector<std::int64_t> base;
    std::vector<int> baseDays;
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        showSeries(static_cast<int>(i));
        const Data& d = data_[i];
        if (specs_[i].kind == Kind::line) {
            QList<QPointF> points;
            if (drawn_[i]->isVisible()) {
                points.reserve(static_cast<qsizetype>(d.days.size()));
                for (std::size_t k = 0; k < d.days.size(); ++k) points.append(QPointF(d.days[k], scaled(d.raw[k])));
            }
            static_cast<QLineSeries*>(drawn_[i])->replace(points);
            continue;
        }
        if (baseDays != d.days) {
            baseDays = d.days;
            base.assign(d.days.size(), 0);
        }
        QList<QPointF> upper, lower;
        if (drawn_[i]->isVisible()) {
            upper.reserve(static_cast<qsizetype>(4 * d.days.size()));
            lower.reserve(static_cast<qsizetype>(4 * d.days.size()));
            for (std::size_t k = 0; k < d.days.size(); ++k) {
                const double day = d.days[k], from = scaled(base[k]), to = scaled(base[k] + d.raw[k]);
                upper << QPointF(day - half, from) << QPointF(day - half, to) << QPointF(day + half, to)
                      << QPointF(day + half, from);
                lower << QPointF(day - half, from) << QPointF(day - half, from) << QPointF(day + half, from)
                      << QPointF(day + half, from);
                base[k] += d.raw[k];
            }
        }
        upper_[i]->replace(upper);
        lower_[i]->replace(lower);
    }
    fitAxes();
    placeMarker();
    placeMarks();
}

void DayChart::fitAxes() {
    int lastDay = std::max(lastDay_, 10);
    double low = 0.0, high = 0.0;
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        if (!drawn_[i]->isVisible()) continue;
        const QList<QPointF> points =
            specs_[i].kind == Kind::line ? static_cast<QLineSeries*>(drawn_[i])->points() : upper_[i]->points();
        for (const QPointF& p : points) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
        if (!data_[i].days.empty()) lastDay = std::max(lastDay, data_[i].days.back());
    }
    setDayAxis(x_, lastDay);
    // Whole numbers on the axis even for a flat line of pieces; as many round ticks as the
    // plot's height holds apart.
    if (high - low < 4.0) high = low + 4.0;
    const int ticks = std::clamp(static_cast<int>(chart()->plotArea().height() / 30.0), 2, 6);
    const double step = niceStep(high - low, ticks);
    setTickStep(y_, step);
    double top = std::ceil(high / step) * step;
    // The findings' lane above the figures, so that no sign hides one.
    if (marksShown()) {
        laneY_ = top + 0.45 * step;
        laneHalf_ = 0.1 * step;
        top += 0.9 * step;
    }
    y_->setRange(std::floor(low / step) * step, top);
}

void DayChart::markDay(std::optional<int> day) {
    marked_ = day;
    placeMarker();
}

void DayChart::placeMarker() {
    if (!marked_) {
        marker_->clear();
        return;
    }
    const double d = *marked_;
    marker_->replace(QList<QPointF>{QPointF(d, y_->min()), QPointF(d, y_->max())});
}

void DayChart::setMarks(std::vector<Mark> marks) {
    const bool had = marksShown();
    marks_ = std::move(marks);
    // The lane comes and goes with the marks, and the axis with it.
    if (had != marksShown())
        redraw();
    else
        placeMarks();
}

bool DayChart::marksShown() const { return !marks_.empty(); }

void DayChart::placeMarks() {
    const bool shown = marksShown();
    QList<QPointF> signs, top, bottom;
    if (shown) {
        signs.reserve(static_cast<qsizetype>(marks_.size()));
        for (const Mark& m : marks_) {
            signs.append(QPointF(m.day, laneY_));
            if (m.lastDay <= m.day) continue;
            const double from = m.day - 0.45, to = m.lastDay + 0.45;
            const double up = laneY_ + laneHalf_, down = laneY_ - laneHalf_;
            top << QPointF(from, laneY_) << QPointF(from, up) << QPointF(to, up) << QPointF(to, laneY_);
            bottom << QPointF(from, laneY_) << QPointF(from, down) << QPointF(to, down) << QPointF(to, laneY_);
        }
    }
    signs_->setVisible(shown);
    lane_->setVisible(shown && !top.isEmpty());
    // A series shown again brings its legend entry back.
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(signs_), static_cast<QAbstractSeries*>(lane_)})
        for (QLegendMarker* m : chart()->legend()->markers(s)) m->setVisible(false);
    signs_->replace(signs);
    laneTop_->replace(top);
    laneBottom_->replace(bottom);
}

QPointF DayChart::markPoint(int i) const { return pointOf(marks_[static_cast<std::size_t>(i)].day, laneY_); }

std::optional<int> DayChart::markAt(const QPointF& point) const {
    if (!marksShown()) return std::nullopt;
    std::optional<int> best;
    double nearest = 0.0;
    const double laneTop = pointOf(0, laneY_ + laneHalf_).y() - 2, laneBottom = pointOf(0, laneY_ - laneHalf_).y() + 2;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const Mark& m = marks_[i];
        const QPointF sign = pointOf(m.day, laneY_);
        double away = std::hypot(point.x() - sign.x(), point.y() - sign.y());
        if (away > kSignReach) {
            // On the bar of a stretch: as near as its sign's reach.
            const double from = pointOf(m.day - 0.45, laneY_).x(), to = pointOf(m.lastDay + 0.45, laneY_).x();
            if (m.lastDay <= m.day || point.x() < from || point.x() > to || point.y() < laneTop ||
                point.y() > laneBottom)
                continue;
            away = kSignReach;
        }
        if (!best || away < nearest) {
            best = static_cast<int>(i);
            nearest = away;
        }
    }
    return best;
}

QString DayChart::marksAt(const QPointF& point) const {
    const std::optional<int> first = markAt(point);
    if (!first) return {};
    // Every sign as near as the first one: signs of one day stand on one another.
    const QPointF at = markPoint(*first);
    QStringList tips;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const QPointF sign = markPoint(static_cast<int>(i));
        if (static_cast<int>(i) == *first || std::hypot(sign.x() - at.x(), sign.y() - at.y()) < 1.0)
            tips << marks_[i].tip;
    }
    return tips.join(QStringLiteral("\n\n"));
}

QList<QPointF> DayChart::values(int i) const {
    const Data& d = data_[static_cast<std::size_t>(i)];
    QList<QPointF> out;
    out.reserve(static_cast<qsizetype>(d.days.size()));
    for (std::size_t k = 0; k < d.days.size(); ++k) out.append(QPointF(d.days[k], scaled(d.raw[k])));
    return out;
}

QString DayChart::valuesAt(double x) const {
    // The nearest day the player played (the earlier of two at the same distance).
    int day = 0;
    double distance = -1.0;
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        if (specs_[i].source != Source::player) continue;
        for (const int d : data_[i].days) {
            const double away = std::abs(d - x);
            if (distance < 0 || away < distance || (away == distance && d < day)) {
                day = d;
                distance = away;
            }
        }
        break;
    }
    if (distance < 0) return {};
    QString text = QStringLiteral("Giorno %1").arg(day);
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        if (!drawn_[i]->isVisible()) continue;
        const Data& d = data_[i];
        const auto at = std::lower_bound(d.days.begin(), d.days.end(), day);
        if (at == d.days.end() || *at != day) continue;
        const QString& name = specs_[i].longName.isEmpty() ? specs_[i].name : specs_[i].longName;
        text += QStringLiteral("\n%1: %2").arg(name, figureText(d.raw[static_cast<std::size_t>(at - d.days.begin())]));
    }
    return text;
}

std::optional<double> DayChart::dayAt(const QPointF& point) const {
    const QPointF inChart = chart()->mapFromScene(mapToScene(point.toPoint()));
    if (!chart()->plotArea().contains(inChart)) return std::nullopt;
    return chart()->mapToValue(inChart, marker_).x();
}

QPointF DayChart::pointOf(double day, double value) const {
    const QPointF inChart = chart()->mapToPosition(QPointF(day, value), marker_);
    return mapFromScene(chart()->mapToScene(inChart));
}

QImage DayChart::image() { return grab().toImage(); }

QString DayChart::title() const { return chart()->title(); }

void DayChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<int> mark = markAt(event->position())) {
            if (markClicked) markClicked(*mark);
        } else if (const std::optional<double> day = dayAt(event->position())) {
            if (clicked) clicked(*day);
        }
    }
    QChartView::mousePressEvent(event);
}

void DayChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    // A finding's sentences wrap; the day's values stand one to a line.
    QString text = marksAt(event->position());
    const bool sentences = !text.isEmpty();
    if (!sentences) {
        const std::optional<double> day = dayAt(event->position());
        text = day ? valuesAt(*day) : QString();
    }
    showChartTip(viewport(), event->globalPosition().toPoint(), text, sentences);
}

void DayChart::leaveEvent(QEvent* event) {
    QToolTip::hideText();
    QChartView::leaveEvent(event);
}

void DayChart::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("Salva il grafico come PNG\u2026"));
    if (menu.exec(event->globalPos()) == save && saveRequested) saveRequested();
}

}  // namespace fornaval::ui

/*
 * Keeps its own copy of the day records as a Qt table model whose visible columns are a filtered
 * subset of the full day-column table. shown_ holds indices into all_, and column() maps a view's
 * section through it, so every per-column method sees only the chosen point's columns plus the
 * day's own. data() formats each cell by its column's format and colours warnings and losses. For
 * a point's columns, the tooltip also shows the policy record found at the same row. reset()
 * rebuilds the rows inside a model reset; append() adds rows at the end with insertion signals, so
 * views keep the rows they already show.
 */
#include "ui/history/day_log_model.hpp"

#include <cmath>

#include <QBrush>
#include <QFont>

#include "ui/common/figure_text.hpp"
#include "ui/common/look.hpp"

namespace fornaval::ui {

namespace {

QColor warningColour() { return rgb(0xA33C00); }  // a dark vermilion, readable on white

}  // namespace

// setPoint runs once here so shown_ is filled before any view asks for columns; without it the
// table would start with no columns.
DayLogModel::DayLogModel(QObject* parent) : QAbstractTableModel(parent), all_(dayColumns()) { setPoint(point_); }

void DayLogModel::setPoint(DayColumnPoint point) {
    // A model reset rather than column signals: the number of columns and what each section means
    // both change at once.
    beginResetModel();
    point_ = point;
    shown_.clear();
    // shown_ keeps all_'s order, so the day's own columns and the point's columns keep the order
    // of the day-column table.
    for (std::size_t i = 0; i < all_.size(); ++i)
        if (all_[i].point == DayColumnPoint::day || all_[i].point == point) shown_.push_back(i);
    endResetModel();
}

int DayLogModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : static_cast<int>(days_.size());
}

int DayLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant DayLogModel::data(const QModelIndex& index, int role) const {
    // Rejects indices past the current rows or columns, such as one held by a view across a reset.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const DayColumn& c = column(index.column());
    const DayRecord& day = days_[static_cast<std::size_t>(index.row())];
    const std::int64_t v = c.value(day);
    const bool money = c.format == DayColumnFormat::money;
    // Formats a raw figure by the column's format: money through euroText, a flag as sì/no, a
    // count with a unit through piecesText and one without as a bare number.
    const auto shown = [&c](std::int64_t x) -> QString {
        switch (c.format) {
            case DayColumnFormat::money: return euroText(Money::fromCount(x));
            case DayColumnFormat::flag: return x != 0 ? QStringLiteral("sì") : QStringLiteral("no");
            case DayColumnFormat::count: return c.unit.empty() ? QString::number(x) : piecesText(x);
        }
        return {};
    };
    switch (role) {
        case Qt::DisplayRole:
            // A zero flag leaves the cell blank so that only the days it is set stand out; the
            // tooltip still says no.
            if (c.format == DayColumnFormat::flag && v == 0) return QString();
            return shown(v);
        case Qt::ToolTipRole: {
            // The same day of the policy's game, for a figure of the day's own.
            const DayRecord* theirs = policyDay(index.row());
            // No tooltip without a matching policy day, or for the day's own columns, whose
            // figures would only repeat.
            if (!theirs || c.point == DayColumnPoint::day) return {};
            // Header labels may span lines; their line breaks become spaces so that the tooltip's
            // first line reads as one sentence.
            return QStringLiteral("%1, giorno %2: %3\nLa politica sulla stessa domanda: %4")
                .arg(qstr(c.label).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                .arg(day.day)
                .arg(shown(v), shown(c.value(*theirs)));
        }
        // The unformatted figure, in the units the column's value function returns.
        case ValueRole: return QVariant::fromValue<qint64>(v);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((c.format == DayColumnFormat::flag ? Qt::AlignHCenter : Qt::AlignRight) |
                                       Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // Warning columns turn coloured on any non-zero value, money columns on a negative
            // one, for example a loss of -5.
            if ((c.warning && v != 0) || (money && v < 0)) return QBrush(warningColour());
            return {};
        case Qt::FontRole:
            if (c.warning && v != 0) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default: return {};
    }
}

QVariant DayLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the columns have headers; the vertical header gets nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const DayColumn& c = column(section);
    switch (role) {
        case Qt::DisplayRole: return qstr(c.label);
        case Qt::ToolTipRole: {
            // The tooltip is the column's meaning, then its unit when it has one, then its name in
            // the CSV day log on a line of its own.
            QString tip = qstr(c.meaning);
            if (!c.unit.empty()) tip += QStringLiteral(" In %1.").arg(qstr(c.unit));
            return tip + QStringLiteral("\nNel giornale CSV: %1").arg(qstr(c.name));
        }
        case NameRole: return qstr(c.name);
        default: return {};
    }
}

void DayLogModel::reset(std::span<const DayRecord> days) {
    beginResetModel();
    days_.assign(days.begin(), days.end());
    endResetModel();
}

void DayLogModel::append(std::span<const DayRecord> days) {
    // Nothing is inserted for an empty batch: beginInsertRows would be given a last row before its
    // first.
    if (days.empty()) return;
    const int first = rowCount();
    // The new rows follow the old: with 10 rows and 3 days appended, rows 10 to 12.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(days.size()) - 1);
    days_.insert(days_.end(), days.begin(), days.end());
    endInsertRows();
}

const DayRecord* DayLogModel::policyDay(int row) const {
    // Any row outside the table gives null, including the -1 that rowOfDay returns for a missing
    // day.
    if (row < 0 || static_cast<std::size_t>(row) >= days_.size()) return nullptr;
    const auto r = static_cast<std::size_t>(row);
    // The policy plays the player's days one for one, unless it stopped early.
    if (r < policy_.size() && policy_[r].day == days_[r].day) return &policy_[r];
    return nullptr;
}

int DayLogModel::rowNearest(double x) const {
    int best = -1;
    double distance = 0.0;
    for (std::size_t i = 0; i < days_.size(); ++i) {
        const double d = std::abs(static_cast<double>(days_[i].day) - x);
        // A strict comparison keeps the first row found at a given distance: with days 4 and 5 and
        // x = 4.5, the row of day 4.
        if (best < 0 || d < distance) {
            best = static_cast<int>(i);
            distance = d;
        }
    }
    return best;
}

int DayLogModel::rowOfDay(int day) const {
    // A linear search; -1 when no row has this day.
    for (std::size_t i = 0; i < days_.size(); ++i)
        if (days_[i].day == day) return static_cast<int>(i);
    return -1;
}

int DayLogModel::columnNamed(const QString& name) const {
    // Only the shown columns are searched, so the name of another point's column gives -1.
    for (int c = 0; c < columnCount(); ++c)
        if (qstr(column(c).name) == name) return c;
    return -1;
}

}  // namespace fornaval::ui

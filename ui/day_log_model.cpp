/*
 * Presents a private copy of day records as a flat table, one row a day. Each column holds a name,
 * a meaning for its tooltip, money and lost flags, and a function that reads one figure of a
 * record as an int64. The constructor builds the columns once in a fixed order: the day, five per
 * shop, four for the warehouse, then five running money totals. data evaluates a column's function
 * on every request and formats the result according to the role. reset and append change the rows
 * inside Qt's model notifications, and the lookup helpers turn a chart x value, a day or a column
 * name into an index.
 */
#include "ui/day_log_model.hpp"

#include <cmath>

#include <QBrush>
#include <QFont>

#include "ui/figure_text.hpp"
#include "ui/look.hpp"

namespace fornaval::ui {

namespace {

// For example, the shop with index 2 gives "_N2", and so "perso_N2"; any node that is not a shop
// gives "_M".
QString suffix(Node n) { return info(n).isShop ? QStringLiteral("_N%1").arg(idx(n)) : QStringLiteral("_M"); }

}  // namespace

DayLogModel::DayLogModel(QObject* parent) : QAbstractTableModel(parent) {
    // Turns a member pointer of the node's day into a getter that casts to int64, so every column
    // returns the same type whatever the field's type.
    const auto node = [](Node n, auto field) {
        return [n, field](const DayRecord& d) { return static_cast<std::int64_t>(d.node(n).*field); };
    };
    columns_.push_back({QStringLiteral("giorno"), QStringLiteral("Giorno della partita"), false, false,
                        [](const DayRecord& d) { return static_cast<std::int64_t>(d.day); }});
    // The header names built here are what columnNamed looks up, so changing a string changes
    // which name finds the column.
    for (Node n : kShops) {
        const QString x = suffix(n), shop = qstr(info(n).label).toLower();
        columns_.push_back({QStringLiteral("domanda") + x, QStringLiteral("Pezzi chiesti dai clienti del ") + shop,
                            false, false, node(n, &NodeDay::demand)});
        columns_.push_back({QStringLiteral("venduto") + x, QStringLiteral("Pezzi venduti dal ") + shop, false, false,
                            node(n, &NodeDay::sold)});
        columns_.push_back({QStringLiteral("perso") + x, QStringLiteral("Vendite perse dal ") + shop, false, true,
                            node(n, &NodeDay::lost)});
        columns_.push_back({QStringLiteral("scorta") + x, QStringLiteral("Scorta del ") + shop + " a fine giorno",
                            false, false, node(n, &NodeDay::stock)});
        columns_.push_back({QStringLiteral("ordinato") + x, QStringLiteral("Pezzi ordinati oggi dal ") + shop, false,
                            false, node(n, &NodeDay::ordered)});
    }
    columns_.push_back({QStringLiteral("scorta_M"), QStringLiteral("Scorta del magazzino a fine giorno"), false, false,
                        node(Node::M, &NodeDay::stock)});
    columns_.push_back({QStringLiteral("in_viaggio_M"), QStringLiteral("Pezzi in viaggio verso il magazzino"), false,
                        false, node(Node::M, &NodeDay::onTheWay)});
    columns_.push_back({QStringLiteral("ordinato_M"), QStringLiteral("Pezzi ordinati oggi dal magazzino"), false, false,
                        node(Node::M, &NodeDay::ordered)});
    columns_.push_back({QStringLiteral("non_spedito_M"),
                        QStringLiteral("Pezzi chiesti dai negozi e non spediti per mancanza di scorta"), false, true,
                        [](const DayRecord& d) { return d.unshipped; }});
    // A running total read as its raw count; the money flag makes data turn it back into a Money
    // for display.
    const auto total = [](Money ChainTotals::*field) {
        return [field](const DayRecord& d) { return (d.totals.*field).count(); };
    };
    columns_.push_back({QStringLiteral("ricavo_totale"), QStringLiteral("Ricavi finora, euro"), true, false,
                        total(&ChainTotals::revenue)});
    columns_.push_back({QStringLiteral("costo_acquisto_totale"), QStringLiteral("Costo di acquisto finora, euro"), true,
                        false, total(&ChainTotals::purchase)});
    columns_.push_back({QStringLiteral("costo_ordine_totale"), QStringLiteral("Costo degli ordini finora, euro"), true,
                        false, total(&ChainTotals::orderCost)});
    columns_.push_back({QStringLiteral("costo_mantenimento_totale"),
                        QStringLiteral("Costo di mantenimento delle scorte finora, euro"), true, false,
                        total(&ChainTotals::holding)});
    columns_.push_back({QStringLiteral("profitto"), QStringLiteral("Profitto finora, euro"), true, false,
                        [](const DayRecord& d) { return d.profit.count(); }});
}

int DayLogModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a child level, which this flat table does not have.
    return parent.isValid() ? 0 : static_cast<int>(days_.size());
}

int DayLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DayLogModel::data(const QModelIndex& index, int role) const {
    // An index past the last row or column gives an empty value instead of reading out of range.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const Column& c = columns_[static_cast<std::size_t>(index.column())];
    // Nothing is cached: the column's function is called again for every role requested.
    const std::int64_t v = c.value(days_[static_cast<std::size_t>(index.row())]);
    switch (role) {
        case Qt::DisplayRole: return c.money ? euroText(Money::fromCount(v)) : piecesText(v);
        case ValueRole: return QVariant::fromValue<qint64>(v);
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // A nonzero lost count or a negative amount of money is coloured; a lost count is also
            // bold, further down.
            if (c.lost && v != 0) return QBrush(rgb(0xA33C00));  // a dark vermilion, readable on white
            if (c.money && v < 0) return QBrush(rgb(0xA33C00));
            return {};
        case Qt::FontRole:
            if (c.lost && v != 0) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default: return {};
    }
}

QVariant DayLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only column headers exist; rows have no header text.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const Column& c = columns_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return c.name;
    if (role == Qt::ToolTipRole) return c.meaning;
    return {};
}

void DayLogModel::reset(std::span<const DayRecord> days) {
    beginResetModel();
    // The whole copy is replaced between the reset notifications, so views drop any rows and
    // selections they held.
    days_.assign(days.begin(), days.end());
    endResetModel();
}

void DayLogModel::append(std::span<const DayRecord> days) {
    // An empty batch returns early, since beginInsertRows would otherwise get a last row before
    // its first. For example, 3 rows plus 2 new ones insert rows 3 to 4.
    if (days.empty()) return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(days.size()) - 1);
    days_.insert(days_.end(), days.begin(), days.end());
    endInsertRows();
}

int DayLogModel::rowNearest(double x) const {
    int best = -1;
    double distance = 0.0;
    for (std::size_t i = 0; i < days_.size(); ++i) {
        const double d = std::abs(static_cast<double>(days_[i].day) - x);
        // The strict comparison keeps the earlier row on a tie. With days 4 and 6 and x = 5, the
        // row of day 4 is returned.
        if (best < 0 || d < distance) {
            best = static_cast<int>(i);
            distance = d;
        }
    }
    return best;
}

// A linear search returning the first row with that day, or -1 if there is none.
int DayLogModel::rowOfDay(int day) const {
    for (std::size_t i = 0; i < days_.size(); ++i)
        if (days_[i].day == day) return static_cast<int>(i);
    return -1;
}

// An exact, case-sensitive match on the column's header name.
int DayLogModel::columnNamed(const QString& name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace fornaval::ui

#pragma once

#include <span>
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "core/record.hpp"
#include "files/day_columns.hpp"

namespace fornaval::ui {

// The game's days as a table, one row a day, showing the columns of one stock point at a
// time (the day's number always first). Columns, their Italian headers and meanings come
// from the table of day columns the CSV day log is written from. It keeps its own copy of
// the records, so that rows can be added in batches while the game goes on.
class DayLogModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // The raw figure of a cell: pieces, or money in ten-thousandths of a euro.
    static constexpr int ValueRole = Qt::UserRole;
    // A column's name in the CSV day log, from the header.
    static constexpr int NameRole = Qt::UserRole + 1;

    explicit DayLogModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<DayRecord>& days() const { return days_; }
    void reset(std::span<const DayRecord> days);
    void append(std::span<const DayRecord> days);

    // The planning policy's days on the same demand: a cell's tooltip gives the policy's
    // figure of the same day.
    void setPolicy(std::vector<DayRecord> days) { policy_ = std::move(days); }
    const DayRecord* policyDay(int row) const;

    // The stock point whose columns are shown: a shop, the warehouse, or the chain's totals.
    DayColumnPoint point() const { return point_; }
    void setPoint(DayColumnPoint point);

    // The row whose day is nearest to x (the earlier of two at the same distance), or -1
    // when there are no rows.
    int rowNearest(double x) const;
    int rowOfDay(int day) const;

    // The column shown under this CSV name ("perso_N2"), or -1.
    int columnNamed(const QString& name) const;

private:
    const DayColumn& column(int section) const { return all_[shown_[static_cast<std::size_t>(section)]]; }

    std::vector<DayColumn> all_;
    std::vector<std::size_t> shown_;  // indices into all_
    DayColumnPoint point_ = DayColumnPoint::N1;
    std::vector<DayRecord> days_;
    std::vector<DayRecord> policy_;
};

}  // namespace fornaval::ui

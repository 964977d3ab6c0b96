#pragma once

#include <functional>
#include <span>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "core/record.hpp"

namespace fornaval::ui {

// The game's days as a table, one row a day, with the main figures of each day record
// under the names the CSV day log gives them. It keeps its own copy of the records, so
// that rows can be added in batches while the game goes on.
class DayLogModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // The raw figure of a cell: pieces, or money in ten-thousandths of a euro.
    static constexpr int ValueRole = Qt::UserRole;

    explicit DayLogModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<DayRecord>& days() const { return days_; }
    void reset(std::span<const DayRecord> days);
    void append(std::span<const DayRecord> days);

    // The row whose day is nearest to x (the earlier of two at the same distance), or -1
    // when there are no rows.
    int rowNearest(double x) const;
    int rowOfDay(int day) const;

    // The column named so ("perso_N2"), or -1.
    int columnNamed(const QString& name) const;

private:
    struct Column {
        QString name;
        QString meaning;
        bool money;
        bool lost;  // lost sales: shown in the warning colour when not zero
        std::function<std::int64_t(const DayRecord&)> value;
    };

    std::vector<Column> columns_;
    std::vector<DayRecord> days_;
};

}  // namespace fornaval::ui

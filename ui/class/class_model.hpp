#pragma once

#include <cstddef>
#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include "files/class.hpp"

namespace fornaval::ui {

// "1 partita", "24 partite".
QString gamesText(std::size_t n);

// A line of the class's most frequent findings, as the window and the report list them:
// the kind (with the cause of lost sales), in how many of the group's games, how many
// times in all, what it cost; what the kind means, and who met it.
struct ClassFindingLine {
    QStringList cells;
    QString meaning;
    QStringList students;
};
// The lines of the group; one line saying why, alone in its first cell, when the
// analyses do not add up.
std::vector<ClassFindingLine> classFindingLines(const ClassTable& t, const ClassGroup& g);

// One scenario's games of a class as a table, one row a game in the order of its ranking,
// under the columns of the class CSV with their Italian headings and meanings from the
// class's column table. It presents the rows as read; it works nothing out.
class ClassTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // What a column sorts by: a number where the column holds one, else the text.
    static constexpr int SortRole = Qt::UserRole;
    // A row's index in ClassTable::rows.
    static constexpr int RowRole = Qt::UserRole + 1;

    explicit ClassTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows the group's games of the table, which must outlive the model or the next
    // reset; null shows none.
    void reset(const ClassTable* table, const ClassGroup* group);
    // The row of the table shown on a line of the model.
    std::size_t tableRow(int line) const { return rows_[static_cast<std::size_t>(line)]; }
    // The line of the model that shows a row of the table, or -1.
    int lineOf(std::size_t tableRow) const;

    // A cell as shown, for a row of the table: a file under one of the folders or archives
    // given, by its name inside it.
    static QString text(const ClassRow& row, ClassColumn column, const QStringList& within = {});
    // The folders and archives the class was read from.
    void setWithin(const QStringList& paths) { within_ = paths; }

private:
    const ClassTable* table_ = nullptr;
    std::vector<std::size_t> rows_;
    QStringList within_;
};

}  // namespace fornaval::ui

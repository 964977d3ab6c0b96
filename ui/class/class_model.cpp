/*
 * Wraps a class table and one group of its games as a Qt table model, and turns the group's
 * findings into lines for a separate list. The model keeps only a pointer to the table and a copy
 * of the group's row indices, so the table must outlive it until the next reset. data() maps a
 * view row to a table row, then a column to its display text, a sort key, the table row itself or
 * a tooltip. The static text() serves both display and sorting: sortValue falls back on it for
 * every column it does not handle.
 */
#include "ui/class/class_model.hpp"

#include "core/error.hpp"
#include "ui/common/figure_text.hpp"
#include "ui/common/look.hpp"
#include "ui/common/shortened_text.hpp"

namespace fornaval::ui {

// One game is singular and any other count plural, so 0 gives "0 partite".
QString gamesText(std::size_t n) { return n == 1 ? QStringLiteral("1 partita") : QStringLiteral("%1 partite").arg(n); }

// Each finding becomes one line of four cells: its label, "k su n" games of the group, its count
// as pieces and its euro amount. The students are listed in the finding's row order.
std::vector<ClassFindingLine> classFindingLines(const ClassTable& t, const ClassGroup& g) {
    std::vector<ClassFindingLine> lines;
    try {
        for (const ClassFinding& f : classFindings(t, g)) {
            ClassFindingLine& l = lines.emplace_back();
            QString what = qstr(info(f.kind).label);
            l.meaning = qstr(info(f.kind).meaning);
            // When a lost-sale cause is given, its label is added to the kind's label and its
            // meaning replaces the kind's.
            if (f.cause != LostSaleCause::none) {
                what += QStringLiteral(": ") + qstr(info(f.cause).label);
                l.meaning = qstr(info(f.cause).meaning);
            }
            // For example, a finding on 3 of a group's 25 games reads "3 su 25".
            l.cells = {what, QStringLiteral("%1 su %2").arg(f.rows.size()).arg(g.rows.size()),
                       piecesText(static_cast<std::int64_t>(f.times)), euroText(f.euro)};
            for (std::size_t row : f.rows) l.students << qstr(t.rows[row].student());
        }
    } catch (const Error& e) {
        // If summing throws, the lines already built are dropped and one line is left, with the
        // message in its first cell and no meaning or students.
        lines = {{{QStringLiteral("Le analisi non si possono sommare: ") + qstr(e.message()), {}, {}, {}}, {}, {}}};
    }
    return lines;
}

namespace {

// Sections 0 to count-1 cast straight to columns, so columnAt needs a section already in range.
constexpr auto kColumns = static_cast<int>(ClassColumn::count);

ClassColumn columnAt(int section) { return static_cast<ClassColumn>(section); }

// Decides alignment in data(): figures go right and the four text columns go left.
bool isFigure(ClassColumn c) {
    switch (c) {
        case ClassColumn::studente:
        case ClassColumn::file:
        case ClassColumn::codice_scenario:
        case ClassColumn::stato: return false;
        default: return true;
    }
}

// A long heading on lines of a dozen characters or so, broken at spaces, so that the
// column need not be as wide as the whole heading.
QString wrapped(const QString& heading) {
    constexpr qsizetype kLine = 14;
    QStringList lines;
    for (const QString& word : heading.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word joins the current line if the line, a space and the word still fit in 14
        // characters. For example, "Pezzi persi in viaggio" gives "Pezzi persi in" (exactly 14)
        // and then "viaggio". A word longer than 14 keeps a line to itself, unbroken.
        if (!lines.isEmpty() && lines.back().size() + 1 + word.size() <= kLine)
            lines.back() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    return lines.join(QLatin1Char('\n'));
}

QString orDash(const std::optional<double>& x, int places) {
    // A missing value is shown as an em dash.
    return x ? decimalText(*x, places) : QStringLiteral("\u2014");
}

// A figure for sorting: a game without one (no share, no ratio) after every other.
QVariant sortValue(const ClassRow& r, ClassColumn c) {
    // A game without a report gets an empty string in every column.
    if (!r.report) return QString();
    const Indicators& ind = r.report->indicators();
    const NodeIndicators& total = ind.total;
    // A missing share or ratio sorts below any real value.
    const auto optional = [](const std::optional<double>& x) { return QVariant(x ? *x : -1e300); };
    switch (c) {
        case ClassColumn::posizione: return r.position;
        case ClassColumn::giorni: return ind.days;
        // Money sorts by its integer count, not by its formatted text.
        case ClassColumn::profitto: return static_cast<qlonglong>(total.profit.count());
        case ClassColumn::percentuale_politica: return optional(r.share());
        case ClassColumn::livello_servizio: return total.fillRate;
        case ClassColumn::pezzi_persi: return static_cast<qlonglong>(total.lost);
        case ClassColumn::pezzi_persi_in_viaggio: return static_cast<qlonglong>(total.wipedOut);
        case ClassColumn::costo_mantenimento: return static_cast<qlonglong>(total.holding.count());
        case ClassColumn::costo_ordine: return static_cast<qlonglong>(total.orderCost.count());
        case ClassColumn::rapporto_variabilita: return optional(ind.shopStage.ratio);
        // The remaining columns sort by lowercased text, so case does not change the order.
        default: return ClassTableModel::text(r, c).toLower();
    }
}

}  // namespace

ClassTableModel::ClassTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int ClassTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString ClassTableModel::text(const ClassRow& r, ClassColumn c, const QStringList& within) {
    if (c == ClassColumn::studente) return qstr(r.student());
    if (c == ClassColumn::file) {
        const QString file = qstr(r.file);
        // A trailing slash is added so that "/a/b" does not match "/a/bc/x". The first folder that
        // matches is stripped, so "/home/c/g1.csv" within "/home/c" shows "g1.csv". A file equal
        // to the folder itself is kept whole.
        for (QString path : within) {
            if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
            if (file.startsWith(path) && file.size() > path.size()) return file.mid(path.size());
        }
        return file;
    }
    // Without a report, only the state column shows anything: "errore: " followed by the error.
    if (!r.report) return c == ClassColumn::stato ? QStringLiteral("errore: ") + qstr(r.error) : QString();
    const GameReport& g = *r.report;
    const Indicators& ind = g.indicators();
    const NodeIndicators& total = ind.total;
    switch (c) {
        case ClassColumn::posizione: return QString::number(r.position);
        case ClassColumn::codice_scenario: return qstr(r.scenarioCode());
        // A game cut short is marked, as the command line marks it.
        case ClassColumn::giorni: return QString::number(ind.days) + (g.complete() ? QString() : QStringLiteral(" *"));
        case ClassColumn::profitto: return euroText(total.profit);
        case ClassColumn::percentuale_politica: return orDash(r.share(), 1);
        case ClassColumn::livello_servizio: return decimalText(100.0 * total.fillRate, 1) + QStringLiteral("%");
        case ClassColumn::pezzi_persi: return piecesText(total.lost);
        case ClassColumn::pezzi_persi_in_viaggio: return piecesText(total.wipedOut);
        case ClassColumn::costo_mantenimento: return euroText(total.holding);
        case ClassColumn::costo_ordine: return euroText(total.orderCost);
        case ClassColumn::rapporto_variabilita: return orDash(ind.shopStage.ratio, 2);
        case ClassColumn::stato: return QStringLiteral("ok");
        default: return QString();
    }
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const {
    // Returns nothing once reset has left the table null, and nothing for rows past the group's
    // size.
    if (!table_ || !index.isValid() || index.row() >= rowCount()) return {};
    const std::size_t at = rows_[static_cast<std::size_t>(index.row())];
    const ClassRow& r = table_->rows[at];
    const ClassColumn c = columnAt(index.column());
    switch (role) {
        case Qt::DisplayRole: return text(r, c, within_);
        case SortRole: return sortValue(r, c);
        // Gives the index into table_->rows behind the view row, for use wherever the view's order
        // differs from the table's.
        case RowRole: return static_cast<qulonglong>(at);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                Qt::Alignment((isFigure(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
        case Qt::ToolTipRole:
            if (c == ClassColumn::giorni && r.report && !r.report->complete()) {
                // An unknown length shows as "?".
                const QString length = r.report->length ? QString::number(*r.report->length) : QStringLiteral("?");
                return QStringLiteral("Partita più corta della sua durata (%1 giorni): l'ultimo giorno giocato è il %2")
                    .arg(length)
                    .arg(r.report->lastDay);
            }
            // Texts from the files: Qt would take one that looks like markup for rich text.
            if (c == ClassColumn::file || c == ClassColumn::studente || c == ClassColumn::stato)
                return plainToolTip(text(r, c));
            return {};
        default: return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers are given, and the vertical header stays empty.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    const ClassColumnInfo& column = info(columnAt(section));
    switch (role) {
        case Qt::DisplayRole: return wrapped(qstr(column.label));
        case Qt::ToolTipRole:
            // The tooltip is rich text, so the meaning and CSV name are escaped before they go in.
            return QStringLiteral("<p>%1</p><p>Nel CSV della classe: <b>%2</b></p>")
                .arg(qstr(column.meaning).toHtmlEscaped(), qstr(column.name).toHtmlEscaped());
        default: return {};
    }
}

// A null table or group leaves the model empty, and a given table is kept by pointer only.
void ClassTableModel::reset(const ClassTable* table, const ClassGroup* group) {
    beginResetModel();
    table_ = table;
    rows_.clear();
    if (table && group) rows_ = group->rows;
    endResetModel();
}

// A linear search over the model's own order, giving -1 when the table row is not in the group.
int ClassTableModel::lineOf(std::size_t tableRow) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == tableRow) return static_cast<int>(i);
    return -1;
}

}  // namespace fornaval::ui

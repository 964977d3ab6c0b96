#pragma once

#include <cstdint>
#include <vector>

#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

#include "core/arith.hpp"

class QFont;
class QPainter;
class QTextCursor;

// The report's small chart, in the document shown in "Pagella" and printed to its PDF:
// the stock of the whole chain and the profit, day by day, the player's beside the
// planning policy's on the same demand, with the costliest findings numbered on their
// days. Drawn as lines, so that paper gets them sharp at any resolution.
namespace fornaval::ui {

struct ReportChartData {
    struct Day {
        int day = 0;
        std::int64_t stock = 0;  // the four stock points' pieces at the end of the day
        Money profit;
    };
    std::vector<Day> player, policy;
    std::vector<int> numbered;  // the days of the findings numbered 1, 2, ... below it
    int lastDay = 0;            // the day axis's end, at least
};

// Draws the two panels (stock, then profit) into the rectangle of the painter's device, the
// texts in the font given (or smaller), lines as wide in points on any device.
void paintReportChart(QPainter& painter, const QRectF& area, const ReportChartData& data, const QFont& font);

// The chart as an object of a text document: it takes the width of the text, and a
// height in proportion.
class ReportChartObject final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Inserts the chart at the cursor; the document keeps the data and its drawing for as
    // long as it lives. Its layout learns to draw it from attach(), once the document is
    // written: a layout made before then would lay the document out at every insertion.
    static void insert(QTextCursor& cursor, ReportChartData data, qreal heightShare);
    static void attach(QTextDocument& document);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    ReportChartObject(ReportChartData data, qreal heightShare, QObject* parent);

    ReportChartData data_;
    qreal heightShare_;
};

}  // namespace fornaval::ui

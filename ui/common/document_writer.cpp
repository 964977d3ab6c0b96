/*
 * Appends a document's parts in order through one cursor, in formats derived from the document's
 * default font. Headings and paragraphs become new blocks, tables are inserted at the end and the
 * cursor moves past them, and pictures become named image resources. space_ scales vertical
 * margins, halved on paper.
 */
#include "ui/common/document_writer.hpp"

#include <QFont>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

namespace fornaval::ui {

DocumentWriter::DocumentWriter(QTextDocument& document, bool paper)
    : document_(document), c_(&document), space_(paper ? 0.5 : 1.0) {
    const QFont base = document.defaultFont();
    plain_.setFont(base);
    bold_ = plain_;
    bold_.setFontWeight(QFont::Bold);
    title_ = bold_;
    // With a 10 pt default font the title is 16 pt on paper and 18 pt on screen.
    title_.setFontPointSize(base.pointSizeF() * (paper ? 1.6 : 1.8));
    section_ = bold_;
    section_.setFontPointSize(base.pointSizeF() * (paper ? 1.12 : 1.25));
    section_.setForeground(QColor(0x1F, 0x3A, 0x5F));
    small_ = plain_;
    small_.setFontPointSize(base.pointSizeF() * 0.9);
    quiet_ = small_;
    quiet_.setForeground(QColor(0x55, 0x55, 0x55));
    big_ = bold_;
    big_.setFontPointSize(base.pointSizeF() * 1.25);
}

void DocumentWriter::title(const QString& text) {
    QTextBlockFormat b;
    b.setBottomMargin(6 * space_);
    c_.setBlockFormat(b);
    c_.insertText(text, title_);
}

void DocumentWriter::section(const QString& text, const QString& anchor, bool newPage) {
    QTextBlockFormat b;
    b.setTopMargin(space_ < 1 ? 5 : 14);
    b.setBottomMargin(4 * space_);
    b.setPageBreakPolicy(newPage ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
    QTextCharFormat f = section_;
    if (!anchor.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorNames({anchor});
    }
    // The block takes the plain section format, so only the heading's own text carries the anchor.
    c_.insertBlock(b, section_);
    c_.insertText(text, f);
}

void DocumentWriter::table(const QString& corner, const QStringList& columns, const std::vector<QStringList>& rows,
                           bool header, const std::vector<double>& widths, int rightFrom, int shadeFrom,
                           const QTextCharFormat* strongRow) {
    // One extra row for the header and one extra column for the labels: 3 rows of 2 columns with a
    // header give a 4 by 3 table.
    const int nRows = static_cast<int>(rows.size()) + (header ? 1 : 0);
    const int nCols = static_cast<int>(columns.size()) + 1;
    QTextTableFormat f;
    f.setBorder(0.5);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderBrush(QColor(0x99, 0x99, 0x99));
    f.setBorderCollapse(true);
    f.setCellPadding(space_ < 1 ? 1 : 3);
    f.setCellSpacing(0);
    f.setHeaderRowCount(header ? 1 : 0);
    // A whole 100% and its border overflow the page by a pixel.
    f.setWidth(QTextLength(QTextLength::PercentageLength, 99.5));
    f.setTopMargin(4 * space_);
    if (!widths.empty()) {
        QList<QTextLength> w;
        for (double x : widths) w << QTextLength(QTextLength::PercentageLength, x);
        f.setColumnWidthConstraints(w);
    }
    // Insertion starts at the document's end, so a table always follows what was written before
    // it.
    c_.movePosition(QTextCursor::End);
    QTextTable* t = c_.insertTable(nRows, nCols, f);
    const auto put = [&](int r, int col, const QString& text, const QTextCharFormat& format, bool right,
                         const QColor& fill) {
        QTextTableCell cell = t->cellAt(r, col);
        if (fill.isValid()) {
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            cf.setBackground(fill);
            cell.setFormat(cf);
        }
        QTextCursor in = cell.firstCursorPosition();
        QTextBlockFormat b;
        b.setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
        in.setBlockFormat(b);
        in.insertText(text, format);
    };
    const QColor head(0xE4, 0xE9, 0xF0), stripe(0xF6, 0xF7, 0xF9), shade(0xEE, 0xE8, 0xF3),
        shadeStripe(0xE6, 0xDE, 0xEE);
    if (header) {
        put(0, 0, corner, bold_, false, head);
        for (int col = 1; col < nCols; ++col) put(0, col, columns[col - 1], bold_, col >= rightFrom, head);
    }
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const int at = r + (header ? 1 : 0);
        const QStringList& cells = rows[static_cast<std::size_t>(r)];
        // A row with fewer cells than columns leaves the rest empty; cells beyond the last column
        // are dropped.
        for (int col = 0; col < nCols && col < cells.size(); ++col) {
            const bool shaded = shadeFrom > 0 && col >= shadeFrom;
            // Odd data rows get the stripe, counted from the first data row; shaded columns use
            // their own pair of tints, and unshaded even rows get no fill.
            const QColor fill = shaded ? (r % 2 ? shadeStripe : shade) : r % 2 ? stripe : QColor();
            const QTextCharFormat& format =
                col == 0 && !header ? bold_ : (strongRow && r == 0 && col > 0 ? *strongRow : plain_);
            // Figures are aligned right only when the table has a header row.
            put(at, col, cells[col], format, header && col >= rightFrom, fill);
        }
    }
    // Moves the cursor out of the table's last cell, so the next block goes after the table.
    c_.movePosition(QTextCursor::End);
}

void DocumentWriter::pictures(const std::vector<QImage>& images, double width, bool newPage) {
    QTextBlockFormat b;
    b.setTopMargin(6 * space_);
    b.setPageBreakPolicy(newPage ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
    c_.insertBlock(b, plain_);
    for (const QImage& image : images) {
        // The running counter gives each image its own resource name, so a later picture never
        // replaces an earlier one.
        const QString name = QStringLiteral("fornaval://picture/%1").arg(++images_);
        document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f;
        f.setName(name);
        const double logical = image.width() / image.devicePixelRatio();
        f.setWidth(width);
        // The height keeps the image's proportions in logical pixels: 800×600 at ratio 2 is
        // 400×300 logical, so 200 points wide gives 150 high.
        f.setHeight(image.height() / image.devicePixelRatio() * width / logical);
        c_.insertImage(f);
        // Two spaces keep neighbouring pictures apart on the line.
        c_.insertText(QStringLiteral("  "), plain_);
    }
}

void DocumentWriter::block(const QString& text, const QTextCharFormat& format, qreal top, qreal indent, qreal hanging) {
    // An empty text adds no block at all, not even its margin.
    if (text.isEmpty()) return;
    QTextBlockFormat b;
    b.setTopMargin(top * space_);
    b.setLeftMargin(indent);
    // A hanging indent pushes the whole block right and pulls its first line back: indent 0 and
    // hanging 12 give lines at 12 with the first at 0.
    if (hanging > 0) {
        b.setLeftMargin(indent + hanging);
        b.setTextIndent(-hanging);
    }
    c_.insertBlock(b, format);
    c_.insertText(text, format);
}

}  // namespace fornaval::ui

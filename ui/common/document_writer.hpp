#pragma once

#include <vector>

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace fornaval::ui {

// Writes the program's documents (Pagella, the class report) with a cursor: texts go in
// as they are, never read as markup. On paper the spacing is tighter, so that a page
// holds more.
class DocumentWriter {
public:
    DocumentWriter(QTextDocument& document, bool paper);

    void title(const QString& text);
    // A heading, with an anchor of that name if one is given, on a page of its own if asked.
    void section(const QString& text, const QString& anchor = QString(), bool newPage = false);
    // A paragraph in the small type of notes, or bold.
    void paragraph(const QString& text, bool strong = false) { block(text, strong ? bold_ : small_, 4); }
    // A paragraph in the document's own type.
    void text(const QString& text) { block(text, plain_, 4); }

    // A table: the first column holds the labels under `corner`. Columns from rightFrom
    // on hold figures, aligned to the right; those from shadeFrom on are shaded, to stand
    // apart. Without a header the first cell of a row is bold; with one, `strongRow`
    // formats the figures of the first row.
    void table(const QString& corner, const QStringList& columns, const std::vector<QStringList>& rows,
               bool header = true, const std::vector<double>& widths = {}, int rightFrom = 1, int shadeFrom = -1,
               const QTextCharFormat* strongRow = nullptr);

    // Pictures side by side, each `width` points wide.
    void pictures(const std::vector<QImage>& images, double width, bool newPage = false);

    const QTextCharFormat& big() const { return big_; }

protected:
    void block(const QString& text, const QTextCharFormat& format, qreal top, qreal indent = 0, qreal hanging = 0);

    QTextDocument& document_;
    QTextCursor c_;
    qreal space_;
    QTextCharFormat plain_, bold_, title_, section_, small_, quiet_, big_;

private:
    int images_ = 0;
};

}  // namespace fornaval::ui

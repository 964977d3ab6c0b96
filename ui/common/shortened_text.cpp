#include "ui/common/shortened_text.hpp"

#include <algorithm>

#include <QLabel>
#include <QMessageBox>
#include <QTextBoundaryFinder>

namespace fornaval::ui {

namespace {

// What a box keeps of a long text at either end, in characters and in line breaks.
constexpr int kBoxKeep = 150;
constexpr int kBoxLines = 5;
// Only this much of either end is examined for character boundaries, so that shortening
// a text of many megabytes costs no more than shortening a short one.
constexpr qsizetype kBoxScan = 16 * kBoxKeep;

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// Where the kept head of `text` ends: after kBoxKeep characters, or before its line break
// number kBoxLines + 1, whichever comes first; text.size() when the whole text is kept.
qsizetype headEnd(const QString& text) {
    const QString scanned = text.left(kBoxScan);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, scanned);
    qsizetype at = 0;
    int lines = 0;
    for (int kept = 0; kept < kBoxKeep; ++kept) {
        if (isLineBreak(scanned.at(at)) && ++lines > kBoxLines) return at;
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next >= scanned.size()) return scanned.size() == text.size() ? text.size() : at;
        at = next;
    }
    return at;
}

// Where the kept tail of `text` starts, by the same rule counted from the end; 0 when the
// whole text is kept.
qsizetype tailStart(const QString& text) {
    const qsizetype offset = std::max<qsizetype>(0, text.size() - kBoxScan);
    const QString scanned = text.mid(offset);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, scanned);
    finder.toEnd();
    qsizetype at = scanned.size();
    int lines = 0;
    for (int kept = 0; kept < kBoxKeep; ++kept) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous <= 0) return offset == 0 ? 0 : offset + at;
        if (isLineBreak(scanned.at(previous)) && ++lines > kBoxLines) return offset + at;
        at = previous;
    }
    return offset + at;
}

}  // namespace

QString boxText(const QString& text) {
    if (text.size() <= kBoxKeep) {
        int lines = 0;
        for (const QChar c : text) lines += isLineBreak(c);
        if (lines <= 2 * kBoxLines) return text;
    }
    const qsizetype head = headEnd(text);
    const qsizetype tail = tailStart(text);
    if (head >= tail) return text;
    return text.left(head) + QChar(0x2026) + text.mid(tail);
}

QString plainToolTip(const QString& text) {
    const QString shown = boxText(text);
    // A short text on one line: Qt would wrap it into a narrow column of pieces.
    const bool oneLine = shown.size() <= 80 && std::none_of(shown.begin(), shown.end(), isLineBreak);
    return (oneLine ? QStringLiteral("<p style=\"white-space:pre\">")
                    : QStringLiteral("<p style=\"white-space:pre-wrap\">")) +
           shown.toHtmlEscaped() + QStringLiteral("</p>");
}

QString titleText(const QString& text) {
    QString out = text;
    return out.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

void setPlainInformativeText(QMessageBox& box, const QString& text) {
    box.setInformativeText(text);
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

QString legendText(const QString& text) { return boxText(text).toHtmlEscaped(); }

}  // namespace fornaval::ui

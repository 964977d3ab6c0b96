#include "ui/common/edit_box.hpp"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QToolTip>

#include "ui/common/focus_frame.hpp"
#include "ui/common/shortened_text.hpp"

namespace fornaval::ui {

namespace {

// Characters laid out on either side of the cursor: far more than any box can show.
constexpr qsizetype kAround = 256;
// QLineEdit's own margin between its contents rectangle and its text.
constexpr int kHorizontalMargin = 2;

// A position that does not fall between the two halves of a surrogate pair.
qsizetype snap(const QString& text, qsizetype at) {
    at = std::clamp<qsizetype>(at, 0, text.size());
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate()) --at;
    return at;
}

}  // namespace

// The stretch of the text that is laid out and painted, starting at the left edge.
struct FieldEdit::View {
    qsizetype from = 0;
    std::unique_ptr<QTextLayout> layout;
    QTextLine line;

    View(const QString& text, qsizetype start, const QFont& font, Qt::LayoutDirection direction) {
        from = snap(text, start);
        QString shown = text.mid(from, snap(text, from + 2 * kAround) - from);
        // As QLineEdit does: control characters would show as boxes.
        for (QChar& c : shown) {
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                c = QLatin1Char(' ');
        }
        layout = std::make_unique<QTextLayout>(shown, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        option.setTextDirection(direction);
        layout->setTextOption(option);
        layout->beginLayout();
        line = layout->createLine();
        layout->endLayout();
    }
};

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent), cut([] { QApplication::beep(); }) {
    setMaxLength(kMaxLength);
    showFocusFrame(this);
    // Inside a drop-down list the list draws the frame, and the focus with it.
    if (auto* list = qobject_cast<QComboBox*>(parent)) showFocusFrame(list);
    connect(this, &QLineEdit::textChanged, this, [this] { updateToolTip(); });
}

namespace {

// How many characters an event asks an edit box to insert: 0 for an event that inserts none.
qsizetype insertionOf(QEvent* event) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) return clipboard->text().size();
            const QString text = key->text();
            if (text.isEmpty() || !text.at(0).isPrint()) return 0;
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
            return text.size();
        }
        case QEvent::InputMethod: return static_cast<const QInputMethodEvent*>(event)->commitString().size();
        case QEvent::Drop: {
            const QMimeData* data = static_cast<const QDropEvent*>(event)->mimeData();
            return data && data->hasText() ? data->text().size() : 0;
        }
        case QEvent::MouseButtonRelease:
            // Under X11 the middle button pastes the selection.
            if (static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton && clipboard->supportsSelection())
                return clipboard->text(QClipboard::Selection).size();
            return 0;
        default: return 0;
    }
}

}  // namespace

bool FieldEdit::event(QEvent* event) {
    if (isReadOnly()) return QLineEdit::event(event);
    const QString before = text();
    const qsizetype kept = before.size() - selectionLength();
    const qsizetype wanted = insertionOf(event);
    const bool handled = QLineEdit::event(event);
    // An input method still composing keeps its text: the history waits for the next edit.
    const bool composing = event->type() == QEvent::InputMethod &&
                           !static_cast<const QInputMethodEvent*>(event)->preeditString().isEmpty();
    edited(before, kept, wanted, composing);
    return handled;
}

void FieldEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu) return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste is an edit like Ctrl+V, cut and counted the same way. Qt names the
    // action from 6.5 on; before, it is the one that shows Ctrl+V.
    QAction* pasteAction = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    const QString pasteKeys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions())
        if (!pasteAction && action->text().endsWith(pasteKeys)) pasteAction = action;
    if (pasteAction) {
        QObject::disconnect(pasteAction, &QAction::triggered, this, nullptr);
        connect(pasteAction, &QAction::triggered, this, [this] {
            const QString before = text();
            const qsizetype kept = before.size() - selectionLength();
            const qsizetype wanted = QGuiApplication::clipboard()->text().size();
            paste();
            edited(before, kept, wanted, false);
        });
    }
    menu->popup(event->globalPos());
}

void FieldEdit::edited(const QString& before, qsizetype kept, qsizetype wanted, bool composing) {
    const QString after = text();
    if (wanted > 0 && kept + wanted > maxLength() && after.size() >= maxLength() && cut) cut();
    if (after == before) return;
    // QLineEdit keeps one step of its history for every character inserted or removed.
    undoReach_ += (before.size() - kept) + std::max<qsizetype>(0, after.size() - kept) + 1;
    if (undoReach_ > kUndoReach && !composing) forgetUndo();
}

void FieldEdit::forgetUndo() {
    undoReach_ = 0;
    const int cursor = cursorPosition();
    const int start = selectionStart();
    const int length = selectionLength();
    const qsizetype first = first_;
    // QLineEdit starts its history afresh with every text it is given; the text, the cursor,
    // the selection and what the box shows stay as they are.
    setText(text());
    if (length > 0) {
        const int anchor = cursor == start ? start + length : start;
        setSelection(anchor, cursor - anchor);
    } else {
        setCursorPosition(cursor);
    }
    first_ = first;
}

bool FieldEdit::textFits() const {
    const QString t = text();
    // No box is anywhere near wide enough for this many characters: no need to measure.
    if (t.size() > kLongText) return false;
    // QLineEdit's own test: the text's width and a pixel for the cursor.
    return QFontMetrics(font()).horizontalAdvance(t) + 1 <= textRect().width();
}

void FieldEdit::updateToolTip() {
    const QString tip = isReadOnly() && !textFits() ? plainToolTip(text()) : QString();
    if (tip == toolTip()) return;
    setToolTip(tip);
    // A tooltip on the screen would go on showing the old text until the pointer moves.
    if (QToolTip::isVisible() && underMouse()) {
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(QCursor::pos(), tip, this);
        }
    }
}

void FieldEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    updateToolTip();
}

void FieldEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ReadOnlyChange: updateToolTip(); break;
        default: break;
    }
}

QRect FieldEdit::textRect() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    return r.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

FieldEdit::View FieldEdit::view() {
    const QString t = text();
    const qsizetype cursor = cursorPosition();
    const int width = std::max(1, textRect().width());
    // Scroll as little as keeps the cursor inside the box.
    first_ = std::clamp<qsizetype>(first_, std::max<qsizetype>(0, cursor - kAround), cursor);
    View v(t, first_, font(), layoutDirection());
    const qreal x = v.line.cursorToX(static_cast<int>(cursor - v.from));
    if (x > width - 1) {
        int left = v.line.xToCursor(x - (width - 1), QTextLine::CursorBetweenCharacters);
        if (v.line.cursorToX(left) < x - (width - 1)) left = v.layout->nextCursorPosition(left);
        first_ = v.from + left;
        v = View(t, first_, font(), layoutDirection());
    }
    first_ = v.from;
    return v;
}

qsizetype FieldEdit::positionAt(const QPoint& point) {
    const View v = view();
    return v.from + v.line.xToCursor(point.x() - textRect().x(), QTextLine::CursorBetweenCharacters);
}

void FieldEdit::paintEvent(QPaintEvent* event) {
    if (!paintsItself()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect r = textRect();
    painter.setClipRect(r);
    const View v = view();
    // Vertically centred, as QLineEdit places a line.
    const QPointF origin(r.x(), r.y() + (r.height() - QFontMetrics(font()).height() + 1) / 2);

    QList<QTextLayout::FormatRange> selection;
    if (hasSelectedText()) {
        const qsizetype from = std::max<qsizetype>(selectionStart(), v.from);
        const qsizetype to = std::min<qsizetype>(selectionEnd(), v.from + v.layout->text().size());
        if (from < to) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(from - v.from);
            range.length = static_cast<int>(to - from);
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append(range);
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    v.layout->draw(&painter, origin, selection);
    if (hasFocus() && !hasSelectedText() && !isReadOnly())
        v.layout->drawCursor(&painter, origin, static_cast<int>(cursorPosition() - v.from),
                             style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
}

void FieldEdit::mousePressEvent(QMouseEvent* event) {
    if (!paintsItself() || event->button() == Qt::RightButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier)) {
        qsizetype anchor = cursorPosition();
        if (hasSelectedText()) anchor = anchor == selectionStart() ? selectionEnd() : selectionStart();
        setSelection(static_cast<int>(anchor), static_cast<int>(at - anchor));
        dragAnchor_ = anchor;
    } else {
        deselect();
        setCursorPosition(static_cast<int>(at));
        dragAnchor_ = event->button() == Qt::LeftButton ? at : -1;
    }
    event->accept();
}

void FieldEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!paintsItself() || dragAnchor_ < 0 || !(event->buttons() & Qt::LeftButton)) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    setSelection(static_cast<int>(dragAnchor_), static_cast<int>(at - dragAnchor_));
    event->accept();
}

void FieldEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (!paintsItself() || event->button() != Qt::LeftButton) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    dragAnchor_ = -1;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection()) clipboard->setText(selectedText(), QClipboard::Selection);
    event->accept();
}

void FieldEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!paintsItself() || event->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer, looked for among the characters around it.
    const QString t = text();
    const qsizetype at = positionAt(event->position().toPoint());
    const qsizetype from = snap(t, at - kAround);
    const QString around = t.mid(from, snap(t, at + kAround) - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, around);
    finder.setPosition(at - from);
    const qsizetype start = finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                                ? finder.position()
                                : finder.toPreviousBoundary();
    finder.setPosition(at - from);
    const qsizetype end = finder.toNextBoundary();
    if (start >= 0 && end > start) setSelection(static_cast<int>(from + start), static_cast<int>(end - start));
    event->accept();
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, const QRect& box, const QString& text, bool readOnly,
                    const QFont& font, const QColor& background, const QColor& foreground) {
    auto* edit = new FieldEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    edit->setReadOnly(readOnly);
    // QLineEdit lays its whole text out again on every change; without kerning and
    // ligatures, which an edit box of the original never drew, that costs half as much.
    QFont plain = font;
    plain.setStyleStrategy(QFont::PreferNoShaping);
    edit->setFont(plain);
    if (background.isValid() || foreground.isValid()) {
        QPalette p = edit->palette();
        if (background.isValid()) p.setColor(QPalette::Base, background);
        if (foreground.isValid()) p.setColor(QPalette::Text, foreground);
        edit->setPalette(p);
    }
    edit->setGeometry(box);
    edit->setText(text);
    edit->setCursorPosition(0);
    return edit;
}

}  // namespace fornaval::ui

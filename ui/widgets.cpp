#include "ui/widgets.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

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
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QSvgRenderer>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QToolTip>
#include <QWindow>
#if QT_CONFIG(xcb) && defined(FORNAVAL_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "ui/look.hpp"
#include "ui/qt_services.hpp"

namespace fornaval::ui {

TextLabel::TextLabel(QWidget* parent, const QString& text, int edge, int top, const QFont& font, Anchor anchor)
    : QLabel(parent), edge_(edge), anchor_(anchor) {
    setTextFormat(Qt::PlainText);
    setFont(font);
    setMargin(0);
    setIndent(0);
    const LineBox box = lineBox(font);
    setContentsMargins(0, box.ascent - fontMetrics().ascent(), 0, 0);
    height_ = box.height;
    setAlignment(anchor == Anchor::Right ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    move(edge, top);
    setFieldText(text);
}

void TextLabel::setColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void TextLabel::setFieldText(const QString& text) {
    setText(text);
    fit();
}

void TextLabel::fit() {
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    // An italic last letter leans out past its advance; keep it inside the label.
    if (anchor_ == Anchor::Left && font().italic() && !text().isEmpty())
        width = std::max(width, metrics.boundingRect(text()).right() + 1);
    const int left = anchor_ == Anchor::Right ? edge_ - width : edge_;
    setGeometry(left, y(), width, height_);
    const QWidget* window = parentWidget();
    const QString tip = window && !window->rect().contains(geometry()) ? plainToolTip(text()) : QString();
    if (tip != toolTip()) setToolTip(tip);
}

PictureBox::PictureBox(QWidget* parent, const QString& resource, const QRect& box, Fit fit)
    : QWidget(parent), renderer_(std::make_unique<QSvgRenderer>(resource)), fit_(fit) {
    setGeometry(box);
    setFocusPolicy(Qt::NoFocus);
}

PictureBox::~PictureBox() = default;

QRectF PictureBox::pictureRect() const {
    const QSizeF natural = renderer_->defaultSize();
    const QSizeF box = size();
    if (natural.isEmpty()) return {};
    switch (fit_) {
        case Fit::Natural: return {QPointF(0, 0), natural};
        case Fit::Shrink:
            if (natural.width() <= box.width() && natural.height() <= box.height()) return {QPointF(0, 0), natural};
            return {QPointF(0, 0), natural.scaled(box, Qt::KeepAspectRatio)};
        case Fit::Scale: return {QPointF(0, 0), natural.scaled(box, Qt::KeepAspectRatio)};
        case Fit::Stretch: return {QPointF(0, 0), box};
    }
    return {};
}

void PictureBox::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QRectF target = pictureRect();
    if (target.isEmpty()) return;
    const QSize pixels = (target.size() * ratio).toSize();
    if (cache_.size() != pixels || cache_.devicePixelRatio() != ratio) {
        cache_ = QPixmap(pixels);
        cache_.fill(Qt::transparent);
        QPainter painter(&cache_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer_->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        cache_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), cache_);
}

namespace {

// The style's own focus marks are faint; this one draws a clear frame on top of them and
// otherwise leaves every measure and drawing to the style beneath.
class FocusFrameStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The frame of a framed edit box; an edit box inside a drop-down list has none.
        if (element == PE_FrameLineEdit && (option->state & State_HasFocus)) drawFrame(painter, option->rect);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus)) drawFrame(painter, option->rect);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ComboBox && (option->state & State_HasFocus)) drawFrame(painter, option->rect);
    }

private:
    static void drawFrame(QPainter* painter, const QRect& r) {
        constexpr int kWidth = 2;
        if (r.width() <= 2 * kWidth || r.height() <= 2 * kWidth) return;
        const QColor colour = focusColour();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(QRect(r.left(), r.top(), r.width(), kWidth), colour);
        painter->fillRect(QRect(r.left(), r.bottom() - kWidth + 1, r.width(), kWidth), colour);
        painter->fillRect(QRect(r.left(), r.top() + kWidth, kWidth, r.height() - 2 * kWidth), colour);
        painter->fillRect(QRect(r.right() - kWidth + 1, r.top() + kWidth, kWidth, r.height() - 2 * kWidth), colour);
        painter->restore();
    }
};

QStyle* focusFrameStyle() {
    // One for the whole program, over a fresh copy of the application's own style; it goes
    // with the application, after the last window.
    static QPointer<QStyle> style;
    if (!style) {
        style = new FocusFrameStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

#if QT_CONFIG(xcb) && defined(FORNAVAL_HAVE_XCB)
// The frame as the window manager states it in _NET_FRAME_EXTENTS (left, right, top,
// bottom). Qt's own figure is worked out from the window's geometry, which right after
// mapping can still be a stale one, and then it is wrong for as long as Qt keeps it.
std::optional<QMargins> statedFrame(const QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 1, sizeof kName - 1, kName);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    const xcb_atom_t extents = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (extents == XCB_ATOM_NONE) return QMargins();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    QMargins frame;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 4 * 4) {
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // A frame wider than a screen is no frame.
        if (std::all_of(value, value + 4, [](std::uint32_t v) { return v <= 4096; }))
            frame = QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
    }
    std::free(reply);
    return frame;
}
#else
std::optional<QMargins> statedFrame(const QWidget&) { return std::nullopt; }
#endif

// The frame the window manager has put around a window; none where it has not framed it
// (yet), or where there is no window manager.
QMargins frameOf(const QWidget& window) {
    if (const std::optional<QMargins> stated = statedFrame(window)) return *stated;
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The frame last seen around a window of the program.
QMargins gLastFrame;

// Where a window's client area goes, given the frame around it.
using Placement = std::function<QRect(const QWidget& window, const QMargins& frame)>;

// Moves the window's client area where the placement puts it for a frame of `frame`.
void applyPlacement(QWidget& window, const Placement& where, const QMargins& frame) {
    const QRect client = where(window, frame);
    if (client.isValid() && client != window.geometry()) window.setGeometry(client);
}

// The size a window is bound to: right after mapping it can report a stale one for a moment.
QSize boundSize(const QWidget& window) {
    return window.size().expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
}

// The work area of the screen of the window's owner, or of the window's own.
QRect workAreaOf(const QWidget& window) {
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A frame of `frame` around the window centred on the work area of its owner's screen.
QRect centredOnWorkArea(const QWidget& window, const QMargins& frame) {
    const QRect area = workAreaOf(window);
    if (area.isEmpty()) return {};
    const QSize size = boundSize(window);
    const QSize outer = size.grownBy(frame);
    return QRect(QPoint(area.x() + (area.width() - outer.width()) / 2 + frame.left(),
                        area.y() + (area.height() - outer.height()) / 2 + frame.top()),
                 size);
}

// Watches a window placed with a frame it did not know yet, until its frame is known, then
// places it once more with that frame. The window manager frames a window before it maps
// it, so the frame is known by the window's first paint or activation; where neither
// brings one, there is none to allow for.
class FrameWatch final : public QObject {
public:
    FrameWatch(QWidget& window, Placement where) : QObject(&window), window_(window), where_(std::move(where)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        switch (event->type()) {
            case QEvent::Hide: finish(); break;
            case QEvent::Paint:
            case QEvent::WindowActivate:
            case QEvent::Move:
            case QEvent::Resize: check(event->type()); break;
            default: break;
        }
        return false;
    }

private:
    void check(QEvent::Type type) {
        if (!window_.isVisible()) return;
        const QMargins frame = frameOf(window_);
        if (!frame.isNull()) {
            gLastFrame = frame;
            // The user or the window manager may have made it fill the screen meanwhile.
            if (window_.windowState() == Qt::WindowNoState) applyPlacement(window_, where_, frame);
            finish();
            return;
        }
        painted_ = painted_ || type == QEvent::Paint;
        activated_ = activated_ || type == QEvent::WindowActivate;
        if (painted_ && activated_) finish();
    }

    void finish() {
        window_.removeEventFilter(this);
        deleteLater();
    }

    QWidget& window_;
    Placement where_;
    bool painted_ = false;
    bool activated_ = false;
};

// Places the window with its frame as the window manager states it, or, not known yet,
// with the frame last seen and again once its own is known.
void placeFramed(QWidget& window, const Placement& where) {
    // With its native window made, the frame's size is known wherever the window system
    // tells it before the window is mapped.
    (void)window.winId();
    const QMargins known = frameOf(window);
    applyPlacement(window, where, known.isNull() ? gLastFrame : known);
    if (known.isNull()) new FrameWatch(window, where);
}

}  // namespace

void showFocusFrame(QWidget* control) { control->setStyle(focusFrameStyle()); }

void centreOnWorkArea(QWidget& window) { placeFramed(window, centredOnWorkArea); }

void CentredBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);  // fixes the box's size
    if (event->spontaneous()) return;
    centreOnWorkArea(*this);
}

namespace {

// The frame around a window that has been framed, or the one last seen.
QMargins knownFrame(const QWidget& window) {
    const QMargins own = frameOf(window);
    return own.isNull() ? gLastFrame : own;
}

}  // namespace

void placeBeside(QWidget& window, QWidget& owner, const Beside& how) {
    const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins ownerFrame = knownFrame(owner);
    QRect board = owner.geometry().marginsAdded(ownerFrame);
    // The new window's frame is not known before it is shown: the board's stands in for it.
    const int frameWidth = ownerFrame.left() + ownerFrame.right();
    const int least = how.minimumWidth + frameWidth;
    const int wanted = how.preferred.width() + frameWidth;
    const int right = area.right() - board.right();
    const int left = board.left() - area.left();

    enum class Side { Right, Left, Over } side = Side::Over;
    if (right >= least) {
        side = Side::Right;
    } else if (left >= least) {
        side = Side::Left;
    } else if (how.moveOwner && left + right >= least) {
        // The board moves left, just enough to give the window the width it wants.
        const int shift = std::min(left, std::min(wanted, left + right) - right);
        board.translate(-shift, 0);
        owner.move(owner.pos() - QPoint(shift, 0));
        side = Side::Right;
    }
    const QSize preferred = how.preferred;
    placeFramed(window, [board, area, side, preferred](const QWidget& w, const QMargins& frame) {
        const int sides = frame.left() + frame.right(), ends = frame.top() + frame.bottom();
        int room = area.width();
        if (side == Side::Right) room = area.right() - board.right();
        if (side == Side::Left) room = board.left() - area.left();
        const QSize client =
            QSize(std::min(preferred.width(), room - sides), std::min(preferred.height(), area.height() - ends))
                .expandedTo(w.minimumSize())
                .boundedTo(w.maximumSize());
        const QSize outer = client.grownBy(frame);
        int x = area.right() + 1 - outer.width();  // over the board's right part: its buttons stay in view
        if (side == Side::Right) x = board.right() + 1;
        if (side == Side::Left) x = board.left() - outer.width();
        if (side == Side::Over && outer.width() < board.width()) {
            // Centred over the board when there is no room beside it.
            x = std::clamp(board.center().x() - outer.width() / 2, area.left(), area.right() + 1 - outer.width());
        }
        const int y = side == Side::Over ? board.center().y() - outer.height() / 2 : board.top();
        const int top = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
        return QRect(QPoint(x + frame.left(), top + frame.top()), client);
    });
}

KeyButton::KeyButton(QWidget* parent, const QString& caption, const QRect& box, const QFont& font)
    : QPushButton(caption, parent) {
    setFont(font);
    setGeometry(box);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    showFocusFrame(this);
}

void KeyButton::keyPressEvent(QKeyEvent* event) {
    // The character goes to the handler first and the key is not consumed: the button
    // still handles it as usual afterwards (a letter does nothing to a button).
    const QString text = event->text();
    if (typed && !text.isEmpty() && !(event->modifiers() & Qt::AltModifier)) {
        for (const char32_t c : QStringView(text).toUcs4()) typed(c);
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat() && isVisible() && isEnabled()) click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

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

QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + boxText(text).toHtmlEscaped() +
           QStringLiteral("</p>");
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

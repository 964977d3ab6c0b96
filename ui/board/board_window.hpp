#pragma once

#include <array>
#include <functional>

#include <QMainWindow>

#include "core/fields.hpp"
#include "ui/menu.hpp"

class QLineEdit;
class QProgressBar;
class QMenuBar;

namespace fornaval::ui {

class KeyButton;
class PictureBox;
class TextLabel;

// A text field of the board is shown either by an edit box or by a label.
struct BoardText {
    QLineEdit* edit = nullptr;
    TextLabel* label = nullptr;
};

// The board window MenuGEN: the simulation board and the main window. Its controls'
// texts are the state of the running simulation. They stand on the board's area, 964 x 462
// layout pixels, below the window's menu bar: every place and size of the layout is
// measured from that area's top-left corner.
class TMenuGEN final : public QMainWindow {
public:
    TMenuGEN();

    // The board's area below the menu bar, parent of every control.
    QWidget* client() const { return client_; }
    // The entries of the menu bar.
    const BoardMenu& menu() const { return menu_; }

    const BoardText& field(BoardField f) const { return texts_[idx(f)]; }
    QProgressBar* bar(Node r) const { return bars_[idx(r)]; }
    PictureBox* truck(Node r) const { return trucks_[idx(r)]; }

    KeyButton* calcolo() const { return calcolo_; }
    KeyButton* Nuova() const { return nuova_; }
    KeyButton* VediDati() const { return vediDati_; }
    KeyButton* suggerimento() const { return suggerimento_; }
    KeyButton* Automatico() const { return automatico_; }

    // Shows the window centred on the screen's work area.
    void showCentred();

    // Called once per run, after the window first becomes active.
    std::function<void()> firstActivation;
    // Asked when the window is about to close: false keeps it open.
    std::function<bool()> closing;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* client_ = nullptr;
    BoardMenu menu_;
    std::array<BoardText, kBoardCount> texts_{};
    std::array<QProgressBar*, kNodeCount> bars_{};
    std::array<PictureBox*, kNodeCount> trucks_{};
    KeyButton* calcolo_ = nullptr;
    KeyButton* nuova_ = nullptr;
    KeyButton* vediDati_ = nullptr;
    KeyButton* suggerimento_ = nullptr;
    KeyButton* automatico_ = nullptr;
    bool activated_ = false;
    bool shown_ = false;
};

}  // namespace fornaval::ui

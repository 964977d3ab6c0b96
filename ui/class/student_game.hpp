#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QString>

#include "files/session.hpp"
#include "ui/common/game_info.hpp"

class QWidget;

namespace fornaval::ui {

class TMenuGEN;
class TDati;
class WidgetFields;
class HistoryWindow;
class ReportWindow;

// A student's saved game opened from the class: replayed in memory in a game context of
// its own and shown on a board of its own that cannot be played (its boxes read only, its
// buttons off), with its history and Pagella over that context. It shares nothing with
// the game on the program's board, which it never touches.
class StudentGame final {
public:
    // Raises a fornaval::Error naming the file when the text is not a saved game or does
    // not replay. The windows are made hidden, owned by `owner`.
    StudentGame(std::string_view text, const std::string& file, const std::string& student, QWidget* owner);
    ~StudentGame();
    StudentGame(const StudentGame&) = delete;
    StudentGame& operator=(const StudentGame&) = delete;

    const std::string& file() const { return file_; }
    TMenuGEN& board() const;
    GameContext& game() const;
    Fields& fields() const;
    const GameInfo& info() const { return info_; }

    // Each brings its window to the front, made when first asked for.
    void showBoard();
    void showHistory();
    void showReport();
    HistoryWindow* history() const { return history_; }
    ReportWindow* report() const { return report_; }

    // The board's window was closed: whoever keeps the game may let it go (later, not
    // from inside the call).
    std::function<void()> closed;

private:
    std::string file_;
    QString student_;
    QString savedOn_;
    QuietOutput quiet_;
    std::unique_ptr<Session> session_;
    GameInfo info_;
    QPointer<TMenuGEN> board_;
    TDati* dati_ = nullptr;  // owned by the board
    std::unique_ptr<WidgetFields> fields_;
    HistoryWindow* history_ = nullptr;  // owned by the board
    ReportWindow* report_ = nullptr;
    bool reportPlaced_ = false;
};

}  // namespace fornaval::ui

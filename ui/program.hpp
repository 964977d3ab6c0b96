#pragma once

#include <memory>

#include <QString>

#include "planning/handlers.hpp"

namespace fornaval::ui {

class TMenuGEN;
class TDati;
class WidgetFields;
class QtServices;

// The application title: the executable's file name without its folder and without
// everything from its first full stop on, the first letter kept and the rest in lower
// case ("/usr/bin/FORNAVAL.bin" gives "Fornaval").
QString applicationTitle(const QString& executable);

// The whole windowed program: the board window (created first, the main window), the
// parameter window it owns, the fields and services over them, the game context and
// the handlers, with every event of the windows routed to its handler.
class Program {
public:
    // Needs a QApplication. The title defaults to the one derived from this executable.
    explicit Program(const QString& title = QString());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the board centred on the screen; its first activation asks for the parameters.
    void show();

    TMenuGEN& board() { return *board_; }
    TDati& parameters() { return *dati_; }
    Fields& fields();
    QtServices& services() { return *services_; }
    GameContext& game() { return *game_; }
    Handlers& handlers() { return *handlers_; }

private:
    std::unique_ptr<TMenuGEN> board_;
    TDati* dati_;  // owned by the board
    std::unique_ptr<WidgetFields> fields_;
    std::unique_ptr<QtServices> services_;
    std::unique_ptr<GameContext> game_;
    std::unique_ptr<Handlers> handlers_;
};

}  // namespace fornaval::ui

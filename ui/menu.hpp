#pragma once

class QAction;
class QMenuBar;

namespace fornaval::ui {

// The board's menu bar: what it offers, each entry an action the program connects.
struct BoardMenu {
    // Partita
    QAction* nuova = nullptr;
    QAction* apriPartita = nullptr;
    QAction* salvaPartita = nullptr;
    QAction* apriScenario = nullptr;
    QAction* esportaGiornale = nullptr;
    QAction* esportaPagella = nullptr;
    QAction* esci = nullptr;
    // Visualizza
    QAction* storico = nullptr;
    QAction* pagella = nullptr;
    // Aiuto
    QAction* guida = nullptr;
    QAction* comeSuggerimento = nullptr;
    QAction* informazioni = nullptr;
};

// Fills the menu bar with the three menus, their mnemonics and shortcuts.
BoardMenu buildBoardMenu(QMenuBar& bar);

}  // namespace fornaval::ui

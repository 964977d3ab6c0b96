#pragma once

#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace fornaval::ui {

// The board's menu bar: what it offers, each entry an action the program connects.
struct BoardMenu {
    // Partita
    QAction* nuova = nullptr;
    QAction* apriPartita = nullptr;
    QAction* salvaPartita = nullptr;
    QAction* apriScenario = nullptr;
    QAction* apriClasse = nullptr;
    QAction* esportaGiornale = nullptr;
    QAction* esportaPagella = nullptr;
    QAction* esci = nullptr;
    // Visualizza
    QAction* storico = nullptr;
    QAction* pagella = nullptr;
    // Ritmo dell'esecuzione automatica: one choice of pace each, its days a second as data
    // (0: as fast as the machine goes), exclusive.
    QMenu* ritmo = nullptr;
    QActionGroup* ritmoScelte = nullptr;
    std::vector<QAction*> ritmi;
    QAction* pausa = nullptr;     // "Pausa", or "Riprendi" while paused
    QAction* unGiorno = nullptr;  // one more day of a paused run
    // Aiuto
    QAction* guida = nullptr;
    QAction* comeSuggerimento = nullptr;
    QAction* informazioni = nullptr;
};

// Fills the menu bar with the three menus, their mnemonics and shortcuts.
BoardMenu buildBoardMenu(QMenuBar& bar);

}  // namespace fornaval::ui

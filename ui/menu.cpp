/*
 * Builds the board's menu bar and returns its actions in a BoardMenu for the caller to connect.
 * Each menu and entry gets an object name alongside its Italian text, and a shortcut is set only
 * where one is given. The pace submenu holds checkable actions in one exclusive group, each
 * carrying its days per second as data.
 */
#include "ui/menu.hpp"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace fornaval::ui {

namespace {

// An empty key sequence, the default, leaves the action without a shortcut.
QAction* entry(QMenu* menu, const char* name, const char* text, const QKeySequence& keys = {}) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) action->setShortcut(keys);
    return action;
}

QMenu* menuOf(QMenuBar& bar, const char* name, const char* title) {
    QMenu* menu = bar.addMenu(QString::fromUtf8(title));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

BoardMenu buildBoardMenu(QMenuBar& bar) {
    BoardMenu m;
    QMenu* partita = menuOf(bar, "menuPartita", "&Partita");
    m.nuova = entry(partita, "nuova", "&Nuova");
    partita->addSeparator();
    m.apriPartita = entry(partita, "apriPartita", "&Apri partita\u2026", QKeySequence(Qt::CTRL | Qt::Key_O));
    m.salvaPartita = entry(partita, "salvaPartita", "&Salva partita\u2026", QKeySequence(Qt::CTRL | Qt::Key_S));
    m.apriScenario = entry(partita, "apriScenario", "Apri s&cenario\u2026");
    m.apriClasse = entry(partita, "apriClasse", "Apri c&lasse\u2026");
    partita->addSeparator();
    m.esportaGiornale = entry(partita, "esportaGiornale", "Esporta &giornale CSV\u2026");
    m.esportaPagella = entry(partita, "esportaPagella", "Esporta &pagella PDF\u2026");
    partita->addSeparator();
    m.esci = entry(partita, "esci", "&Esci", QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* visualizza = menuOf(bar, "menuVisualizza", "&Visualizza");
    m.storico = entry(visualizza, "storico", "&Storico e grafici", QKeySequence(Qt::Key_F2));
    m.pagella = entry(visualizza, "pagella", "&Pagella", QKeySequence(Qt::Key_F3));
    visualizza->addSeparator();
    m.ritmo = visualizza->addMenu(QStringLiteral("&Ritmo dell'esecuzione automatica"));
    m.ritmo->setObjectName(QStringLiteral("menuRitmo"));
    // The group is parented to the submenu and is exclusive, so checking one pace unchecks the
    // others; no pace is checked here.
    m.ritmoScelte = new QActionGroup(m.ritmo);
    m.ritmoScelte->setExclusive(true);
    struct Pace {
        int days;
        const char* text;
    };
    // 0 stands for no limit. Each pace's object name ends in its number of days, from ritmo0 to
    // ritmo1, and its data holds the same number.
    static constexpr Pace kPaces[] = {
        {0, "&Massimo"},
        {50, "50 giorni al secondo"},
        {20, "20 giorni al secondo"},
        {10, "10 giorni al secondo"},
        {5, "5 giorni al secondo"},
        {2, "2 giorni al secondo"},
        {1, "1 giorno al secondo"},
    };
    for (const Pace& pace : kPaces) {
        QAction* choice = m.ritmo->addAction(QString::fromUtf8(pace.text));
        choice->setObjectName(QStringLiteral("ritmo%1").arg(pace.days));
        choice->setCheckable(true);
        choice->setData(pace.days);
        m.ritmoScelte->addAction(choice);
        // ritmi keeps the actions in kPaces order, fastest first.
        m.ritmi.push_back(choice);
    }
    m.pausa = entry(visualizza, "pausa", "P&ausa", QKeySequence(Qt::Key_F5));
    m.unGiorno = entry(visualizza, "unGiorno", "&Un giorno alla volta", QKeySequence(Qt::Key_F6));

    QMenu* aiuto = menuOf(bar, "menuAiuto", "&Aiuto");
    m.guida = entry(aiuto, "guida", "&Guida", QKeySequence(Qt::Key_F1));
    m.comeSuggerimento = entry(aiuto, "comeSuggerimento", "Come funziona il &suggerimento");
    aiuto->addSeparator();
    m.informazioni = entry(aiuto, "informazioni", "&Informazioni su Fornaval");
    return m;
}

}  // namespace fornaval::ui

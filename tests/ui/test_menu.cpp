// The board's menu and what it reaches: the controls below the menu bar, the menu blocked
// with the board, saving and opening games through real files, scenarios, exports, the
// question about an unsaved game, and the help windows.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include "analysis/findings.hpp"
#include "core/value.hpp"
#include "core/version.hpp"
#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/session.hpp"
#include "files/text.hpp"
#include "modal_driver.hpp"
#include "planning/planning.hpp"
#include "planning/rules.hpp"
#include "ui/board/board_window.hpp"
#include "ui/board/parameter_window.hpp"
#include "ui/common/edit_box.hpp"
#include "ui/common/key_button.hpp"
#include "ui/common/labels.hpp"
#include "ui/common/look.hpp"
#include "ui/common/settings.hpp"
#include "ui/help/help_window.hpp"
#include "ui/history/history_window.hpp"
#include "ui/program.hpp"
#include "ui/report/report_window.hpp"
#include "ui/startup.hpp"

using namespace fornaval;
using namespace fornaval::ui;

namespace {

// Confirmed with the planning mode on, and some days played with orders typed and suggested.
bool startAndPlay(Program& p, int days, QByteArray* why, const QString& length = QString()) {
    if (!startProgram(
            p,
            [&](TDati& dati) {
                if (!length.isEmpty()) typeInto(dati.field(ParamField::durata), length);
                QTest::keyClick(dati.conferma(), 'P');
                click(dati.conferma());
            },
            why))
        return false;
    typeInto(p.board().field(BoardField::ordine_N2).edit, QStringLiteral("7"));
    for (int i = 0; i < days; ++i) {
        if (i == 1) QTest::keyClick(p.board().calcolo(), 'S');
        click(p.board().calcolo());
    }
    return true;
}

// Everything a game on the board is: every field, bar, truck and flag, the seed word, the
// days in the log, and the script the recorder would save.
QStringList snapshot(Program& p) {
    QStringList s;
    Fields& f = p.fields();
    for (std::size_t i = 0; i < kBoardCount; ++i) {
        const auto b = static_cast<BoardField>(i);
        s << q(std::string(info(b).name) + "=" + f.text(b));
    }
    for (std::size_t i = 0; i < kParamCount; ++i) {
        const auto d = static_cast<ParamField>(i);
        s << q(std::string(info(d).name) + "=" + f.text(d));
    }
    for (Node n : kNodes) s << QStringLiteral("bar %1 truck %2").arg(f.barPosition(n)).arg(f.truckLeft(n));
    s << QStringLiteral("marker %1 conferma %2").arg(f.visible(Flag::Suggerimento_IMG)).arg(f.visible(Flag::conferma));
    s << QStringLiteral("seed %1 days %2").arg(p.game().seed()).arg(p.game().log().days().size());
    for (const std::string& l : p.recorder().lines()) s << q(l);
    return s;
}

void writeText(const QString& path, const std::string& text) { writeFileAtomically(path.toStdString(), text); }

std::string readText(const QString& path) { return readFile(path.toStdString()); }

QString plain(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// The box's button for an answer to the question about an unsaved game.
QMessageBox::StandardButton answerButton(const QString& answer) {
    if (answer == QStringLiteral("save")) return QMessageBox::Save;
    if (answer == QStringLiteral("discard")) return QMessageBox::Discard;
    return QMessageBox::Cancel;
}

enum class Place { Box, LeftEdge, RightEdge };

struct ControlPlace {
    const char* name;
    Place place;
    int left, top, width, height;  // for an edge, `left` is that edge
};

// The layout of the board, every named control, in layout pixels from the top-left corner
// of the board's area.
constexpr ControlPlace kControls[] = {
    {"Ven_F", Place::RightEdge, 77, 149, 11, 25},
    {"Veicolo_M", Place::Box, 8, 42, 50, 50},
    {"Barra_M", Place::Box, 8, 87, 349, 17},
    {"inv_M", Place::Box, 153, 60, 53, 21},
    {"gg_M", Place::Box, 212, 60, 33, 21},
    {"Viaggio_M", Place::Box, 393, 15, 33, 21},
    {"ordine_M", Place::Box, 381, 59, 50, 24},
    {"Pos_M", Place::Box, 359, 201, 85, 41},
    {"Ord_M", Place::Box, 357, 306, 46, 21},
    {"Mant_M", Place::Box, 410, 306, 51, 21},
    {"Veicolo_N1", Place::Box, 503, 23, 50, 50},
    {"Veicolo_N2", Place::Box, 503, 79, 50, 50},
    {"Veicolo_N3", Place::Box, 503, 135, 50, 50},
    {"barra_N1", Place::Box, 503, 64, 312, 17},
    {"barra_N2", Place::Box, 503, 120, 312, 17},
    {"barra_N3", Place::Box, 503, 178, 312, 17},
    {"inv_N1", Place::Box, 616, 31, 60, 27},
    {"gg_N1", Place::Box, 680, 31, 33, 27},
    {"inv_N2", Place::Box, 616, 87, 60, 27},
    {"gg_N2", Place::Box, 680, 87, 33, 27},
    {"inv_N3", Place::Box, 616, 145, 60, 27},
    {"gg_N3", Place::Box, 680, 145, 33, 27},
    {"viaggio_N", Place::Box, 873, 4, 33, 21},
    {"ordine_N1", Place::Box, 863, 77, 60, 27},
    {"ordine_N2", Place::Box, 863, 110, 60, 27},
    {"ordine_N3", Place::Box, 863, 143, 60, 27},
    {"Pos_N1", Place::Box, 616, 278, 50, 27},
    {"Ven_N1", Place::Box, 690, 283, 38, 21},
    {"Ric_N1", Place::Box, 739, 283, 50, 21},
    {"Acq_N1", Place::Box, 795, 283, 50, 21},
    {"Ord_N1", Place::Box, 851, 283, 50, 21},
    {"Mant_N1", Place::Box, 907, 283, 50, 21},
    {"Pos_N2", Place::Box, 616, 305, 50, 27},
    {"Ven_N2", Place::Box, 690, 310, 38, 21},
    {"Ric_N2", Place::Box, 739, 310, 50, 21},
    {"Acq_N2", Place::Box, 795, 310, 50, 21},
    {"Ord_N2", Place::Box, 851, 310, 50, 21},
    {"Mant_N2", Place::Box, 907, 310, 50, 21},
    {"Pos_N3", Place::Box, 616, 332, 50, 27},
    {"Ven_N3", Place::Box, 690, 337, 38, 21},
    {"Ric_N3", Place::Box, 738, 337, 50, 21},
    {"Acq_N3", Place::Box, 794, 337, 50, 21},
    {"Ord_N3", Place::Box, 850, 337, 50, 21},
    {"Mant_N3", Place::Box, 906, 337, 50, 21},
    {"Pos_TN", Place::Box, 624, 378, 42, 21},
    {"Ven_TN", Place::Box, 690, 378, 38, 21},
    {"Ric_TN", Place::Box, 734, 378, 56, 21},
    {"Acq_TN", Place::Box, 796, 378, 50, 21},
    {"Ord_TN", Place::Box, 851, 378, 50, 21},
    {"Mant_TN", Place::Box, 907, 378, 49, 21},
    {"Qm_M", Place::LeftEdge, 130, 293, 32, 13},
    {"Qm_N", Place::LeftEdge, 130, 312, 32, 13},
    {"VediDati", Place::Box, 10, 345, 88, 47},
    {"Nuova", Place::Box, 104, 345, 66, 47},
    {"calcolo", Place::Box, 204, 345, 166, 47},
    {"Automatico", Place::Box, 204, 282, 75, 25},
    {"suggerimento", Place::Box, 204, 310, 75, 25},
    {"giorno", Place::RightEdge, 147, 414, 17, 33},
    {"Profitto", Place::RightEdge, 397, 414, 162, 33},
    {"freccia", Place::Box, 75, 23, 710, 189},
    {"logo_F", Place::Box, 8, 110, 88, 84},
    {"Logo_OM", Place::Box, 363, 42, 88, 84},
    {"Logo_M", Place::Box, 344, 132, 128, 128},
    {"Image4", Place::Box, 368, 266, 76, 47},
    {"Logo_ON", Place::Box, 821, 31, 135, 173},
    {"Image1", Place::Box, 556, 249, 128, 128},
    {"logo_N", Place::Box, 710, 227, 213, 228},
    {"logo", Place::Box, 450, 370, 91, 85},
    {"logo2", Place::Box, 425, 402, 98, 43},
};

struct CaptionPlace {
    const char* caption;
    int left, top;
};

constexpr CaptionPlace kCaptions[] = {
    {"Fabbrica  ", 13, 115},
    {"Q In Viaggio", 152, 46},
    {"Giorni", 216, 46},
    {"Viaggio", 357, 18},
    {"giorni", 429, 18},
    {"Ordine M.", 379, 104},
    {"Magazzino  ", 376, 146},
    {"ordine", 357, 287},
    {"mantenimento", 393, 287},
    {"Q In Viaggio", 616, 17},
    {"Giorni", 680, 17},
    {"Viaggio", 835, 7},
    {"giorni", 912, 7},
    {"1.", 846, 79},
    {"2.", 846, 110},
    {"3.", 846, 143},
    {"Ordine negozi ", 848, 178},
    {"Negozio 1 ", 553, 286},
    {"Negozio 2 ", 553, 314},
    {"Negozio 3 ", 553, 340},
    {"Totali ", 578, 381},
    {"Posseduto", 618, 259},
    {"Venduto", 690, 264},
    {"Ricavo", 741, 264},
    {"acquisto", 795, 264},
    {"ordine", 852, 264},
    {"mantenim.", 906, 264},
    {"Costi ", 863, 249},
    {"Ordine medio Magazzino", 7, 293},
    {"Ordine medio Negozio", 7, 312},
    {"Giorno", 10, 420},
    {"Profitto", 153, 420},
    {"\u20AC", 403, 420},
};

}  // namespace

class MenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void controlsStandBelowTheMenu();
    void menuEntries_data();
    void menuEntries();
    void windowsOfTheMenu_data();
    void windowsOfTheMenu();
    void menuBlockedWhileParametersAreShown();
    void closeBoxGoesThroughTheHandler();
    void saveAndOpenRoundTrip();
    void badFileLeavesTheBoard_data();
    void badFileLeavesTheBoard();
    void textsLongerThanTheBoxesHold_data();
    void textsLongerThanTheBoxesHold();
    void unsavedGameIsAskedAbout_data();
    void unsavedGameIsAskedAbout();
    void nothingToAskAbout();
    void openedWithTheParameterWindowUp();
    void aGameThatCannotBeSaved();
    void scenarioRecordsAScriptThatReplays();
    void titleNamesTheGame();
    void unsavedRuleThroughTheWindows_data();
    void unsavedRuleThroughTheWindows();
    void qtSpeaksItalian();
    void windowsKeepTheirPlaces();
    void exports();
    void closingTheBoardDuringARun_data();
    void closingTheBoardDuringARun();
    void closingTheBoardFromARunsBox_data();
    void closingTheBoardFromARunsBox();
    void savedDuringARunItOpensAtThatDay();
    void suggestionExplained();
    void guideKeepsThePlanningModeHidden();
    void guideExplainsTheFindings();

private:
    QTemporaryDir dir_;
};

void MenuTest::initTestCase() {
    QVERIFY(dir_.isValid());
    // Closing a board must not end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Each control stands where the layout puts it, measured from the board's area, and that
// area begins right below the menu bar: in the window, everything is lower by the menu
// bar's height and nothing else. Checked as built and again once shown.
void MenuTest::controlsStandBelowTheMenu() {
    Program p;
    TMenuGEN& board = p.board();
    QWidget* area = board.client();
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            QByteArray why;
            QVERIFY2(startProgram(
                         p, [](TDati& d) { d.close(); }, &why),
                     why);
        }
        const int menu = board.menuBar()->height();
        QVERIFY(menu > 0);
        QCOMPARE(board.menuBar()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(area->geometry(), QRect(0, menu, 964, 462));
        QCOMPARE(board.size(), QSize(964, 462 + menu));

        int found = 0;
        for (const ControlPlace& c : kControls) {
            auto* w = area->findChild<QWidget*>(QString::fromLatin1(c.name), Qt::FindDirectChildrenOnly);
            QVERIFY2(w, c.name);
            const QRect g = w->geometry();
            QRect want(c.left, c.top, c.width, c.height);
            if (c.place == Place::LeftEdge) want = QRect(c.left, c.top, g.width(), g.height());
            if (c.place == Place::RightEdge) want = QRect(c.left - g.width(), c.top, g.width(), g.height());
            QVERIFY2(g == want, qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                               .arg(QString::fromLatin1(c.name))
                                               .arg(g.x())
                                               .arg(g.y())
                                               .arg(g.width())
                                               .arg(g.height())));
            QCOMPARE(w->mapTo(&board, QPoint(0, 0)), want.topLeft() + QPoint(0, menu));
            ++found;
        }
        QList<QLabel*> captions;
        for (QLabel* l : area->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->objectName().isEmpty()) captions << l;
        for (const CaptionPlace& c : kCaptions) {
            const QString text = QString::fromUtf8(c.caption);
            const auto at = std::find_if(captions.begin(), captions.end(), [&](QLabel* l) {
                return l->text() == text && l->pos() == QPoint(c.left, c.top);
            });
            QVERIFY2(at != captions.end(),
                     qPrintable(QStringLiteral("\"%1\" at %2,%3").arg(text).arg(c.left).arg(c.top)));
            QCOMPARE((*at)->mapTo(&board, QPoint(0, 0)), QPoint(c.left, c.top + menu));
            captions.erase(at);
            ++found;
        }
        // Every control of the board's area has been checked.
        QCOMPARE(area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), found);
    }
}

void MenuTest::menuEntries_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");
    const auto row = [](const char* menu, const char* entry, const char* text, QKeySequence keys = {}) {
        QTest::newRow(entry) << QString::fromLatin1(menu) << QString::fromLatin1(entry) << QString::fromUtf8(text)
                             << keys;
    };
    row("menuPartita", "nuova", "&Nuova");
    row("menuPartita", "apriPartita", "&Apri partita\u2026", QKeySequence(Qt::CTRL | Qt::Key_O));
    row("menuPartita", "salvaPartita", "&Salva partita\u2026", QKeySequence(Qt::CTRL | Qt::Key_S));
    row("menuPartita", "apriScenario", "Apri s&cenario\u2026");
    row("menuPartita", "apriClasse", "Apri c&lasse\u2026");
    row("menuPartita", "esportaGiornale", "Esporta &giornale CSV\u2026");
    row("menuPartita", "esportaPagella", "Esporta &pagella PDF\u2026");
    row("menuPartita", "esci", "&Esci", QKeySequence(Qt::CTRL | Qt::Key_Q));
    row("menuVisualizza", "storico", "&Storico e grafici", QKeySequence(Qt::Key_F2));
    row("menuVisualizza", "pagella", "&Pagella", QKeySequence(Qt::Key_F3));
    row("menuRitmo", "ritmo0", "&Massimo");
    row("menuRitmo", "ritmo50", "50 giorni al secondo");
    row("menuRitmo", "ritmo1", "1 giorno al secondo");
    row("menuVisualizza", "pausa", "P&ausa", QKeySequence(Qt::Key_F5));
    row("menuVisualizza", "unGiorno", "&Un giorno alla volta", QKeySequence(Qt::Key_F6));
    row("menuAiuto", "guida", "&Guida", QKeySequence(Qt::Key_F1));
    row("menuAiuto", "comeSuggerimento", "Come funziona il &suggerimento");
    row("menuAiuto", "informazioni", "&Informazioni su Fornaval");
}

void MenuTest::menuEntries() {
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    Program p;
    const QStringList titles = {QStringLiteral("&Partita"), QStringLiteral("&Visualizza"), QStringLiteral("&Aiuto")};
    QStringList seen;
    for (QAction* a : p.board().menuBar()->actions()) seen << a->text();
    QCOMPARE(seen, titles);
    auto* m = p.board().menuBar()->findChild<QMenu*>(menu);
    QVERIFY(m);
    QAction* action = nullptr;
    for (QAction* a : m->actions())
        if (a->objectName() == entry) action = a;
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), keys);
}

// Each window of the menu comes up by its entry (and its key, where it has one), made
// when first asked for and reused afterwards.
void MenuTest::windowsOfTheMenu_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shows");
    QTest::newRow("Storico e grafici") << "storico" << int(Qt::Key_F2) << "Storico e grafici"
                                       << "";
    QTest::newRow("Pagella") << "pagella" << int(Qt::Key_F3) << "Pagella"
                             << "";
    QTest::newRow("Guida") << "guida" << int(Qt::Key_F1) << "Guida di Fornaval"
                           << "Lo scopo del gioco";
    QTest::newRow("suggerimento") << "comeSuggerimento" << 0 << "Come funziona il suggerimento"
                                  << "Q = 218 pezzi";
    QTest::newRow("Informazioni") << "informazioni" << 0 << "Informazioni su Fornaval"
                                  << "GPL-3.0-or-later";
}

void MenuTest::windowsOfTheMenu() {
    QFETCH(QString, entry);
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(QString, shows);
    Program p;
    // Nothing is made before it is asked for.
    QVERIFY(!p.history() && !p.report() && !p.guide() && !p.suggestion() && !p.about());
    QByteArray why;
    QVERIFY2(startProgram(
                 p, [](TDati& d) { click(d.conferma()); }, &why),
             why);
    auto* action = p.board().menuBar()->findChild<QAction*>(entry);
    QVERIFY(action);
    ModalCatcher none;
    for (int round = 0; round < 2; ++round) {
        if (key != 0 && round == 0) {
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        } else {
            action->trigger();
        }
        QWidget* window = nullptr;
        QString text;
        if (entry == QStringLiteral("storico")) window = p.history();
        if (entry == QStringLiteral("pagella")) window = p.report();
        if (entry == QStringLiteral("guida")) window = p.guide(), text = p.guide()->browser()->toPlainText();
        if (entry == QStringLiteral("comeSuggerimento"))
            window = p.suggestion(), text = p.suggestion()->browser()->toPlainText();
        if (entry == QStringLiteral("informazioni")) window = p.about(), text = p.about()->text();
        QVERIFY2(window, qPrintable(entry));
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), title);
        QVERIFY(text.contains(shows));
        window->close();
        QVERIFY(!window->isVisible());
    }
    QCOMPARE(none.seen, QStringList());
    if (entry == QStringLiteral("informazioni")) {
        QVERIFY(p.about()->text().contains(q(std::string(kVersion))));
        QCOMPARE(p.about()->textFormat(), Qt::PlainText);
    }
}

// Like the rest of the board, the menu takes nothing while the parameter window is up,
// whether at start-up or for viewing.
void MenuTest::menuBlockedWhileParametersAreShown() {
    Program p;
    QMenuBar* bar = p.board().menuBar();
    const auto blocked = [&] {
        if (bar->isEnabled()) return false;
        for (QAction* a : bar->findChildren<QAction*>())
            if (a->isEnabled() && !a->isSeparator()) return false;
        // A click on "Partita" opens nothing.
        const QPoint at = bar->mapTo(&p.board(), bar->actionGeometry(bar->actions().first()).center());
        QTest::mouseClick(p.board().windowHandle(), Qt::LeftButton, {}, at);
        QTest::qWait(20);
        return QApplication::activePopupWidget() == nullptr;
    };
    bool atStart = false, viewing = false;
    QByteArray why;
    QVERIFY2(startProgram(
                 p,
                 [&](TDati& d) {
                     atStart = blocked();
                     click(d.conferma());
                 },
                 &why),
             why);
    QVERIFY(atStart);
    QVERIFY(bar->isEnabled());
    // All but pausing, which waits for an automatic run.
    const BoardMenu& m = p.board().menu();
    for (QAction* a : bar->findChildren<QAction*>())
        QVERIFY2(a->isEnabled() == (a != m.pausa && a != m.unGiorno), qPrintable(a->text()));
    ModalDriver driver;
    driver.then("the parameter window for viewing", ModalDriver::isParameters, [&](QWidget* w) {
        viewing = blocked();
        w->close();
    });
    QVERIFY2(driver.run([&] { click(p.board().VediDati()); }), driver.report());
    QVERIFY(viewing);
    QVERIFY(bar->isEnabled());
}

// The close box is an action the handlers run, so the recorder writes it down; the window
// closes only through the handler.
void MenuTest::closeBoxGoesThroughTheHandler() {
    Program p;
    bool closedByHandler = false;
    QByteArray why;
    QVERIFY2(startProgram(
                 p, [](TDati& d) { d.close(); }, &why),
             why);
    QVERIFY(!p.parameters().isVisible());
    QCOMPARE(q(p.recorder().lines().back()), QStringLiteral("click close"));
    // With no handler connected, the close box does not hide the window by itself.
    TDati alone(nullptr);
    alone.show();
    QObject::connect(&alone, &TDati::closeRequested, &alone, [&] { closedByHandler = true; });
    alone.close();
    QVERIFY(closedByHandler);
    QVERIFY(alone.isVisible());
}

// Saved to a file and opened again, the board comes back as it was: every text, bar,
// truck and flag, the seed word, the days of the log and the script, and play goes on
// from there as it would have.
void MenuTest::saveAndOpenRoundTrip() {
    Program p;
    QByteArray why;
    QVERIFY2(startAndPlay(p, 4, &why), why);
    // A parameter changed while viewing, and the close box: both go into the script.
    ModalDriver view;
    view.then("the parameter window for viewing", ModalDriver::isParameters, [](QWidget* w) {
        typeInto(static_cast<TDati*>(w)->field(ParamField::R_pezzo), QStringLiteral("110"));
        w->close();
    });
    QVERIFY2(view.run([&] { click(p.board().VediDati()); }), view.report());
    click(p.board().calcolo());
    const QStringList before = snapshot(p);
    QVERIFY(before.contains(QStringLiteral("click close")));

    const QString path = dir_.filePath(QStringLiteral("round.fvl"));
    p.chooseFile = [&](FileRole role) {
        return role == FileRole::SaveGame || role == FileRole::OpenGame ? path : QString();
    };
    {
        ModalCatcher none;
        p.board().menu().salvaPartita->trigger();
        QCOMPARE(none.seen, QStringList());
    }
    QVERIFY(!p.unsaved());
    QVERIFY(q(readText(path)).startsWith(QStringLiteral("# Fornaval partita\n")));

    // Played on, then opened again: back where it was saved.
    click(p.board().calcolo());
    click(p.board().calcolo());
    QVERIFY(snapshot(p) != before);
    ModalDriver discard;
    discard.then("the question about the unsaved game", ModalDriver::isMessageBox,
                 [](QWidget* w) { click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Discard)); });
    QVERIFY2(discard.run([&] { p.board().menu().apriPartita->trigger(); }), discard.report());
    QCOMPARE(snapshot(p), before);
    QVERIFY(!p.unsaved());

    // Another program opens it the same way, and a day played on both comes out the same.
    Program other;
    QVERIFY2(startProgram(
                 other, [](TDati& d) { d.close(); }, &why),
             why);
    QVERIFY(other.openGame(path));
    QCOMPARE(snapshot(other), before);
    click(p.board().calcolo());
    click(other.board().calcolo());
    QCOMPARE(snapshot(other), snapshot(p));
    QCOMPARE(q(other.fields().text(BoardField::giorno)), QStringLiteral("6"));
}

void MenuTest::badFileLeavesTheBoard_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QByteArray head = "# Fornaval partita\n# formato: 1\n";
    QTest::newRow("missing") << "missing.fvl" << QByteArray() << "missing.fvl";
    QTest::newRow("a scenario") << "s.fvl" << QByteArray("# Fornaval scenario\n# formato: 1\n")
                                << "not a Fornaval saved game";
    QTest::newRow("malformed line") << "m.fvl" << head + "seed 1\nclick conferma\nfrobnicate\n"
                                    << "line 5";
    QTest::newRow("refused line") << "r.fvl" << head + "seed 1\nclick calcolo\n"
                                  << "line 4: does not replay";
    QTest::newRow("fails half way") << "h.fvl"
                                    << head + "seed 1\nclick conferma\nclick calcolo\nclick calcolo\nclick conferma\n"
                                    << "line 7: does not replay";
    QTest::newRow("a directory") << "." << QByteArray() << "";
    // A run's turns past the last day are counted, not played (a durata of 2000000000
    // opens at once), but thousands of whole games of runs would replay for minutes.
    QByteArray games = head + "seed 1\nclick conferma\n";
    for (int i = 0; i < 6000; ++i) games += "click Nuova\nkey conferma P\nclick conferma\nkey calcolo A\n";
    QTest::newRow("thousands of automatic runs")
        << "e.fvl" << games << "line 20008: its automatic runs play more than 1000000 days";
}

// A file that does not open shows one error box naming the file (and the line), and the
// board, its log, its seed word and its script stay as they were.
void MenuTest::badFileLeavesTheBoard() {
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString path = file == QStringLiteral(".") ? dir_.path() : dir_.filePath(file);
    if (!text.isEmpty()) writeText(path, text.toStdString());
    Program p;
    QByteArray why;
    QVERIFY2(startAndPlay(p, 3, &why), why);
    const QStringList before = snapshot(p);
    BoxSeen seen;
    bool opened = true;
    ModalDriver driver;
    driver.then("the error box", ModalDriver::isMessageBox, [&](QWidget* w) {
        seen = capture(qobject_cast<QMessageBox*>(w));
        click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok));
    });
    QVERIFY2(driver.run([&] { opened = p.openGame(path); }), driver.report());
    QVERIFY(!opened);
    QVERIFY2(seen.text.startsWith(QStringLiteral("La partita non si pu\u00F2 aprire.\n")), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(QDir::toNativeSeparators(path)), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(message), qPrintable(seen.text));
    QCOMPARE(seen.icon, int(QMessageBox::Critical));
    QCOMPARE(seen.textFormat, int(Qt::PlainText));
    QCOMPARE(snapshot(p), before);
    QVERIFY(p.unsaved());
}

void MenuTest::textsLongerThanTheBoxesHold_data() {
    QTest::addColumn<bool>("scenario");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("refused");  // what the message names; empty where the file opens
    QTest::addColumn<int>("orderLength");  // of ordine_M once opened
    const QByteArray longest(FieldEdit::kMaxLength, '7');
    const QByteArray head = "# Fornaval partita\n# formato: 1\nseed 1\n";
    const auto row = [](const char* name, bool scenario, const QByteArray& text, const char* refused, int length) {
        QTest::newRow(name) << scenario << text << QString::fromUtf8(refused) << length;
    };
    row("a parameter one past", false, head + "type Dati.R_pezzo " + longest + "1\n",
        "il testo di Dati.R_pezzo ha 10001 caratteri", 0);
    row("an order one past", false, head + "click conferma\ntype MenuGEN.ordine_M 1" + longest + "\n",
        "il testo di MenuGEN.ordine_M ha 10001 caratteri", 0);
    // Counted as the box counts: a character beyond the 16-bit range takes two.
    row("wide characters one past", false,
        head + "click conferma\ntype MenuGEN.ordine_M " + QByteArray(FieldEdit::kMaxLength - 1, '7') +
            "\xF0\x9F\x98\x80\n",
        "il testo di MenuGEN.ordine_M ha 10001 caratteri", 0);
    row("a scenario's parameter one past", true,
        "# Fornaval scenario\n# formato: 1\n# titolo: Lungo\ntype Dati.anno " + longest + "1\n",
        "il testo di Dati.anno ha 10001 caratteri", 0);
    row("an order as long as a box holds", false, head + "click conferma\ntype MenuGEN.ordine_M " + longest + "\n", "",
        FieldEdit::kMaxLength);
    // Only what the windows would show counts: a longer text typed over opens.
    row("a longer text typed over", false,
        head + "click conferma\ntype MenuGEN.ordine_M 1" + longest + "\ntype MenuGEN.ordine_M 5\n", "", 1);
}

// The windows' boxes hold texts up to a length, the headless driver and saved games any:
// a file whose texts the boxes would cut opens with an error box naming the file and the
// field, and leaves the board as it was, rather than showing a cut text.
void MenuTest::textsLongerThanTheBoxesHold() {
    QFETCH(bool, scenario);
    QFETCH(QByteArray, text);
    QFETCH(QString, refused);
    QFETCH(int, orderLength);
    const QString path = dir_.filePath(scenario ? QStringLiteral("lungo.fvs") : QStringLiteral("lungo.fvl"));
    writeText(path, text.toStdString());
    Program p;
    QByteArray why;
    // Days played, and not saved, where the board must stay as it was; none where the file opens.
    QVERIFY2(startAndPlay(p, refused.isEmpty() ? 0 : 3, &why), why);
    const QStringList before = snapshot(p);
    if (refused.isEmpty()) {
        ModalCatcher none;
        QVERIFY(p.openGame(path));
        QVERIFY2(none.seen.isEmpty(), qPrintable(none.seen.join(QLatin1Char('\n'))));
        QCOMPARE(p.fields().text(BoardField::ordine_M).size(), std::size_t(orderLength));
        return;
    }
    BoxSeen seen;
    bool opened = true;
    ModalDriver driver;
    driver.then("the error box", ModalDriver::isMessageBox, [&](QWidget* w) {
        seen = capture(qobject_cast<QMessageBox*>(w));
        click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok));
    });
    QVERIFY2(driver.run([&] { opened = scenario ? p.openScenario(path) : p.openGame(path); }), driver.report());
    QVERIFY(!opened);
    QVERIFY2(seen.text.contains(QDir::toNativeSeparators(path) + QStringLiteral(": ") + refused),
             qPrintable(seen.text));
    QVERIFY2(seen.text.contains(QStringLiteral("al massimo 10000")), qPrintable(seen.text));
    QCOMPARE(seen.icon, int(QMessageBox::Critical));
    QCOMPARE(snapshot(p), before);
}

void MenuTest::unsavedGameIsAskedAbout_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("savePicked");  // a file is picked when asked where to save
    for (const char* trigger : {"Nuova button", "Nuova menu", "open game", "open scenario", "close"})
        for (const char* answer : {"save", "discard", "cancel"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(trigger, answer))) << trigger << answer << true;
    QTest::newRow("Nuova, save with no file picked") << "Nuova button"
                                                     << "save" << false;
    QTest::newRow("close, save with no file picked") << "close"
                                                     << "save" << false;
}

// A game with days played and not saved is asked about before it would be lost: saving
// writes it and goes on, not saving goes on, cancelling (or not picking a file to save to)
// leaves everything as it was.
void MenuTest::unsavedGameIsAskedAbout() {
    QFETCH(QString, trigger);
    QFETCH(QString, answer);
    QFETCH(bool, savePicked);
    const QString saved = dir_.filePath(QStringLiteral("asked.fvl"));
    QFile::remove(saved);
    const QString game = dir_.filePath(QStringLiteral("other.fvl"));
    writeText(game, "# Fornaval partita\n# formato: 1\nseed 5\nclick conferma\nclick calcolo\n");
    const QString scenario = dir_.filePath(QStringLiteral("other.fvs"));
    writeText(scenario, "# Fornaval scenario\n# formato: 1\n# titolo: Prova\ntype Dati.venditemax 9\n");

    Program p;
    QByteArray why;
    QVERIFY2(startAndPlay(p, 2, &why), why);
    QVERIFY(p.unsaved());
    const QStringList before = snapshot(p);
    p.chooseFile = [&](FileRole role) {
        switch (role) {
            case FileRole::SaveGame: return savePicked ? saved : QString();
            case FileRole::OpenGame: return game;
            case FileRole::OpenScenario: return scenario;
            default: return QString();
        }
    };
    const bool goesOn = answer == QStringLiteral("discard") || (answer == QStringLiteral("save") && savePicked);
    const bool asksForParameters =
        trigger.startsWith(QStringLiteral("Nuova")) || trigger == QStringLiteral("open scenario");
    QString typedScenario;
    ModalDriver driver;
    QPoint offCentre;
    driver.then("the question about the unsaved game", ModalDriver::isMessageBox, [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        offCentre = capture(box).offCentre;
        QStringList buttons;
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
        buttons.sort();
        if (buttons != QStringList{QStringLiteral("&Non salvare"), QStringLiteral("&Salva"), QStringLiteral("Annulla")})
            return;  // the test times out waiting and says so
        click(box->button(answerButton(answer)));
    });
    if (goesOn && trigger == QStringLiteral("open scenario"))
        driver.then("the scenario", ModalDriver::isMessageBox,
                    [](QWidget* w) { click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)); });
    if (goesOn && asksForParameters)
        driver.then("the parameter window for the new game", ModalDriver::isParameters, [&](QWidget* w) {
            typedScenario = static_cast<TDati*>(w)->field(ParamField::venditemax)->text();
            w->close();
        });
    QVERIFY2(driver.run([&] {
        if (trigger == QStringLiteral("Nuova button")) click(p.board().Nuova());
        if (trigger == QStringLiteral("Nuova menu")) p.board().menu().nuova->trigger();
        if (trigger == QStringLiteral("open game")) p.board().menu().apriPartita->trigger();
        if (trigger == QStringLiteral("open scenario")) p.board().menu().apriScenario->trigger();
        if (trigger == QStringLiteral("close")) p.board().close();
    }),
             driver.report());

    // Centred with its frame on the screen, as every box of the program.
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    QCOMPARE(QFile::exists(saved), answer == QStringLiteral("save") && savePicked);
    if (QFile::exists(saved)) {
        // What was saved is the game that was asked about.
        Program check;
        QVERIFY(check.openGame(saved));
        QCOMPARE(snapshot(check), before);
    }
    if (!goesOn) {
        QCOMPARE(snapshot(p), before);
        QVERIFY(p.board().isVisible());
        return;
    }
    const std::string day = p.fields().text(BoardField::giorno);
    if (trigger == QStringLiteral("close")) QVERIFY(!p.board().isVisible());
    if (asksForParameters) QCOMPARE(day, "0");
    if (trigger == QStringLiteral("open game")) QCOMPARE(day, "1");
    if (trigger == QStringLiteral("open scenario")) QCOMPARE(typedScenario, QStringLiteral("9"));
}

// Nothing is asked when no day has been played, nor right after saving or opening.
void MenuTest::nothingToAskAbout() {
    Program p;
    QByteArray why;
    QVERIFY2(startProgram(
                 p, [](TDati& d) { click(d.conferma()); }, &why),
             why);
    const auto newGameAsksNothing = [&] {
        ModalDriver driver;
        driver.then("the parameter window", ModalDriver::isParameters,
                    [](QWidget* w) { click(static_cast<TDati*>(w)->conferma()); });
        return driver.run([&] { p.board().menu().nuova->trigger(); });
    };
    QVERIFY(newGameAsksNothing());
    click(p.board().calcolo());
    QVERIFY(p.unsaved());
    const QString path = dir_.filePath(QStringLiteral("quiet.fvl"));
    QVERIFY(p.saveGame(path));
    QVERIFY(!p.unsaved());
    QVERIFY(newGameAsksNothing());
    {
        ModalCatcher none;
        QVERIFY(p.openGame(path));
        QCOMPARE(none.seen, QStringList());
    }
    QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("1"));
    QVERIFY(!p.unsaved());
    QVERIFY(newGameAsksNothing());
    // "Esci" closes the board, which ends the program.
    ModalCatcher none;
    p.board().menu().esci->trigger();
    QVERIFY(!p.board().isVisible());
    QCOMPARE(none.seen, QStringList());
}

// A game saved while the parameter window was up (a script can end there) opens with the
// window up again, in its mode; closing it is written down after the file's lines.
void MenuTest::openedWithTheParameterWindowUp() {
    const QString path = dir_.filePath(QStringLiteral("viewing.fvl"));
    writeText(path,
              "# Fornaval partita\n# formato: 1\nseed 3\nclick conferma\nclick calcolo\nclick VediDati\n"
              "type Dati.R_pezzo 90\n");
    Program p;
    QByteArray why;
    QVERIFY2(startProgram(
                 p, [](TDati& d) { d.close(); }, &why),
             why);
    bool viewMode = false;
    QString price;
    ModalDriver driver;
    driver.then("the parameter window of the opened game", ModalDriver::isParameters, [&](QWidget* w) {
        auto* dati = static_cast<TDati*>(w);
        viewMode = !dati->conferma()->isVisible();
        price = dati->field(ParamField::R_pezzo)->text();
        w->close();
    });
    bool opened = false;
    QVERIFY2(driver.run([&] { opened = p.openGame(path); }), driver.report());
    QVERIFY(opened);
    QVERIFY(viewMode);
    QCOMPARE(price, QStringLiteral("90"));
    QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("1"));
    const std::vector<std::string> lines = p.recorder().lines();
    QCOMPARE(q(lines.back()), QStringLiteral("click close"));
    QCOMPARE(q(lines[lines.size() - 2]), QStringLiteral("type Dati.R_pezzo 90"));
}

// A text that a saved game cannot hold (a line break, put there by a paste from elsewhere)
// is said in the error box, and no file is written.
void MenuTest::aGameThatCannotBeSaved() {
    Program p;
    QByteArray why;
    QVERIFY2(startProgram(
                 p,
                 [&](TDati& d) {
                     p.fields().setText(ParamField::R_pezzo, "1\n2");
                     click(d.conferma());
                 },
                 &why),
             why);
    if (p.fields().text(ParamField::R_pezzo) != "1\n2") QSKIP("the edit box does not keep a line break");
    BoxSeen seen;
    ModalDriver driver;
    driver.then("the error box", ModalDriver::isMessageBox, [&](QWidget* w) {
        seen = capture(qobject_cast<QMessageBox*>(w));
        click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok));
    });
    const QString path = dir_.filePath(QStringLiteral("broken.fvl"));
    bool saved = true;
    QVERIFY2(driver.run([&] { saved = p.saveGame(path); }), driver.report());
    QVERIFY(!saved);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(seen.text, QStringLiteral("La partita non si pu\u00F2 salvare.\n"
                                       "Dati.R_pezzo holds a line break, which a saved game cannot keep."));
}

// "Apri scenario" starts a new game with the scenario's parameters and seed word typed in
// while the parameter window is up: the script reads "click Nuova", the parameters, the
// seed, and replays to the board. The scenario's title and code go with the game.
void MenuTest::scenarioRecordsAScriptThatReplays() {
    const QString path = dir_.filePath(QStringLiteral("classe.fvs"));
    const std::string text =
        "# Fornaval scenario\n# formato: 1\n# titolo: Domanda alta\n"
        "# descrizione: Ogni negozio vende fino a 8 pezzi al giorno.\n# descrizione: <b>Attenzione</b> ai costi.\n"
        "seed 42\ntype Dati.venditemax 8\ntype Dati.R_pezzo 120\n";
    writeText(path, text);
    const std::string code = parseScenario(text, "x").code();
    Program p;
    QByteArray why;
    QVERIFY2(startProgram(
                 p, [](TDati& d) { click(d.conferma()); }, &why),
             why);
    p.chooseFile = [&](FileRole role) { return role == FileRole::OpenScenario ? path : QString(); };
    QString venditemax, price;
    bool entryMode = false;
    BoxSeen told;
    QString toldMore;
    ModalDriver driver;
    // The scenario's title and description come first, as the file gives them.
    driver.then("the scenario", ModalDriver::isMessageBox, [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        told = capture(box);
        toldMore = box->informativeText();
        click(box->button(QMessageBox::Ok));
    });
    driver.then("the parameter window with the scenario", ModalDriver::isParameters, [&](QWidget* w) {
        auto* dati = static_cast<TDati*>(w);
        venditemax = dati->field(ParamField::venditemax)->text();
        price = dati->field(ParamField::R_pezzo)->text();
        entryMode = dati->conferma()->isVisible();
        click(dati->conferma());
    });
    QVERIFY2(driver.run([&] { p.board().menu().apriScenario->trigger(); }), driver.report());
    QCOMPARE(told.text, QStringLiteral("Scenario: Domanda alta"));
    QVERIFY2(told.offCentre.manhattanLength() <= 2, "the scenario's box is not centred on the screen");
    QCOMPARE(toldMore, QStringLiteral("Ogni negozio vende fino a 8 pezzi al giorno.\n<b>Attenzione</b> ai costi."));
    QCOMPARE(told.textFormat, int(Qt::PlainText));
    QCOMPARE(venditemax, QStringLiteral("8"));
    QCOMPARE(price, QStringLiteral("120"));
    QVERIFY(entryMode);
    // The guide opens with it, markup and all shown as text.
    p.showGuide();
    const QString guide = p.guide()->browser()->toPlainText();
    QVERIFY2(guide.startsWith(QStringLiteral("Lo scenario: Domanda alta\nOgni negozio vende fino a 8 pezzi al giorno.\n"
                                             "<b>Attenzione</b> ai costi.\nCodice dello scenario: ") +
                              q(code)),
             qPrintable(guide.left(200)));
    p.guide()->close();
    QCOMPARE(p.game().seed(), 42u);
    QCOMPARE(q(p.gameInfo().scenarioTitle), QStringLiteral("Domanda alta"));
    QCOMPARE(q(p.gameInfo().scenarioCode), q(code));
    for (int i = 0; i < 3; ++i) click(p.board().calcolo());

    const std::vector<std::string> lines = p.recorder().lines();
    std::size_t at = 0;
    for (const char* want : {"click Nuova", "type Dati.R_pezzo 120", "type Dati.venditemax 8", "seed 42",
                             "click conferma", "click calcolo"}) {
        while (at < lines.size() && lines[at] != want) ++at;
        QVERIFY2(at < lines.size(), want);
    }
    QuietOutput quiet;
    const auto session = replay(parseSavedGame(savedGameText({}, lines), "s"), "s", quiet);
    for (std::size_t i = 0; i < kBoardCount; ++i) {
        const auto b = static_cast<BoardField>(i);
        QCOMPARE(q(session->fields().text(b)), q(p.fields().text(b)));
    }

    const QString saved = dir_.filePath(QStringLiteral("scenario.fvl"));
    QVERIFY(p.saveGame(saved));
    const SavedGame again = parseSavedGame(readText(saved), "again");
    QCOMPARE(q(again.header.scenarioTitle), QStringLiteral("Domanda alta"));
    QCOMPARE(q(again.header.scenarioCode), q(code));
    // "Nuova" keeps following the scenario for as long as its parameters stand: here and
    // in a game opened from the file, where those of its first day stand for them.
    const auto newGame = [](Program& game, const QString& price) {
        ModalDriver fresh;
        fresh.then("the parameter window", ModalDriver::isParameters, [&](QWidget* w) {
            if (!price.isEmpty()) typeInto(static_cast<TDati*>(w)->field(ParamField::R_pezzo), price);
            click(static_cast<TDati*>(w)->conferma());
        });
        ModalDriver discard;
        return fresh.run([&] {
            game.newGame();
            // The question about the unsaved game, if any.
            for (QWidget* box : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMessageBox*>(box); m && m->isVisible()) m->reject();
        });
    };
    Program other;
    QVERIFY(other.openGame(saved));
    QCOMPARE(q(other.gameInfo().scenarioCode), q(code));
    for (Program* game : {&p, &other}) {
        QVERIFY(game->saveGame(saved));
        QVERIFY(newGame(*game, QString()));
        QCOMPARE(q(game->gameInfo().scenarioTitle), QStringLiteral("Domanda alta"));
        QCOMPARE(q(game->gameInfo().scenarioCode), q(code));
        QVERIFY(newGame(*game, QStringLiteral("130")));
        QVERIFY(game->gameInfo().scenarioTitle.empty() && game->gameInfo().scenarioCode.empty());
    }
}

// The title names the game's file, once saved or opened, and marks a game with play not
// saved; looking at the parameters is no play, changing one is.
void MenuTest::titleNamesTheGame() {
    Program p;
    QByteArray why;
    QVERIFY2(startAndPlay(p, 0, &why), why);
    const QString board = QStringLiteral("Simulazione Fornaval - realizzato da ing. Orvelli");
    QCOMPARE(p.board().windowTitle(), board + QStringLiteral("[*]"));
    QVERIFY(!p.board().isWindowModified());
    click(p.board().calcolo());
    QVERIFY(p.board().isWindowModified());

    // A "[*]" of the file's own name is shown as it is, not taken for the mark.
    const QString path = dir_.filePath(QStringLiteral("prova[*].fvl"));
    QVERIFY(p.saveGame(path));
    QCOMPARE(p.board().windowTitle(), QStringLiteral("prova[*][*].fvl[*] - ") + board);
    QCOMPARE(p.gamePath(), path);
    QVERIFY(!p.board().isWindowModified());

    const auto view = [&](const QString& price) {
        ModalDriver driver;
        driver.then("the parameter window for viewing", ModalDriver::isParameters, [&](QWidget* w) {
            if (!price.isEmpty()) typeInto(static_cast<TDati*>(w)->field(ParamField::R_pezzo), price);
            w->close();
        });
        return driver.run([&] { click(p.board().VediDati()); });
    };
    QVERIFY(view(QString()));
    QVERIFY(!p.unsaved());
    QVERIFY(!p.board().isWindowModified());
    QVERIFY(view(QStringLiteral("101")));
    QVERIFY(p.unsaved());
    QVERIFY(p.board().isWindowModified());
    QVERIFY(p.saveGame(path));
    QVERIFY(!p.board().isWindowModified());
    click(p.board().calcolo());
    QVERIFY(p.board().isWindowModified());

    // A new game belongs to no file.
    ModalDriver fresh;
    QString asking;  // the title while the parameter window asks for the new game
    fresh
        .then("the question about the unsaved game", ModalDriver::isMessageBox,
              [](QWidget* w) { click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Discard)); })
        .then("the parameter window", ModalDriver::isParameters, [&](QWidget* w) {
            asking = p.board().windowTitle();
            click(static_cast<TDati*>(w)->conferma());
        });
    click(p.board().calcolo());
    QVERIFY2(fresh.run([&] { p.board().menu().nuova->trigger(); }), fresh.report());
    QCOMPARE(asking, board + QStringLiteral("[*]"));
    QCOMPARE(p.board().windowTitle(), board + QStringLiteral("[*]"));
    QVERIFY(p.gamePath().isEmpty());
    QVERIFY(!p.board().isWindowModified());
    // An opened game is named after its file.
    QVERIFY(p.openGame(path));
    QCOMPARE(p.board().windowTitle(), QStringLiteral("prova[*][*].fvl[*] - ") + board);
}

void MenuTest::unsavedRuleThroughTheWindows_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("unsaved");  // after each step: '*' unsaved, '.' not
    const auto row = [](const char* name, const char* steps, const char* unsaved) {
        QTest::newRow(name) << QString::fromUtf8(steps).split(QLatin1Char(' ')) << QString::fromUtf8(unsaved);
    };
    row("a day", "day save day", "*.*");
    row("looking at the parameters", "view view", "..");
    row("a parameter changed while looking", "view view:101", ".*");
    row("the student's name", "student:Ada save student:Bruno", "*.*");
    row("a key that sets nothing going", "key:x", ".");
    row("past the last day", "run save last last", "*...");
}

// The document's unsaved rule through the windows: the board's title marks what the
// document says, step by step; past the last day "Giorno successivo" marks nothing.
void MenuTest::unsavedRuleThroughTheWindows() {
    QFETCH(QStringList, steps);
    QFETCH(QString, unsaved);
    Program p;
    QByteArray why;
    QVERIFY2(startAndPlay(p, 1, &why, QStringLiteral("200")), why);
    const QString path = dir_.filePath(QStringLiteral("regola.fvl"));
    QVERIFY(p.saveGame(path));
    QString marks;
    for (const QString& step : steps) {
        const QString word = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (word == QStringLiteral("day")) {
            click(p.board().calcolo());
        } else if (word == QStringLiteral("save")) {
            QVERIFY(p.saveGame(path));
        } else if (word == QStringLiteral("view")) {
            ModalDriver driver;
            driver.then("the parameter window for viewing", ModalDriver::isParameters, [&](QWidget* w) {
                if (!arg.isEmpty()) typeInto(static_cast<TDati*>(w)->field(ParamField::R_pezzo), arg);
                w->close();
            });
            QVERIFY2(driver.run([&] { click(p.board().VediDati()); }), driver.report());
        } else if (word == QStringLiteral("student")) {
            p.showReport();
            typeInto(p.report()->studentName(), arg);
        } else if (word == QStringLiteral("key")) {
            QTest::keyClicks(p.board().calcolo(), arg);
        } else if (word == QStringLiteral("run")) {
            QTest::keyClick(p.board().calcolo(), 'A');
            QVERIFY(QTest::qWaitFor([&] { return !p.running(); }, 20000));
            QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("200"));
        } else if (word == QStringLiteral("last")) {
            ModalDriver driver;
            QString said;
            driver.then("the message of the last day", ModalDriver::isMessageBox, [&](QWidget* w) {
                said = qobject_cast<QMessageBox*>(w)->text();
                click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok));
            });
            QVERIFY2(driver.run([&] { click(p.board().calcolo()); }), driver.report());
            QCOMPARE(said, QStringLiteral("Simulazione Terminata"));
        }
        QCOMPARE(p.board().isWindowModified(), p.unsaved());
        marks += p.unsaved() ? QLatin1Char('*') : QLatin1Char('.');
    }
    QCOMPARE(marks, unsaved);
}

// Qt's own dialogs and boxes speak Italian, as the program does: the buttons of a box, the
// captions and column headers of a file dialog.
void MenuTest::qtSpeaksItalian() {
    QVERIFY2(speakItalian(*qApp), "Qt's translations are not installed (Debian: qt6-translations-l10n)");
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Annulla"));
    QCOMPARE(box.button(QMessageBox::Save)->text(), QStringLiteral("Salva"));
    QFileDialog dialog(nullptr, QStringLiteral("Apri partita"), dir_.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* list = dialog.findChild<QTreeView*>();
    QVERIFY(list);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    QVERIFY2(labels.contains(QStringLiteral("Cerca in:")), qPrintable(labels.join(QStringLiteral(" | "))));
}

// Where the user leaves the board and the windows of the menu, there they come back the next
// time the program starts; a place no screen shows any more is not taken.
void MenuTest::windowsKeepTheirPlaces() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect history(screen.left() + 30, screen.top() + 20, 420, 660);
    QPoint board;
    {
        Program p;
        QByteArray why;
        QVERIFY2(startProgram(
                     p, [](TDati& d) { click(d.conferma()); }, &why),
                 why);
        p.board().move(p.board().pos() + QPoint(7, 5));
        board = p.board().pos();
        p.showHistory();
        QVERIFY(QTest::qWaitForWindowExposed(p.history()));
        p.history()->setGeometry(history);
        p.history()->close();
    }
    Program again;
    QByteArray why;
    QVERIFY2(startProgram(
                 again, [](TDati& d) { click(d.conferma()); }, &why),
             why);
    // The board is wider than the test's screen: Qt brings the window a few pixels back
    // towards the screen as it restores it.
    QVERIFY2(std::abs(again.board().x() - board.x()) <= 8 && again.board().y() == board.y(),
             qPrintable(QStringLiteral("%1,%2 for %3,%4")
                            .arg(again.board().x())
                            .arg(again.board().y())
                            .arg(board.x())
                            .arg(board.y())));
    QVERIFY(again.board().pos() != QPoint(board.x() - 7, board.y() - 5));
    again.showHistory();
    QVERIFY(QTest::qWaitForWindowExposed(again.history()));
    QCOMPARE(again.history()->geometry(), history);

    // Kept off every screen (a screen that has gone since): placed afresh, on the screen.
    {
        QWidget far;
        far.setObjectName(QStringLiteral("guida"));
        far.setGeometry(QRect(screen.right() + 4000, screen.top(), 300, 300));
        rememberPlace(far);
        far.show();
        far.hide();
    }
    again.showGuide();
    QVERIFY(QTest::qWaitForWindowExposed(again.guide()));
    QVERIFY2(screen.intersects(again.guide()->geometry()),
             qPrintable(QStringLiteral("%1,%2").arg(again.guide()->x()).arg(again.guide()->y())));
}

// The day log as CSV for a spreadsheet, and the report through its window.
void MenuTest::exports() {
    Program p;
    QByteArray why;
    QVERIFY2(startAndPlay(p, 5, &why), why);
    const QString csv = dir_.filePath(QStringLiteral("giornale.csv"));
    const QString pdf = dir_.filePath(QStringLiteral("pagella.pdf"));
    p.chooseFile = [&](FileRole role) {
        return role == FileRole::ExportLog ? csv : role == FileRole::ExportReport ? pdf : QString();
    };
    {
        ModalCatcher none;
        p.board().menu().esportaGiornale->trigger();
        p.board().menu().esportaPagella->trigger();
        QCOMPARE(none.seen, QStringList());
    }
    const QStringList rows = q(readText(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 6);  // a heading, then a row a day
    QVERIFY(rows[0].contains(QLatin1Char(';')));
    // The report is made for the export, not shown.
    QVERIFY(p.report());
    QVERIFY(!p.report()->isVisible());
    // A folder that does not exist: one error box, naming the file.
    BoxSeen seen;
    ModalDriver driver;
    driver.then("the error box", ModalDriver::isMessageBox, [&](QWidget* w) {
        seen = capture(qobject_cast<QMessageBox*>(w));
        click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok));
    });
    const QString nowhere = dir_.filePath(QStringLiteral("nessuna/giornale.csv"));
    QVERIFY2(driver.run([&] { QVERIFY(!p.exportLog(nowhere)); }), driver.report());
    QVERIFY2(seen.text.startsWith(QStringLiteral("Il giornale non si pu\u00F2 esportare.")), qPrintable(seen.text));
}

void MenuTest::closingTheBoardDuringARun_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("not saved: the program ends") << "discard";
    QTest::newRow("cancelled: the run goes on") << "cancel";
}

// Closing the board between two days of an automatic run asks about the game; once it
// closes, the run ends with it, and cancelling lets the run play to its end.
void MenuTest::closingTheBoardDuringARun() {
    QFETCH(QString, answer);
    Program p;
    QByteArray why;
    QVERIFY2(startAndPlay(p, 0, &why, QStringLiteral("60")), why);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
        if (p.fields().text(BoardField::giorno) != "5") return;
        closer.stop();
        QVERIFY(p.running());
        QVERIFY(!p.board().menu().apriPartita->isEnabled());
        p.board().close();
    });
    closer.start(0);
    ModalDriver driver;
    driver.then("the question about the unsaved game", ModalDriver::isMessageBox,
                [&](QWidget* w) { click(qobject_cast<QMessageBox*>(w)->button(answerButton(answer))); });
    QVERIFY2(driver.run([&] {
        p.board().calcolo()->setFocus();
        QTest::keyClick(p.board().calcolo(), 'A');
    }),
             driver.report());
    QVERIFY(!p.running());
    QVERIFY(p.board().menu().apriPartita->isEnabled());
    if (answer == QStringLiteral("discard")) {
        QVERIFY(!p.board().isVisible());
        QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("5"));
    } else {
        QVERIFY(p.board().isVisible());
        QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("60"));
    }
}

void MenuTest::closingTheBoardFromARunsBox_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("cancelledFirst");
    QTest::newRow("the board closed") << "close" << false;
    QTest::newRow("Ctrl+Q on the box") << "ctrl+q" << false;
    QTest::newRow("cancelled, then Ctrl+Q on the box") << "ctrl+q" << true;
}

// The fault: past day 200 the run shows "Simulazione Terminata" once a turn, and while a box
// was up the board could not be closed at all. Asked to close from a box of the run (the
// window manager's request is delivered as close() is; Ctrl+Q on the box), the board asks
// about the game; not saved, the program ends there: the run stops and no later box comes
// up (the driver reports any). Cancelled, the box is still there and the run goes on.
void MenuTest::closingTheBoardFromARunsBox() {
    QFETCH(QString, how);
    QFETCH(bool, cancelledFirst);
    Program p;
    QByteArray why;
    QVERIFY2(startAndPlay(p, 0, &why, QStringLiteral("100000")), why);
    int boxes = 0;
    const auto isRunsBox = [](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        return box && box->text() == QStringLiteral("Simulazione Terminata");
    };
    const auto isQuestion = [](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        return box && box->button(QMessageBox::Discard);
    };
    const auto closeFromTheBox = [&](QWidget* box) {
        ++boxes;
        if (how == QStringLiteral("close")) {
            p.board().close();
            return;
        }
        // The box's own Ctrl+Q, as its window takes the keys (which window the offscreen
        // platform makes active is its own affair; tests/ui/xvfb_close.sh types the keys).
        for (QShortcut* quit : box->findChildren<QShortcut*>()) {
            if (quit->key() != QKeySequence(Qt::CTRL | Qt::Key_Q)) continue;
            emit quit->activated();
            return;
        }
        p.board().close();  // or the run's boxes would keep coming
        QFAIL("the box has no Ctrl+Q");
    };
    ModalDriver driver;
    driver.then("the run's first box", isRunsBox, closeFromTheBox);
    if (cancelledFirst) {
        driver.then("the question about the game", isQuestion,
                    [](QWidget* w) { click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)); });
        driver.then("the same box, still up", isRunsBox, closeFromTheBox);
    }
    driver.then("the question about the game", isQuestion,
                [](QWidget* w) { click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Discard)); });
    QVERIFY2(driver.run([&] {
        p.board().calcolo()->setFocus();
        QTest::keyClick(p.board().calcolo(), 'A');
    }),
             driver.report());
    QVERIFY(!p.board().isVisible());
    QVERIFY(!p.running());
    QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("200"));
    QCOMPARE(boxes, cancelledFirst ? 2 : 1);
}

// "Nuova" between two days of a run, saving when asked: the file opens at the day it was
// saved, not at the end of the run.
void MenuTest::savedDuringARunItOpensAtThatDay() {
    Program p;
    QByteArray why;
    QVERIFY2(startAndPlay(p, 0, &why, QStringLiteral("40")), why);
    const QString path = dir_.filePath(QStringLiteral("run.fvl"));
    p.chooseFile = [&](FileRole role) { return role == FileRole::SaveGame ? path : QString(); };
    QStringList atSave;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, &presser, [&] {
        if (p.fields().text(BoardField::giorno) != "12") return;
        presser.stop();
        atSave = snapshot(p);
        p.board().Nuova()->click();
    });
    presser.start(0);
    ModalDriver driver;
    driver.then("the question about the unsaved game", ModalDriver::isMessageBox,
                [](QWidget* w) { click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Save)); });
    driver.then("the parameter window of the new game", ModalDriver::isParameters, [](QWidget* w) { w->close(); });
    QVERIFY2(driver.run([&] {
        p.board().calcolo()->setFocus();
        QTest::keyClick(p.board().calcolo(), 'A');
    }),
             driver.report());
    // The run went on with its remaining turns on the new board.
    QCOMPARE(q(p.fields().text(BoardField::giorno)), QStringLiteral("28"));
    Program other;
    {
        ModalCatcher none;
        const bool opened = other.openGame(path);
        QTest::qWait(20);
        QVERIFY2(opened && none.seen.isEmpty(),
                 qPrintable(none.seen.join(QLatin1Char('\n')) + q("\n" + readText(path))));
    }
    QStringList opened = snapshot(other);
    QCOMPARE(q(other.fields().text(BoardField::giorno)), QStringLiteral("12"));
    // The same board; the script differs only in how the run is written.
    QCOMPARE(opened.mid(0, opened.size() - 1).filter(QStringLiteral("=")),
             atSave.mid(0, atSave.size() - 1).filter(QStringLiteral("=")));
}

// The explanation fills the formulas with the parameters as they stand, and its figures
// are planning's own: worked out here by planning's functions, on parameters that tell
// the warehouse's from the shops', a change in the confirmation or the suggestion cannot
// leave the help behind. A text that does not convert is named, never shown as markup.
void MenuTest::suggestionExplained() {
    MemoryFields f;
    for (const auto& [field, text] :
         std::initializer_list<std::pair<ParamField, const char*>>{{ParamField::venditemax, "6"},
                                                                   {ParamField::anno, "360"},
                                                                   {ParamField::C_ordine_M, "150"},
                                                                   {ParamField::C_scorte_M, "0,3"},
                                                                   {ParamField::C_pezzo_M, "50"},
                                                                   {ParamField::C_ordine_N, "4"},
                                                                   {ParamField::C_scorte_N, "0,2"},
                                                                   {ParamField::C_pezzo_N, "81"},
                                                                   {ParamField::ScortaSicurezza, "13"},
                                                                   {ParamField::durata, "180"},
                                                                   {ParamField::riduzione, "0,8"},
                                                                   {ParamField::moltiplicatore, "2"}})
        f.setText(field, text);
    f.setText(BoardField::Viaggio_M, "9");
    f.setText(BoardField::viaggio_N, "4");
    // The average orders as "conferma dati" writes them.
    {
        MemoryFields copy;
        copyFields(f, copy);
        NoWindow none;
        GameContext scratch(copy, none);
        scratch.setDecimalMark(',');
        confirmParameters(scratch);
        f.setText(BoardField::Qm_M, copy.text(BoardField::Qm_M));
        f.setText(BoardField::Qm_N, copy.text(BoardField::Qm_N));
    }
    const auto money = [](Money m) { return q(moneyText(m, ',')); };
    const auto counted = [&](double count) { return money(nearestCount(count)); };  // whole counts here
    const auto amount = [](const char* text) { return toMoney(text, ','); };
    const Money six = amount("6"), length = amount("180"), toShop = amount("4");
    const QString shopLot = q(f.text(BoardField::Qm_N));
    const QStringList wanted = {
        QStringLiteral("Q = %1 pezzi").arg(q(f.text(BoardField::Qm_M))),
        QStringLiteral("Q = %1 pezzi").arg(shopLot),
        QStringLiteral("3 × 6 / 2 = %1 pezzi").arg(counted(rules::meanDemand(six, Node::M) * kMoneyOneAsNumber)),
        QStringLiteral("6 / 2 = %1 pezzi").arg(counted(rules::meanDemand(six, Node::N1) * kMoneyOneAsNumber)),
        QStringLiteral("0,3 × 50 / 360 = %1 €")
            .arg(money(rules::dailyHoldingCost(amount("0,3"), amount("50"), amount("360")))),
        QStringLiteral("0,2 × 81 / 360 = %1 €")
            .arg(money(rules::dailyHoldingCost(amount("0,2"), amount("81"), amount("360")))),
        QStringLiteral("3 × 13 = %1").arg(counted(rules::warehouseReorderPoint(amount("13")))),
        QStringLiteral("180 − 9 − 4 − 4 / 2 = %1").arg(counted(rules::warehouseHorizon(length, amount("9"), toShop))),
        QStringLiteral("180 × 0,8 = %1").arg(money(rules::finalPhaseStart(length, amount("0,8")))),
        QStringLiteral("%1 × 2 = %2").arg(shopLot).arg(rules::finalPhaseOrder(toQuantity(shopLot.toStdString()), 2)),
        QStringLiteral("180 − 4 − 1 = %1").arg(money(rules::shopHorizon(length, toShop))),
    };
    QString text = plain(suggestionHtml(f, ','));
    for (const QString& want : wanted) QVERIFY2(text.contains(want), qPrintable(want + "\n" + text));
    QVERIFY(!text.contains(QStringLiteral("Attenzione")));

    f.setText(ParamField::C_scorte_N, "<b>x</b>");
    f.setText(ParamField::moltiplicatore, "1,5");
    text = plain(suggestionHtml(f, ','));
    QVERIFY(text.contains(wanted[0]));
    QVERIFY(!text.contains(wanted[1]));
    QVERIFY(text.contains(QStringLiteral("Attenzione")));
    QVERIFY2(text.contains(QStringLiteral("C_scorte_N (Dati) contiene «<b>x</b>»")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("moltiplicatore (Dati) contiene «1,5»")));
    QVERIFY(text.contains(QStringLiteral("'<b>x</b>' is not a valid floating point value.")));
}

// The guide says what the game is and how it is played, and keeps the hidden planning mode
// hidden.
void MenuTest::guideKeepsThePlanningModeHidden() {
    const QString text = plain(guideHtml());
    for (const char* want : {"Lo scopo del gioco", "Costi e profitto", "Tastiera", "Profitto = Ricavi", "F1", ".fvl"})
        QVERIFY2(text.contains(QString::fromUtf8(want)), want);
    for (const char* never : {"pianificazione", "Automatico", "tasto P", "lettera P", "\u00ABP\u00BB", " A ", " S "})
        QVERIFY2(!text.contains(QString::fromUtf8(never)), never);
}

// The guide explains every kind of finding with an example, and every cause of lost sales,
// in the analysis's own words and with its thresholds.
void MenuTest::guideExplainsTheFindings() {
    const QString text = plain(guideHtml());
    const qsizetype from = text.indexOf(QStringLiteral("I rilievi della partita"));
    QVERIFY(from >= 0);
    const QString part = text.mid(from).simplified();
    for (std::size_t k = 0; k < static_cast<std::size_t>(FindingKind::count); ++k) {
        const FindingKindInfo& i = info(static_cast<FindingKind>(k));
        const QString said =
            q(std::string(i.label)) + QStringLiteral(": ") + q(std::string(i.meaning)) + QStringLiteral(". Esempio: ");
        QVERIFY2(part.contains(said), qPrintable(said));
    }
    for (std::size_t c = 1; c < static_cast<std::size_t>(LostSaleCause::count); ++c) {
        const LostSaleCauseInfo& i = info(static_cast<LostSaleCause>(c));
        QVERIFY2(part.contains(q(std::string(i.label)) + QStringLiteral(": ") + q(std::string(i.meaning))),
                 i.name.data());
    }
    QVERIFY(part.contains(QStringLiteral("la domanda attesa in 2 viaggi")));
    QVERIFY(part.contains(QStringLiteral("supera 1 ed è più di 2 volte quella della politica")));
}

QTEST_MAIN(MenuTest)
#include "test_menu.moc"

/*
 * Each window action of BasicHandlers for both stores, Fields and FastFields. Most handlers open a
 * Scope that announces the action to the GameContext while it runs, then run their work through
 * guarded with the game's services. Confirming with the planning key turns Suggerimento_IMG on;
 * calcoloKeyPress acts on A or S only while that flag is set, and NuovaClick turns it off again.
 */
#include "planning/handlers.hpp"

#include "core/daystep.hpp"
#include "core/fast_fields.hpp"
#include "core/guard.hpp"
#include "planning/planning.hpp"

namespace fornaval {

// Announces that an action runs, for as long as it runs.
template <class Store>
class BasicHandlers<Store>::Scope {
public:
    // Started in the constructor and ended in the destructor, so the end is announced even when
    // the action throws.
    Scope(const BasicHandlers& h, UserAction action, char32_t key = 0) : game_(h.g_) {
        game_.actionStarted(action, key);
    }
    ~Scope() { game_.actionEnded(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    // A reference to the handlers' game: a Scope must not outlive the handlers.
    GameContext& game_;
};

template <class Store>
void BasicHandlers<Store>::FormActivate() {
    // Opens no Scope, unlike the other handlers.
    guarded(g_.services(), [this] {
        g_.setDecimalMark(',');
        f_.setVisible(Flag::conferma, true);
        g_.services().showParameters();
    });
}

template <class Store>
void BasicHandlers<Store>::calcoloClick() {
    Scope scope(*this, UserAction::calcoloClick);
    guarded(g_.services(), [this] { dayStep(g_, f_); });
}

template <class Store>
void BasicHandlers<Store>::calcoloKeyPress(char32_t key) {
    Scope scope(*this, UserAction::calcoloKey, key);
    // Planning keys do nothing until the planning key has been pressed at confirmation.
    if (!f_.visible(Flag::Suggerimento_IMG)) return;
    switch (foldKey(key)) {
        case U'A': automatic(); break;
        case U'S': suggestion(); break;
        default: break;
    }
}

template <class Store>
void BasicHandlers<Store>::NuovaClick() {
    Scope scope(*this, UserAction::NuovaClick);
    guarded(g_.services(), [this] {
        // The board is reset before the new game starts, and planning is turned off until it is
        // asked for again.
        resetBoard(f_);
        g_.startNewGame();
        f_.setVisible(Flag::Suggerimento_IMG, false);
        f_.setVisible(Flag::conferma, true);
        g_.services().showParameters();
    });
}

template <class Store>
void BasicHandlers<Store>::VediDatiClick() {
    Scope scope(*this, UserAction::VediDatiClick);
    guarded(g_.services(), [this] {
        // Shows the parameters with conferma hidden, where FormActivate and NuovaClick show it.
        f_.setVisible(Flag::conferma, false);
        g_.services().showParameters();
    });
}

// The hidden buttons are never shown; their actions are those of the planning keys.
template <class Store>
void BasicHandlers<Store>::suggerimentoClick() {
    // Announced as the planning key, but with no check of Suggerimento_IMG.
    Scope scope(*this, UserAction::calcoloKey, U'S');
    suggestion();
}

template <class Store>
void BasicHandlers<Store>::AutomaticoClick() {
    Scope scope(*this, UserAction::calcoloKey, U'A');
    automatic();
}

template <class Store>
void BasicHandlers<Store>::suggestion() {
    // Opens no Scope of its own: its callers open one.
    guarded(g_.services(), [this] { suggestOrders(g_, f_); });
}

template <class Store>
void BasicHandlers<Store>::automatic() {
    guarded(g_.services(), [this] { automaticRun(g_, f_); });
}

template <class Store>
void BasicHandlers<Store>::confermaClick() {
    Scope scope(*this, UserAction::confermaClick);
    guarded(g_.services(), [this] { confirmParameters(g_, f_); });
}

template <class Store>
void BasicHandlers<Store>::confermaKeyPress(char32_t key) {
    Scope scope(*this, UserAction::confermaKey, key);
    // Only the planning key changes the flag, and it only sets it.
    if (foldKey(key) == kPlanningKey) f_.setVisible(Flag::Suggerimento_IMG, true);
}

template <class Store>
void BasicHandlers<Store>::parametersCloseClick() {
    Scope scope(*this, UserAction::parametersClosed);
    guarded(g_.services(), [this] { g_.services().closeParameters(); });
}

// Explicit instantiations for the two stores.
template class BasicHandlers<Fields>;
template class BasicHandlers<FastFields>;

}  // namespace fornaval

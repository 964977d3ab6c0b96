#include "planning/handlers.hpp"

#include "core/daystep.hpp"
#include "core/guard.hpp"
#include "planning/planning.hpp"

namespace fornaval {

// Announces that an action runs, for as long as it runs.
class Handlers::Scope {
public:
    Scope(const Handlers& h, UserAction action, char32_t key = 0) : game_(h.g_) { game_.actionStarted(action, key); }
    ~Scope() { game_.actionEnded(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    GameContext& game_;
};

void Handlers::FormActivate() {
    guarded(g_.services(), [this] {
        g_.setDecimalMark(',');
        g_.fields().setVisible(Flag::conferma, true);
        g_.services().showParameters();
    });
}

void Handlers::calcoloClick() {
    Scope scope(*this, UserAction::calcoloClick);
    guarded(g_.services(), [this] { dayStep(g_); });
}

void Handlers::calcoloKeyPress(char32_t key) {
    Scope scope(*this, UserAction::calcoloKey, key);
    if (!g_.fields().visible(Flag::Suggerimento_IMG)) return;
    switch (foldKey(key)) {
        case U'A': automatic(); break;
        case U'S': suggestion(); break;
        default: break;
    }
}

void Handlers::NuovaClick() {
    Scope scope(*this, UserAction::NuovaClick);
    guarded(g_.services(), [this] {
        Fields& f = g_.fields();
        resetBoard(f);
        g_.startNewGame();
        f.setVisible(Flag::Suggerimento_IMG, false);
        f.setVisible(Flag::conferma, true);
        g_.services().showParameters();
    });
}

void Handlers::VediDatiClick() {
    Scope scope(*this, UserAction::VediDatiClick);
    guarded(g_.services(), [this] {
        g_.fields().setVisible(Flag::conferma, false);
        g_.services().showParameters();
    });
}

// The hidden buttons are never shown; their actions are those of the planning keys.
void Handlers::suggerimentoClick() {
    Scope scope(*this, UserAction::calcoloKey, U'S');
    suggestion();
}

void Handlers::AutomaticoClick() {
    Scope scope(*this, UserAction::calcoloKey, U'A');
    automatic();
}

void Handlers::suggestion() {
    guarded(g_.services(), [this] { suggestOrders(g_); });
}

void Handlers::automatic() {
    guarded(g_.services(), [this] { automaticRun(g_); });
}

void Handlers::confermaClick() {
    Scope scope(*this, UserAction::confermaClick);
    guarded(g_.services(), [this] { confirmParameters(g_); });
}

void Handlers::confermaKeyPress(char32_t key) {
    Scope scope(*this, UserAction::confermaKey, key);
    if (foldKey(key) == kPlanningKey) g_.fields().setVisible(Flag::Suggerimento_IMG, true);
}

void Handlers::parametersCloseClick() {
    Scope scope(*this, UserAction::parametersClosed);
    guarded(g_.services(), [this] { g_.services().closeParameters(); });
}

}  // namespace fornaval

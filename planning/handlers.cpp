#include "planning/handlers.hpp"

#include <exception>
#include <initializer_list>
#include <utility>

#include "core/daystep.hpp"
#include "core/error.hpp"
#include "planning/planning.hpp"
#include "core/value.hpp"

namespace fornaval {

void Handlers::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        services_.showError(errorBoxText(e.message()));
    } catch (const std::exception& e) {
        // Not one of ours (out of memory, say): still no reason to lose the game.
        services_.showError(errorBoxText(e.what()));
    }
}

void Handlers::FormActivate() {
    setDecimalMark(',');
    f_.setVisible(Flag::conferma, true);
    services_.showParameters();
}

void Handlers::calcoloClick() {
    guarded([this] { dayStep(f_, services_); });
}

void Handlers::calcoloKeyPress(char32_t key) {
    if (!f_.visible(Flag::Suggerimento_IMG)) return;
    switch (foldKey(key)) {
        case U'A': AutomaticoClick(); break;
        case U'S': suggerimentoClick(); break;
        default: break;
    }
}

void Handlers::NuovaClick() {
    const auto zero = [this](std::initializer_list<BoardField> fields) {
        for (BoardField b : fields) f_.setText(b, "0");
    };
    const auto copy = [this](std::initializer_list<std::pair<ParamField, BoardField>> fields) {
        for (const auto& [from, to] : fields) f_.setText(to, f_.text(from));
    };
    zero({BoardField::Ven_F, BoardField::giorno, BoardField::Profitto, BoardField::ordine_M, BoardField::ordine_N1, BoardField::ordine_N2, BoardField::ordine_N3,
          BoardField::inv_M, BoardField::inv_N1, BoardField::inv_N2, BoardField::inv_N3, BoardField::gg_M, BoardField::gg_N1, BoardField::gg_N2, BoardField::gg_N3});
    copy({{ParamField::Viaggio_M, BoardField::Viaggio_M}, {ParamField::viaggio_N, BoardField::viaggio_N}, {ParamField::Pos_M, BoardField::Pos_M}});
    zero({BoardField::Ord_M, BoardField::Mant_M});
    copy({{ParamField::Pos_N1, BoardField::Pos_N1}, {ParamField::Pos_N2, BoardField::Pos_N2}, {ParamField::Pos_N3, BoardField::Pos_N3}});
    zero({BoardField::Ven_N1, BoardField::Ven_N2, BoardField::Ven_N3, BoardField::Ric_N1, BoardField::Ric_N2, BoardField::Ric_N3, BoardField::Acq_N1, BoardField::Acq_N2,
          BoardField::Acq_N3, BoardField::Ord_N1, BoardField::Ord_N2, BoardField::Ord_N3, BoardField::Mant_N1, BoardField::Mant_N2, BoardField::Mant_N3,
          BoardField::Pos_TN, BoardField::Ven_TN, BoardField::Ric_TN, BoardField::Acq_TN, BoardField::Ord_TN, BoardField::Mant_TN});
    // The trucks stay where they stand until the next day step places them.
    for (Route r : {Route::M, Route::N1, Route::N2, Route::N3}) f_.setBarPosition(r, 0);
    f_.setVisible(Flag::Suggerimento_IMG, false);
    f_.setVisible(Flag::conferma, true);
    services_.showParameters();
}

void Handlers::VediDatiClick() {
    f_.setVisible(Flag::conferma, false);
    services_.showParameters();
}

void Handlers::suggerimentoClick() {
    guarded([this] { suggestOrders(f_); });
}

void Handlers::AutomaticoClick() {
    guarded([this] { automaticRun(f_, services_); });
}

void Handlers::confermaClick() {
    guarded([this] { confirmParameters(f_, services_); });
}

void Handlers::confermaKeyPress(char32_t key) {
    if (foldKey(key) == kPlanningKey) f_.setVisible(Flag::Suggerimento_IMG, true);
}

}  // namespace fornaval

#include "handlers.hpp"

#include <exception>
#include <initializer_list>
#include <utility>

#include "daystep.hpp"
#include "error.hpp"
#include "planning.hpp"
#include "value.hpp"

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
    const auto zero = [this](std::initializer_list<B> fields) {
        for (B b : fields) f_.setText(b, "0");
    };
    const auto copy = [this](std::initializer_list<std::pair<D, B>> fields) {
        for (const auto& [from, to] : fields) f_.setText(to, f_.text(from));
    };
    zero({B::Ven_F, B::giorno, B::Profitto, B::ordine_M, B::ordine_N1, B::ordine_N2, B::ordine_N3,
          B::inv_M, B::inv_N1, B::inv_N2, B::inv_N3, B::gg_M, B::gg_N1, B::gg_N2, B::gg_N3});
    copy({{D::Viaggio_M, B::Viaggio_M}, {D::viaggio_N, B::viaggio_N}, {D::Pos_M, B::Pos_M}});
    zero({B::Ord_M, B::Mant_M});
    copy({{D::Pos_N1, B::Pos_N1}, {D::Pos_N2, B::Pos_N2}, {D::Pos_N3, B::Pos_N3}});
    zero({B::Ven_N1, B::Ven_N2, B::Ven_N3, B::Ric_N1, B::Ric_N2, B::Ric_N3, B::Acq_N1, B::Acq_N2,
          B::Acq_N3, B::Ord_N1, B::Ord_N2, B::Ord_N3, B::Mant_N1, B::Mant_N2, B::Mant_N3,
          B::Pos_TN, B::Ven_TN, B::Ric_TN, B::Acq_TN, B::Ord_TN, B::Mant_TN});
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

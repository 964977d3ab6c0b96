#pragma once

#include "core/fields.hpp"
#include "core/services.hpp"

// The planning aids. Each function throws fornaval::Error and leaves the writes made
// before the failure; the event entry points in handlers.hpp catch and show it.
namespace fornaval {

// The key that switches the hidden planning mode on, typed on "conferma dati".
inline constexpr char32_t kPlanningKey = U'P';

// "conferma dati": hands trip times and starting stocks to the board, books the
// starting stocks in Ven_F, computes the economic order quantities Qm_M and Qm_N,
// then closes the parameter window.
void confirmParameters(Fields& f, Services& services);

// The reorder-point policy: fills the order fields for the coming day.
void suggestOrders(Fields& f);

// Suggestion and day step for every day up to durata, letting pending events run
// after each day.
void automaticRun(Fields& f, Services& services);

// Key characters fold 'a'..'z' to capitals and leave every other character alone.
constexpr char32_t foldKey(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

}  // namespace fornaval

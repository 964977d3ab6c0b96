#pragma once

#include <QString>

#include "analysis/findings.hpp"

namespace fornaval::ui {

// A finding as the windows head it, the same in "Pagella" and in "Storico": the analysis's
// heading and what it cost, "Vendite perse (ordine tardivo) · Negozio 3 · giorni 55–58 · 108,00 €".
QString findingTitle(const Finding& f);

}  // namespace fornaval::ui

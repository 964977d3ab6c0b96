#pragma once

#include <QString>

#include "analysis/findings.hpp"

// A finding as the windows head it, the same in "Pagella" and in "Storico": its kind (and
// the cause of lost sales), its stock point, its days and what it cost. The sentences
// themselves are the analysis's own.
namespace fornaval::ui {

// "giorno 12", or "giorni 55–58".
QString findingDays(const Finding& f);
// "Vendite perse (ordine tardivo) · Negozio 3 · giorni 55–58 · 108,00 €"
QString findingTitle(const Finding& f);

}  // namespace fornaval::ui

/*
 * Builds the human-readable game analysis: the costliest findings, each followed by the policy's
 * action on that demand when known, then any policy stop and the days the gap to the policy grew
 * most.
 */
#include "cli/analysis_summary.hpp"

namespace fornaval::cli {

std::string analysisSummary(const GameAnalysis& a, std::size_t top) {
    std::string out = "\nanalisi della partita";
    // A failed analysis prints only its reason; no findings, policy stop or gap days follow.
    if (!a.failure.empty()) return out + ": non disponibile (" + a.failure + ")\n";
    if (a.findings.empty()) {
        out += ": nessun rilievo\n";
    } else {
        // A `top` above the count shows all; a `top` of 0 prints only the header "(0 rilievi su
        // N…)".
        const std::size_t shown = std::min(top, a.findings.size());
        out += " (" + std::to_string(shown) + (shown == 1 ? " rilievo" : " rilievi") + " su " +
               std::to_string(a.findings.size()) + ", dal più costoso):\n";
        for (std::size_t i = 0; i < shown; ++i) {
            const Finding& f = a.findings[i];
            out += std::to_string(i + 1) + ". [" + std::string(info(f.kind).label) + "] " + f.text + "\n";
            if (f.policy.known) out += "   " + f.policy.text + "\n";
        }
    }
    if (!a.policyFailure.empty()) out += "la politica sulla stessa domanda si è fermata: " + a.policyFailure + "\n";
    if (!a.gapDays.empty()) {
        out += "\ni giorni in cui il distacco dalla politica è cresciuto di più:\n";
        for (const GapDay& g : a.gapDays) out += "- " + g.text + "\n";
    }
    return out;
}

}  // namespace fornaval::cli

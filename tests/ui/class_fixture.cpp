/*
 * Writes a folder of saved games for the class window to read. Each game comes from running script
 * lines through a quiet Session while a Recorder captures them; the lines are then turned into
 * saved-game text. The student number seeds each player's habits, so every run writes the same
 * files.
 */
#include "class_fixture.hpp"

#include <filesystem>
#include <random>

#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/session.hpp"
#include "files/text.hpp"

using namespace fornaval;

namespace {

const char* const kStudents[] = {
    "Anna Rossi",         "Marco Bianchi",     "Giulia Verdi",     "Luca Neri",          "Sara Gallo",
    "Paolo Conti",        "Elena Greco",       "Davide Costa",     "Chiara Fontana",     "Matteo Rizzo",
    "Francesca Lombardi", "Simone Moretti",    "Alessia Barbieri", "Andrea Marino",      "Martina Ricci",
    "Giorgio Bruno",      "Valentina Colombo", "Federico Ferrari", "Ilaria Esposito",    "Stefano Romano",
    "Beatrice Santoro",   "Riccardo Caruso",   "Noemi Mariani",    "Tommaso Pellegrini",
};

std::string played(const Scenario* scenario, std::uint32_t seed, int student, int days, const std::string& name) {
    QuietOutput quiet;
    Session s(quiet);
    Recorder r(s.game());
    if (scenario) {
        for (const ScriptLine& l : scenario->lines()) s.run(l);
    } else {
        s.run(seedLine(seed));
    }
    // Seeded by student * 31 + 7, so student 1 gives 38 and always plays alike.
    std::mt19937 habit(static_cast<std::uint32_t>(student * 31 + 7));
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(habit); };
    // Reordering these picks changes every habit, since each one draws from the same generator.
    const int every = pick(3, 8), lot = pick(8, 40), warehouseEvery = pick(10, 30), warehouseLot = pick(120, 420);
    const bool suggests = pick(0, 9) < 3;
    // The parameter window is confirmed before any day is played.
    s.run(keyLine(Control::conferma, U'P'));
    s.run(clickLine(Control::conferma));
    const BoardField shops[] = {BoardField::ordine_N1, BoardField::ordine_N2, BoardField::ordine_N3};
    for (int day = 1; day <= days; ++day) {
        if (suggests && day % 3 == 0) {
            s.run(keyLine(Control::calcolo, U'S'));
        } else {
            // The + shop offset staggers the shops. With every = 3 on day 2, only shop 0 orders,
            // since 2 + 0 + 1 = 3.
            for (int shop = 0; shop < 3; ++shop)
                if ((day + shop + 1) % every == 0) s.run(typeLine(shops[shop], std::to_string(lot + pick(-3, 3))));
            // The warehouse orders on days 1, 1 + warehouseEvery, and so on.
            if (day % warehouseEvery == 1) s.run(typeLine(BoardField::ordine_M, std::to_string(warehouseLot)));
        }
        // Every day ends with this click, the suggestion days included.
        s.run(clickLine(Control::calcolo));
    }
    const SavedGameHeader header{scenario ? scenario->title : "", scenario ? scenario->code() : "",
                                 "2026-12-15T10:00:00Z", name};
    return savedGameText(header, r.lines());
}

}  // namespace

void writeHandPlayedClass(const std::string& folder) {
    std::filesystem::create_directories(folder);
    Scenario scenario;
    scenario.title = "La catena in equilibrio";
    scenario.description = "Domanda alta, viaggi lunghi.";
    scenario.parameters = {{ParamField::venditemax, "6"}};
    scenario.seed = 4242;
    int i = 0;
    for (const char* name : kStudents) {
        ++i;
        // Zero-padding below 10 keeps the names in student order. The sixth game stops at day 137.
        const std::string file = folder + "/studente" + (i < 10 ? "0" : "") + std::to_string(i) + ".fvl";
        writeFileAtomically(file, played(&scenario, 0, i, i == 6 ? 137 : 200, name));
    }
    writeFileAtomically(folder + "/ospite.fvl", played(nullptr, 7, 40, 200, "Ospite senza scenario"));
    writeFileAtomically(folder + "/ripasso.fvl", played(nullptr, 8, 41, 120, ""));
    // Holds only a header and a seed, unlike the recorded games.
    writeFileAtomically(folder + "/rotta.fvl", "# Fornaval partita\nseed 1\n");
}

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/indicator_table.hpp"
#include "analysis/indicators.hpp"
#include "board.hpp"
#include "files/class.hpp"
#include "files/csv.hpp"
#include "files/day_columns.hpp"
#include "files/file_name.hpp"
#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/report_card.hpp"
#include "files/session.hpp"
#include "files/text.hpp"
#include "session_dump.hpp"

using namespace fornaval;
using namespace fornaval::test;

namespace {

// Random lines a person could (mostly) type at the windows in the session's state.
class RandomPlayer {
public:
    explicit RandomPlayer(std::uint32_t seed) : rng_{seed} {}

    std::string next(const Session& s) {
        const bool shown = s.parametersShown();
        const std::uint32_t r = pick(100);
        if (r < 3) return "seed " + std::to_string(pick(1000000));
        if (r < 5) return "clock " + std::to_string(pick(1000000));
        if (r < 7) return "click calcolo";  // refused while the parameters are shown
        if (shown) {
            if (r < 45) return "type Dati." + param();
            if (r < 55) return pick(2) ? "key conferma P" : "key conferma x";
            if (r < 85) return "click conferma";
            return "click close";
        }
        if (r < 35) return "type MenuGEN.ordine_" + std::string(kNodeSuffix[pick(4)]) + " " + order();
        if (r < 60) return "click calcolo";
        if (r < 68) return std::string("key calcolo ") + "ASas?"[pick(5)];
        if (r < 74) return "click Nuova";
        if (r < 82) return "click VediDati";
        return "click calcolo";
    }

private:
    static constexpr const char* kNodeSuffix[] = {"M", "N1", "N2", "N3"};

    std::uint32_t pick(std::uint32_t below) { return rng_(below); }
    std::string order() {
        static const char* const kOdd[] = {"abc", "", " 5", "007", "-3", "<b>x</b>", "1,5"};
        return pick(8) == 0 ? kOdd[pick(7)] : std::to_string(pick(40));
    }
    std::string param() {
        switch (pick(9)) {
            case 0: return std::string("TipoVendite ") + (pick(2) ? "casuali" : "fisse");
            case 1: return "venditemax " + std::to_string(pick(8));
            case 2: return "durata " + std::to_string(20 + pick(240));
            case 3: return "R_pezzo " + std::to_string(90 + pick(20)) + ",5";
            case 4: return "ScortaSicurezza " + std::to_string(pick(30));
            case 5: return "Pos_N2 " + std::to_string(pick(40));
            case 6: return "viaggio_N " + std::to_string(pick(7));
            case 7: return pick(3) ? "anno 365" : "anno 0";
            default: return "riduzione 0," + std::to_string(pick(100));
        }
    }
    Rng rng_;
};

struct RoundTrip {
    const char* name;
    std::uint32_t seed;
    int lines;
};

// The recorder's script, saved at any moment and replayed from a file, gives the very
// state the game had at that moment.
TEST(SavedGame, RoundTripsReachTheSameStateAtEveryStep) {
    const RoundTrip cases[] = {
        {"short", 1, 60},   {"long", 2, 160}, {"many new games", 3, 120},
        {"typing", 4, 120}, {"runs", 5, 140}, {"mixed", 6, 150},
    };
    std::string everything;  // every final script, to see that the games covered what matters
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        QuietOutput quiet;
        Session game(quiet, std::make_unique<CountingClock>(c.seed));
        Recorder recorder(game.game());
        RandomPlayer player(c.seed * 7919u);
        std::vector<std::string> played;
        for (int i = 0; i < c.lines; ++i) {
            const std::string text = player.next(game);
            played.push_back(text);
            const ScriptLine line = parseLine(text);
            const bool done = game.run(line);
            if (!done || line.kind == ScriptLine::Kind::Type || line.kind == ScriptLine::Kind::Clock) continue;

            const std::string saved = savedGameText({"", "", "2026-01-01T00:00:00Z", ""}, recorder.lines());
            QuietOutput replayQuiet;
            std::unique_ptr<Session> again;
            try {
                again = replay(parseSavedGame(saved, "round trip"), "round trip", replayQuiet);
            } catch (const Error& e) {
                FAIL() << e.message() << "\nafter line " << i + 1 << ": " << text << "\n" << saved;
            }
            ASSERT_EQ(dumpOf(*again), dumpOf(game)) << "after line " << i + 1 << ": " << text << "\nsaved:\n" << saved;
            ASSERT_EQ(playsOf(again->game().log()), playsOf(game.game().log()))
                << "after line " << i + 1 << ": " << text << "\nsaved:\n"
                << saved;
        }
        for (const std::string& l : recorder.lines()) everything += l + "\n";
    }
    for (const char* seen : {"key calcolo A\n", "key calcolo S\nclock ", "click Nuova\n", "click VediDati\n",
                             "type MenuGEN.ordine_N1 abc\n", "type Dati.TipoVendite casuali\n", "seed "})
        EXPECT_NE(everything.find(seen), std::string::npos) << seen;
}

TEST(SavedGame, AnAutomaticRunIsOneLineUnlessItMustBeWrittenOut) {
    QuietOutput quiet;
    Session s(quiet, std::make_unique<CountingClock>(9));
    Recorder r(s.game());
    s.game().setSeed(4);  // replaces the start-up's seed word, which nothing has drawn from
    for (const char* line : {"key conferma P", "click conferma", "key calcolo A"}) s.run(parseLine(line));
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"seed 4", "key conferma P", "click conferma", "key calcolo A"}));

    // With "casuali" every day reseeds: each day is written out with its clock word.
    s.run(parseLine("click Nuova"));
    s.run(parseLine("type Dati.TipoVendite casuali"));
    s.run(parseLine("type Dati.durata 2"));
    for (const char* line : {"key conferma P", "click conferma", "key calcolo A"}) s.run(parseLine(line));
    const std::vector<std::string> lines = r.lines();
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[4], "click Nuova");
    EXPECT_EQ(lines[5], "type Dati.durata 2");
    EXPECT_EQ(lines[6], "type Dati.TipoVendite casuali");
    // Each day's click is marked as the run's, for a replay to tell it from the player's.
    for (std::size_t day : {9u, 13u}) {
        EXPECT_EQ(lines[day], "key calcolo S");
        EXPECT_TRUE(lines[day + 1].starts_with("clock "));
        EXPECT_EQ(lines[day + 2], kRunDayMark);
        EXPECT_EQ(lines[day + 3], "click calcolo");
    }
}

// Each day tells how its orders were placed, and the saved game replays to the same
// answer, also where an automatic run had to be written out day by day ("casuali").
TEST(SavedGame, HowEachDayWasPlayedSurvivesTheReplay) {
    for (const char* sales : {"fisse", "casuali"}) {
        SCOPED_TRACE(sales);
        QuietOutput quiet;
        Session s(quiet, std::make_unique<CountingClock>(5));
        Recorder r(s.game());
        const std::string script =
            std::string("seed 4\nkey conferma P\ntype Dati.durata 9\ntype Dati.TipoVendite ") + sales +
            "\nclick conferma\n"
            "type MenuGEN.ordine_N1 5\nclick calcolo\n"                 // typed
            "key calcolo S\nclick calcolo\n"                            // as suggested
            "key calcolo S\ntype MenuGEN.ordine_N2 3\nclick calcolo\n"  // changed after
            "type MenuGEN.ordine_M 40\nkey calcolo S\nclick calcolo\n"  // typed, left standing
            "key calcolo S\nkey calcolo S\nclick calcolo\n"             // asked twice
            "key calcolo s\ntype MenuGEN.ordine_N3 0\nclick calcolo\n"  // a no-order typed over none
            "key calcolo A\n";
        for (std::string_view line : splitLines(script)) ASSERT_TRUE(s.run(parseLine(line))) << line;
        ASSERT_EQ(s.fields().text(BoardField::giorno), "9");
        EXPECT_EQ(playsOf(s.game().log()), "hshhssaaa");
        const Indicators ind = indicators(s.game().log());
        EXPECT_EQ(ind.daysByHand, 3);
        EXPECT_EQ(ind.daysBySuggestion, 3);
        EXPECT_EQ(ind.daysAutomatic, 3);

        const std::string saved = savedGameText({"", "", "2026-01-01T00:00:00Z", ""}, r.lines());
        const std::unique_ptr<Session> again = replay(parseSavedGame(saved, "g.fvl"), "g.fvl", quiet);
        EXPECT_EQ(playsOf(again->game().log()), "hshhssaaa") << saved;
        // Opened and saved again, it keeps the marks of the run written out.
        Recorder goingOn(again->game(), parseSavedGame(saved, "g.fvl").linesToGoOn());
        EXPECT_EQ(goingOn.lines(), r.lines());
    }
}

// The windows let a save through between two days of an automatic run. What is saved
// then must replay to the board of that moment; the run's own line would replay every
// day of the run instead (the fault this pins).
TEST(SavedGame, SavedBetweenTheDaysOfARunItReplaysToThatDay) {
    struct Case {
        const char* name;
        int savedAfter;       // turns
        bool clickBetween;    // a "Giorno successivo" pressed during the run, before the save
        const char* selling;  // TipoVendite
    };
    const Case cases[] = {
        {"first day", 1, false, "fisse"},
        {"half way", 7, false, "fisse"},
        {"a day pressed in between", 7, true, "fisse"},
        {"reseeding every day", 5, false, "casuali"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFields fields;
        RecordingServices services;
        GameContext game(fields, services, std::make_unique<CountingClock>(3));
        Handlers handlers(game);
        game.setSeed(11);
        Recorder recorder(game);
        handlers.FormActivate();
        fields.setText(ParamField::durata, "20");
        fields.setText(ParamField::TipoVendite, c.selling);
        handlers.confermaKeyPress(U'P');
        handlers.confermaClick();

        int turns = 0;
        std::vector<std::string> saved;
        std::string board;
        services.onEvents = [&] {
            ++turns;
            if (c.clickBetween && turns == 3) handlers.calcoloClick();
            if (turns != c.savedAfter) return;
            saved = recorder.lines();
            for (std::size_t i = 0; i < kBoardCount; ++i) board += fields.text(static_cast<BoardField>(i)) + "\n";
        };
        handlers.calcoloKeyPress(U'A');
        ASSERT_EQ(fields.text(BoardField::giorno), c.clickBetween ? "21" : "20");

        QuietOutput quiet;
        const std::string text = savedGameText({"", "", "2026-01-01T00:00:00Z", ""}, saved);
        std::unique_ptr<Session> again;
        try {
            again = replay(parseSavedGame(text, "run"), "run", quiet);
        } catch (const Error& e) {
            FAIL() << e.message() << "\n" << text;
        }
        std::string replayed;
        for (std::size_t i = 0; i < kBoardCount; ++i)
            replayed += again->fields().text(static_cast<BoardField>(i)) + "\n";
        EXPECT_EQ(replayed, board) << text;
        EXPECT_EQ(again->game().log().days().size(), static_cast<std::size_t>(c.savedAfter + (c.clickBetween ? 1 : 0)));
    }
}

TEST(SavedGame, ATextWithALineBreakCannotBeSaved) {
    QuietOutput quiet;
    Session s(quiet);
    Recorder r(s.game());
    s.fields().setText(ParamField::R_pezzo, "1\n2");
    s.run(parseLine("click conferma"));
    EXPECT_EQ(errorOf([&] { r.lines(); }), "Dati.R_pezzo holds a line break, which a saved game cannot keep");
}

struct BadFile {
    const char* name;
    std::string text;
    const char* message;  // a part of the message, after the file's name
};

TEST(SavedGame, BadFilesAreRefusedWithTheirLine) {
    const std::string head = "# Fornaval partita\n# formato: 1\n";
    const BadFile cases[] = {
        {"empty", "", "not a Fornaval saved game"},
        {"a plain script", "seed 1\nclick conferma\n", "not a Fornaval saved game"},
        {"a scenario", "# Fornaval scenario\n# formato: 1\n", "not a Fornaval saved game"},
        {"no format", "# Fornaval partita\nseed 1\n", "line 2: the header gives no format version"},
        {"newer format", "# Fornaval partita\n# formato: 2\nseed 1\n", "line 2: written in format version 2"},
        {"format not a number", "# Fornaval partita\n# formato: uno\n", "line 2: the format version 'uno'"},
        {"malformed line", head + "seed 1\nclick conferma\n\nfrobnicate\n", "line 6: unknown command 'frobnicate'"},
        {"control characters", head + "seed 1\ndump\r\x01\n", "line 4: unknown command 'dump\\r\\x01'"},
        {"no seed line", head + "click conferma\n", "line 3: a saved game starts with its seed line"},
        {"not UTF-8", head + "seed 1\ntype Dati.R_pezzo \xff\n", "line 4: not UTF-8 text"},
        {"a NUL byte", head + "seed 1\ntype Dati.R_pezzo 1" + std::string(1, '\0') + "\n", "line 4: not UTF-8 text"},
        {"refused", head + "seed 1\nclick calcolo\n", "line 4: does not replay: refused: the board is disabled"},
        {"reseed with no clock line", head + "seed 1\ntype Dati.TipoVendite casuali\nclick conferma\nclick calcolo\n",
         "line 6: reseeds from the clock with no clock line"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        QuietOutput quiet;
        const std::string message =
            errorOf([&] { replay(parseSavedGame(c.text, "partita.fvl"), "partita.fvl", quiet); });
        EXPECT_TRUE(message.starts_with("partita.fvl: ")) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// A file can hold as many automatic runs as it has lines; given a limit, the replay
// refuses one whose runs would play more turns than that in all, at the run's line,
// instead of playing on for minutes (the fault this pins: opening one froze the
// windows). Turns past the last day are counted, not played, and take nothing from it.
TEST(SavedGame, AutomaticRunsLongerThanTheLimitAreRefused) {
    std::string file = "# Fornaval partita\n# formato: 1\nseed 1\ntype Dati.durata 2500\nclick conferma\n";
    for (int game = 0; game < 3; ++game) file += "click Nuova\nkey conferma P\nclick conferma\nkey calcolo A\n";
    file += "click calcolo\n";
    // Three games of 200 days, each with a turn or two past the last day (the first
    // finds its orders still to be suggested) before the rest are counted: 604 turns.
    struct Case {
        const char* name;
        std::optional<std::uint64_t> limit;
        const char* error;  // empty: it replays
    };
    const Case cases[] = {
        {"no limit", std::nullopt, ""},
        {"a limit it keeps", 604, ""},
        {"a limit one turn short", 603, "g.fvl: line 17: its automatic runs play more than 603 days in all"},
        {"a small limit", 10, "g.fvl: line 9: its automatic runs play more than 10 days in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuietOutput quiet;
        const SavedGame g = parseSavedGame(file, "g.fvl");
        if (*c.error) {
            const std::string message = errorOf([&] { replay(g, "g.fvl", quiet, c.limit); });
            EXPECT_TRUE(message.starts_with(c.error)) << message;
            continue;
        }
        const auto s = replay(g, "g.fvl", quiet, c.limit);
        EXPECT_EQ(s->fields().text(BoardField::giorno), "200");
        EXPECT_EQ(s->game().log().days().size(), 200u);
    }
}

// The student's name goes into a header line: one line of UTF-8 whatever was typed, so
// that the file still reads as a saved game and its header as one line.
TEST(SavedGame, TheStudentsNameIsKeptAsOneSafeLine) {
    const struct {
        const char* typed;
        std::string kept;
    } cases[] = {
        {"Anna Rossi", "Anna Rossi"},
        {"  Anna\tRossi\r\n", "Anna Rossi"},
        {"Anna\nRossi", "Anna Rossi"},  // no second header line
        {"\x1b[31mRossi\x7f", "[31mRossi"},
        {"Zo\xc3\xab \xe2\x80\xa8"
         "Bianchi",
         "Zo\xc3\xab  Bianchi"},  // a line separator
        {"bad \xff\xc0\x80"
         "byte \xed\xa0\x80",
         "bad byte"},              // not UTF-8, overlong, a surrogate
        {"\xc2\x85\xc2\x9b", ""},  // C1 controls
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(escaped(c.typed));
        const std::string text = savedGameText({"", "", "2026-01-01T00:00:00Z", c.typed}, {"seed 1"});
        EXPECT_EQ(text.find("# studente:") != std::string::npos, !c.kept.empty());
        const SavedGame g = parseSavedGame(text, "g.fvl");
        EXPECT_EQ(g.header.student, c.kept);
        EXPECT_EQ(splitLines(text).size(), c.kept.empty() ? 4u : 5u);
    }
    // Long names are cut at Pagella's length, in characters.
    std::string long_name;
    for (int i = 0; i < 130; ++i) long_name += "\xc3\xa8";
    const SavedGame g = parseSavedGame(savedGameText({"", "", "", long_name}, {"seed 1"}), "g.fvl");
    EXPECT_EQ(g.header.student.size(), 2 * kMaxStudentName);
}

// The name offered for a student's file: nothing of the name may reach a folder, a hidden
// file, a control character or a look-alike extension.
TEST(SuggestedFileName, KeepsTheNamesLettersOnly) {
    const struct {
        const char* student;
        const char* offered;
    } cases[] = {
        {"Mario Rossi", "pagella-Mario-Rossi.pdf"},
        {"  Nicol\xc3\xb2 D'Amico ", "pagella-Nicol\xc3\xb2-D'Amico.pdf"},
        {"'Rossi' d''Ors", "pagella-Rossi-d-Ors.pdf"},  // an apostrophe only between two letters
        {"\xce\x9d\xce\xaf\xce\xba\xce\xbf\xcf\x82 \xd0\x9e\xd0\xbb\xd1\x8f",
         "pagella-\xce\x9d\xce\xaf\xce\xba\xce\xbf\xcf\x82-\xd0\x9e\xd0\xbb\xd1\x8f.pdf"},  // Greek, Cyrillic
        {"\xe6\x9d\x8e\xe5\xa8\x9c", "pagella-\xe6\x9d\x8e\xe5\xa8\x9c.pdf"},               // Chinese
        {"Anna \xf0\x9f\x98\x80", "pagella-Anna.pdf"},                                      // no emoji
        {"..a.b..", "pagella-a-b.pdf"},
        {"../../etc/passwd", "pagella-etc-passwd.pdf"},
        {".hidden", "pagella-hidden.pdf"},
        {"a\\b:c*d?e\"f<g>h|i", "pagella-a-b-c-d-e-f-g-h-i.pdf"},
        {"\x1b[31mRossi\r\n", "pagella-31mRossi.pdf"},
        {"evil\xe2\x80\xae"
         "fdp.exe",
         "pagella-evil-fdp-exe.pdf"},         // a right-to-left override
        {"2 \xc3\x97 3", "pagella-2-3.pdf"},  // a times sign
        {"bad\xff\xc3", "pagella-bad.pdf"},   // not UTF-8
        {"", "pagella.pdf"},
        {" / ", "pagella.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(escaped(c.student));
        EXPECT_EQ(suggestedFileName("pagella", c.student, "pdf"), c.offered);
    }
    // A long name is cut between characters, never inside one.
    std::string long_name;
    for (int i = 0; i < 50; ++i) long_name += "\xc3\xa8";
    const std::string offered = suggestedFileName("partita", long_name, "fvl");
    EXPECT_EQ(offered, "partita-" + long_name.substr(0, 60) + ".fvl");
}

TEST(Scenario, BadFilesAreRefusedWithTheirLine) {
    const std::string head = "# Fornaval scenario\n# formato: 1\n# titolo: prova\n";
    const BadFile cases[] = {
        {"a saved game", "# Fornaval partita\n# formato: 1\nseed 1\n", "not a Fornaval scenario"},
        {"a board field", head + "type MenuGEN.ordine_M 5\n", "line 4: a scenario holds only parameter lines"},
        {"an action", head + "click conferma\n", "line 4: a scenario holds only parameter lines"},
        {"set twice", head + "type Dati.anno 360\ntype Dati.anno 365\n", "line 5: Dati.anno is set twice"},
        {"two seeds", head + "seed 1\nseed 2\n", "line 5: a scenario holds only parameter lines"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = errorOf([&] { parseScenario(c.text, "classe.fvs"); });
        EXPECT_TRUE(message.starts_with("classe.fvs: ")) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(Scenario, TheCodeNamesWhatIsPlayedNotHowTheFileIsWritten) {
    const Scenario a = parseScenario(
        "# Fornaval scenario\n# formato: 1\n# titolo: Domanda alta\n# descrizione: prima riga\n"
        "# descrizione: seconda riga\nseed 0042\ntype Dati.venditemax 8\ntype Dati.R_pezzo 120\n",
        "a");
    const Scenario b = parseScenario(
        "# Fornaval scenario\n# formato: 1\n# titolo: Altro titolo\n\ntype Dati.R_pezzo 120\r\n"
        "# a comment\ntype Dati.venditemax 8\nseed 42\n",
        "b");
    EXPECT_EQ(a.title, "Domanda alta");
    EXPECT_EQ(a.description, "prima riga\nseconda riga");
    EXPECT_EQ(a.code(), b.code());
    EXPECT_EQ(a.code().size(), 8u);
    Scenario c = a;
    c.parameters[0].second = "121";
    EXPECT_NE(c.code(), a.code());
    c = a;
    c.seed = 43;
    EXPECT_NE(c.code(), a.code());
    // Written and read back, it is the same scenario.
    const Scenario again = parseScenario(scenarioText(a), "again");
    EXPECT_EQ(again.code(), a.code());
    EXPECT_EQ(again.description, a.description);
}

TEST(Scenario, EveryoneWhoConfirmsItMeetsTheSameDemand) {
    const Scenario s = parseScenario("# Fornaval scenario\n# formato: 1\nseed 7\ntype Dati.venditemax 9\n", "s");
    std::vector<std::string> demands;
    for (std::uint32_t student : {1u, 2u, 3u}) {
        QuietOutput quiet;
        Session session(quiet, std::make_unique<CountingClock>(student));  // each start-up has its own clock
        applyScenario(session.game(), s);
        session.run(parseLine("click conferma"));
        std::string seen;
        for (int day = 0; day < 30; ++day) {
            session.run(parseLine("click calcolo"));
            for (Node n : kShops) seen += session.fields().text(info(n).demand) + " ";
        }
        demands.push_back(seen);
    }
    EXPECT_EQ(demands[0], demands[1]);
    EXPECT_EQ(demands[0], demands[2]);
}

// Three days of a small game, worked by hand: shop 3 starts empty and loses its demand,
// the warehouse's pieces are worth 60.
TEST(DayLogCsv, ThreeDaysByHandInBothDialects) {
    QuietOutput quiet;
    Session s(quiet);
    for (const char* line :
         {"type Dati.Pos_M 10", "type Dati.Pos_N1 2", "type Dati.Pos_N2 1", "type Dati.Pos_N3 0",
          "type Dati.C_pezzo_M 60", "click conferma", "seed 0", "click calcolo", "click calcolo", "click calcolo"})
        ASSERT_TRUE(s.run(parseLine(line))) << line;

    struct Expected {
        CsvDialect dialect;
        const char* separator;
        std::vector<std::map<std::string, std::string>> days;
    };
    const std::map<std::string, std::string> common[] = {
        {{"giorno", "1"},
         {"domanda_N1", "0"},
         {"venduto_N1", "0"},
         {"perso_N1", "0"},
         {"scorta_N1", "2"},
         {"domanda_N2", "0"},
         {"venduto_N2", "0"},
         {"perso_N2", "0"},
         {"scorta_N2", "1"},
         {"domanda_N3", "4"},
         {"venduto_N3", "0"},
         {"perso_N3", "4"},
         {"scorta_N3", "0"},
         {"scorta_M", "10"}},
        {{"giorno", "2"},
         {"domanda_N1", "1"},
         {"venduto_N1", "1"},
         {"perso_N1", "0"},
         {"scorta_N1", "1"},
         {"domanda_N2", "1"},
         {"venduto_N2", "1"},
         {"perso_N2", "0"},
         {"scorta_N2", "0"},
         {"domanda_N3", "3"},
         {"venduto_N3", "0"},
         {"perso_N3", "3"},
         {"scorta_N3", "0"},
         {"scorta_M", "10"}},
        {{"giorno", "3"},
         {"domanda_N1", "1"},
         {"venduto_N1", "1"},
         {"perso_N1", "0"},
         {"scorta_N1", "0"},
         {"domanda_N2", "0"},
         {"venduto_N2", "0"},
         {"perso_N2", "0"},
         {"scorta_N2", "0"},
         {"domanda_N3", "1"},
         {"venduto_N3", "0"},
         {"perso_N3", "1"},
         {"scorta_N3", "0"},
         {"scorta_M", "10"}},
    };
    // Holding: shop 1 0,0959 then 0,1438; shop 2 0,0479; warehouse 0,3452 a day.
    const char* profit[] = {"-0,489", "59,1179", "88,7727"};
    const char* warehouseHolding = "0,3452";
    for (CsvDialect d : {CsvDialect::it, CsvDialect::intl}) {
        SCOPED_TRACE(d == CsvDialect::it ? "it" : "intl");
        const std::string csv = dayLogCsv(s.game().log(), d);
        const char sep = d == CsvDialect::it ? ';' : ',';
        const auto local = [d](std::string v) {
            if (d == CsvDialect::intl)
                for (char& c : v)
                    if (c == ',') c = '.';
            return v;
        };
        std::vector<std::vector<std::string>> rows;
        for (std::string_view line : splitLines(csv)) {
            ASSERT_FALSE(line.empty());
            std::vector<std::string> fields;
            std::size_t start = 0;
            for (std::size_t i = 0; i <= line.size(); ++i)
                if (i == line.size() || line[i] == sep) {
                    fields.emplace_back(line.substr(start, i - start));
                    start = i + 1;
                }
            rows.push_back(fields);
        }
        EXPECT_NE(csv.find("\r\n"), std::string::npos);
        ASSERT_EQ(rows.size(), 4u);
        std::map<std::string, std::size_t> column;
        for (std::size_t i = 0; i < rows[0].size(); ++i) column[rows[0][i]] = i;
        for (int day = 0; day < 3; ++day) {
            ASSERT_EQ(rows[day + 1].size(), rows[0].size());
            for (const auto& [name, value] : common[day]) {
                ASSERT_TRUE(column.count(name)) << name;
                EXPECT_EQ(rows[day + 1][column[name]], value) << name << " on day " << day + 1;
            }
            EXPECT_EQ(rows[day + 1][column["profitto"]], local(profit[day]));
            EXPECT_EQ(rows[day + 1][column["costo_mantenimento_giorno_M"]], local(warehouseHolding));
        }
    }
}

// Spreadsheets and scripts read the day log by its column names: the header is pinned
// whole, whatever the windows make of the same table of columns.
TEST(DayLogCsv, TheHeaderStaysAsItIs) {
    const std::string header =
        "giorno;seme;"
        "domanda_N1;venduto_N1;perso_N1;scorta_N1;in_viaggio_N1;giorni_all_arrivo_N1;ordinato_N1;spedito_N1;"
        "arrivato_N1;perso_in_viaggio_N1;partenza_N1;"
        "domanda_N2;venduto_N2;perso_N2;scorta_N2;in_viaggio_N2;giorni_all_arrivo_N2;ordinato_N2;spedito_N2;"
        "arrivato_N2;perso_in_viaggio_N2;partenza_N2;"
        "domanda_N3;venduto_N3;perso_N3;scorta_N3;in_viaggio_N3;giorni_all_arrivo_N3;ordinato_N3;spedito_N3;"
        "arrivato_N3;perso_in_viaggio_N3;partenza_N3;"
        "scorta_M;in_viaggio_M;giorni_all_arrivo_M;ordinato_M;spedito_M;arrivato_M;perso_in_viaggio_M;partenza_M;"
        "non_spedito_M;"
        "ricavo_giorno_N1;costo_acquisto_giorno_N1;costo_ordine_giorno_N1;costo_mantenimento_giorno_N1;"
        "ricavo_giorno_N2;costo_acquisto_giorno_N2;costo_ordine_giorno_N2;costo_mantenimento_giorno_N2;"
        "ricavo_giorno_N3;costo_acquisto_giorno_N3;costo_ordine_giorno_N3;costo_mantenimento_giorno_N3;"
        "costo_ordine_giorno_M;costo_mantenimento_giorno_M;"
        "ricavo_totale;costo_acquisto_totale;costo_ordine_totale;costo_mantenimento_totale;ricavo_pezzo;"
        "costo_pezzo_negozio;profitto\r\n";
    EXPECT_EQ(dayLogCsv(GameLog{}, CsvDialect::it), header);
}

// The table the windows show takes its labels from here: each column says what it is, and
// one named for a stock point belongs to that stock point.
TEST(DayColumns, EachColumnIsDescribedWhereItBelongs) {
    const std::pair<const char*, DayColumnPoint> suffixes[] = {{"_N1", DayColumnPoint::N1},
                                                               {"_N2", DayColumnPoint::N2},
                                                               {"_N3", DayColumnPoint::N3},
                                                               {"_M", DayColumnPoint::M}};
    std::map<std::string, int> seen;
    for (const DayColumn& c : dayColumns()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(++seen[c.name], 1);
        EXPECT_FALSE(c.label.empty());
        EXPECT_GT(c.meaning.size(), 10u);
        EXPECT_EQ(c.meaning.back(), '.');
        DayColumnPoint expected = c.name == "giorno" ? DayColumnPoint::day : DayColumnPoint::chain;
        for (const auto& [suffix, point] : suffixes)
            if (c.name.size() > 3 && c.name.ends_with(suffix)) expected = point;
        EXPECT_EQ(c.point, expected);
        EXPECT_EQ(c.unit == "euro", c.format == DayColumnFormat::money);
    }
}

TEST(DayLogCsv, QuotesWhatWouldBreakARecord) {
    CsvTable it(CsvDialect::it);
    it.row({"a;b", "say \"hi\"", "plain", "two\nlines", "1,5"});
    EXPECT_EQ(it.text(), "\"a;b\";\"say \"\"hi\"\"\";plain;\"two\nlines\";1,5\r\n");
    CsvTable intl(CsvDialect::intl);
    intl.row({"a;b", "1,5", "1.5"});
    EXPECT_EQ(intl.text(), "a;b,\"1,5\",1.5\r\n");
}

// Pagella's CSV: one tidy table, a figure a row, rounded as Pagella shows it (to the cent,
// halves away from zero; percentages to a tenth; no "-0").
TEST(ReportCard, OneTidyTableRoundedAsShown) {
    MemoryFields fields;
    GameLog log;
    log.beginDay(fields, 0);
    DayRecord day;
    day.day = 7;
    log.add(day);
    PolicyComparison c;
    c.player = indicators(log);
    c.player.daysBySuggestion = 1;
    NodeIndicators& shop = c.player.nodes[idx(Node::N2)];
    const struct {
        std::int64_t count;
        const char* shown;
    } amounts[] = {{12345, "1,23"}, {12350, "1,24"}, {-12350, "-1,24"}, {-49, "0,00"}, {-50, "-0,01"}};
    c.policy.total.fillRate = 0.974358974;
    c.share = 97.43589743589743;
    for (const auto& a : amounts) {
        SCOPED_TRACE(a.count);
        shop.revenue = Money::fromCount(a.count);
        shop.averageStock = -0.04;
        c.player.nodes[idx(Node::M)].serviceLevel = 0.99951;
        const std::string it = reportCardCsv({"=Anna", "Prova", "AB12", "2026-12-15"}, log, c, nullptr, CsvDialect::it);
        ASSERT_TRUE(it.starts_with("\xEF\xBB\xBFsezione;voce;nodo;valore\r\n")) << it;
        const auto has = [&](const std::string& row) { return it.find("\r\n" + row + "\r\n") != std::string::npos; };
        EXPECT_TRUE(has(std::string("indicatori;ricavo;N2;") + a.shown)) << it;
        EXPECT_TRUE(has("indicatori;scorta_media;N2;0,0"));
        EXPECT_TRUE(has("indicatori;livello_servizio;M;100,0"));
        EXPECT_FALSE(it.find("livello_servizio;N1") != std::string::npos);  // the warehouse's alone
        EXPECT_FALSE(it.find("ricavo;M;") != std::string::npos);            // the shops' alone
        EXPECT_TRUE(has("politica;tasso_servizio;totale;97,4"));
        EXPECT_TRUE(has("confronto;profitto_percentuale_della_politica;;97,4"));
        EXPECT_TRUE(has("partita;studente;;'=Anna"));  // no formula
        EXPECT_TRUE(has("partita;ultimo_giorno;;7"));
        EXPECT_TRUE(has("partita;giorni_con_il_suggerimento;;1"));
        EXPECT_TRUE(has("parametri;durata;;200"));
        // Every row has its four fields.
        const std::string rows = it.substr(3);
        for (std::string_view line : splitLines(rows)) {
            if (line.empty()) continue;
            EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 3) << line;
        }
    }
    const std::string intl = reportCardCsv({"", "", "", "2026-12-15"}, log, c, nullptr, CsvDialect::intl);
    EXPECT_TRUE(intl.starts_with("sezione,voce,nodo,valore\r\n"));
    EXPECT_NE(intl.find("\r\nindicatori,ricavo,N2,-0.01\r\n"), std::string::npos) << intl;
}

TEST(Class, StatisticsOfASample) {
    const struct {
        std::vector<double> values;
        double mean, median;
        std::optional<double> deviation;
    } cases[] = {
        {{4.0}, 4.0, 4.0, std::nullopt},  // one game has no spread
        {{1.0, 3.0}, 2.0, 2.0, std::sqrt(2.0)},
        {{9.0, 1.0, 5.0}, 5.0, 5.0, 4.0},
        {{2.0, 8.0, 4.0, 6.0}, 5.0, 5.0, std::sqrt(20.0 / 3.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.size());
        const ClassStatistics s = classStatistics(c.values);
        EXPECT_EQ(s.count, c.values.size());
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        EXPECT_DOUBLE_EQ(s.median, c.median);
        ASSERT_EQ(s.deviation.has_value(), c.deviation.has_value());
        if (s.deviation) {
            EXPECT_DOUBLE_EQ(*s.deviation, *c.deviation);
        }
        EXPECT_EQ(s.min, *std::min_element(c.values.begin(), c.values.end()));
        EXPECT_EQ(s.max, *std::max_element(c.values.begin(), c.values.end()));
    }
    EXPECT_EQ(classStatistics({}).count, 0u);
}

// Each scenario ranked apart, by the share of the policy's profit; a game whose policy made
// no profit has no share and goes after the others, by profit; ties keep the order found.
TEST(Class, RankingWithinEachScenario) {
    const auto row = [](const char* file, const char* code, std::int64_t profit, std::optional<double> share) {
        ClassRow r;
        r.file = file;
        GameReport g;
        g.saved.scenarioCode = code;
        g.comparison.player.total.profit = Money::units(profit);
        g.comparison.share = share;
        r.report = g;
        return r;
    };
    std::vector<ClassRow> rows = {
        row("a", "", 100, 90.0), row("b", "X", 50, 80.0), row("c", "", 300, std::nullopt),
        row("d", "", 120, 95.0), row("e", "X", 70, 99.0), row("f", "", 400, std::nullopt),
        row("g", "", 110, 90.0), row("h", "", 100, 90.0),
    };
    ClassRow broken;
    broken.file = "z";
    broken.error = "z: not a Fornaval saved game";
    rows.insert(rows.begin() + 2, broken);
    const ClassTable t = rankClass(rows);
    std::string order;
    for (const ClassRow& r : t.rows) order += r.file + std::to_string(r.position) + " ";
    EXPECT_EQ(order, "e1 b2 d1 g2 a3 h4 f5 c6 z0 ");
    ASSERT_EQ(t.groups.size(), 2u);
    EXPECT_EQ(t.groups[0].code, "X");
    EXPECT_EQ(t.groups[1].profit.count, 6u);
    EXPECT_EQ(t.groups[1].share.count, 4u);  // the games with a share
    EXPECT_DOUBLE_EQ(t.groups[1].share.mean, (95.0 + 90.0 + 90.0 + 90.0) / 4);
    EXPECT_EQ(t.read(), 8u);
    EXPECT_EQ(t.rows.back().student(), "z");
}

// A class with one share per game, in the order given: the rows of one group.
ClassTable classOfShares(const std::vector<std::optional<double>>& shares) {
    std::vector<ClassRow> rows;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        ClassRow r;
        r.file = "g" + std::to_string(i);
        GameReport g;
        g.comparison.share = shares[i];
        g.comparison.player.total.profit = Money::units(static_cast<std::int64_t>(i));
        r.report = g;
        rows.push_back(r);
    }
    return rankClass(rows);
}

// The shares counted in bins of a round width, the narrowest with at most twelve bins;
// a share on a bin's edge counts in the bin it starts.
TEST(Class, HistogramOfTheShares) {
    const struct {
        std::vector<std::optional<double>> shares;
        double from, width;
        std::vector<std::size_t> counts;
    } cases[] = {
        {{87.0, 93.0, 100.0, 112.0}, 85, 5, {1, 1, 0, 1, 0, 1}},
        {{50.0}, 50, 1, {1}},
        {{50.0, 55.5, std::nullopt}, 50, 1, {1, 0, 0, 0, 0, 1}},
        {{-400.0, 120.0}, -400, 50, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {{-0.5, 0.5}, -1, 1, {1, 1}},
        {{10.0, 25000.0}, 0, 5000, {1, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        std::string input;
        for (const auto& x : c.shares) input += (x ? std::to_string(*x) : "none") + " ";
        SCOPED_TRACE(input);
        const ClassTable t = classOfShares(c.shares);
        ASSERT_EQ(t.groups.size(), 1u);
        const ClassHistogram h = classHistogram(t, t.groups[0]);
        EXPECT_EQ(h.from, c.from);
        EXPECT_EQ(h.width, c.width);
        std::vector<std::size_t> counts;
        for (const auto& bin : h.bins) counts.push_back(bin.size());
        EXPECT_EQ(counts, c.counts);
        EXPECT_LE(h.bins.size(), kMaxHistogramBins);
        // Each bin holds the games whose share lies in it.
        for (std::size_t b = 0; b < h.bins.size(); ++b)
            for (std::size_t row : h.bins[b]) {
                const double x = *t.rows[row].share();
                EXPECT_GE(x, h.from + h.width * static_cast<double>(b));
                EXPECT_LT(x, h.from + h.width * static_cast<double>(b + 1));
            }
    }
    const ClassHistogram none = classHistogram(classOfShares({std::nullopt}), classOfShares({std::nullopt}).groups[0]);
    EXPECT_EQ(none.width, 0);
    EXPECT_TRUE(none.bins.empty());
}

// The kinds of finding the most games had come first; a lost sale counts by its cause; a
// game whose analysis failed counts for none.
TEST(Class, MostFrequentFindings) {
    const auto finding = [](FindingKind k, LostSaleCause c, std::int64_t euro) {
        Finding f;
        f.kind = k;
        f.cause = c;
        f.euro = Money::units(euro);
        return f;
    };
    using K = FindingKind;
    using C = LostSaleCause;
    const std::vector<std::vector<Finding>> games = {
        {finding(K::lostSales, C::noOrder, 10), finding(K::lostSales, C::noOrder, 5),
         finding(K::replacedShipment, C::none, 7)},
        {finding(K::lostSales, C::noOrder, 3), finding(K::lostSales, C::lateOrder, 50)},
        {finding(K::excessStock, C::none, 1000)},  // its analysis failed
    };
    std::vector<ClassRow> rows;
    for (std::size_t i = 0; i < games.size(); ++i) {
        ClassRow r;
        r.file = "g" + std::to_string(i);
        GameReport g;
        g.comparison.share = 90.0 - static_cast<double>(i);
        g.analysis.findings = games[i];
        if (i == 2) g.analysis.failure = "Arithmetic overflow";
        r.report = g;
        rows.push_back(r);
    }
    const ClassTable t = rankClass(rows);
    const std::vector<ClassFinding> f = classFindings(t, t.groups[0]);
    std::string seen;
    for (const ClassFinding& c : f)
        seen += std::string(info(c.kind).name) + "/" + std::string(info(c.cause).name) + " " +
                std::to_string(c.rows.size()) + " " + std::to_string(c.times) + " " + moneyText(c.euro) + "; ";
    EXPECT_EQ(seen,
              "vendite_perse/nessun_ordine 2 3 18; vendite_perse/ordine_tardivo 1 1 50; "
              "spedizione_sostituita/ 1 1 7; ");
    EXPECT_EQ(f[0].rows, (std::vector<std::size_t>{0, 1}));
}

// Saved games of a class on disk: two on one demand with different orders and settings,
// one on another, a broken file.
struct ClassOnDisk {
    ClassOnDisk() {
        dir = std::filesystem::temp_directory_path() / ("fornaval-class-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const struct {
            const char* name;
            std::uint32_t seed;
            const char* safety;
            const char* order;
        } games[] = {{"a.fvl", 31, "12", "9"}, {"b.fvl", 31, "30", "4"}, {"c.fvl", 32, "12", "9"}};
        for (const auto& g : games) {
            QuietOutput quiet;
            Session s(quiet);
            Recorder r(s.game());
            s.run(seedLine(g.seed));
            s.run(typeLine(ParamField::ScortaSicurezza, g.safety));
            s.run(typeLine(ParamField::durata, "60"));
            s.run(keyLine(Control::conferma, U'P'));
            s.run(clickLine(Control::conferma));
            for (int day = 1; day <= 60; ++day) {
                if (day % 9 == 0) s.run(typeLine(BoardField::ordine_N1, g.order));
                if (day % 13 == 0) s.run(keyLine(Control::calcolo, U'S'));
                s.run(clickLine(Control::calcolo));
            }
            writeFileAtomically((dir / g.name).string(),
                                savedGameText({"", "", "2026-12-15T10:00:00Z", ""}, r.lines()));
        }
        writeFileAtomically((dir / "rotta.fvl").string(), "# Fornaval partita\nseed 1\n");
    }
    ~ClassOnDisk() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// Read for a window: each game's profit day by day and the policy's, and the demands met,
// one log each, the same on any number of threads; the frontier of each demand.
TEST(Class, ReadWithTheCurvesAndTheDemands) {
    ClassOnDisk c;
    const std::vector<ClassSource> sources = findClassGames({c.dir.string()});
    ASSERT_EQ(sources.size(), 4u);
    ClassReading how;
    how.curves = true;
    how.jobs = 1;
    const ClassTable one = readClass(sources, how);
    how.jobs = 3;
    const ClassTable three = readClass(sources, how);
    ASSERT_EQ(one.rows.size(), 4u);
    ASSERT_EQ(one.demands.size(), 2u);
    std::map<std::string, std::optional<std::size_t>> demandOf;
    for (std::size_t i = 0; i < one.rows.size(); ++i) {
        const ClassRow& r = one.rows[i];
        SCOPED_TRACE(r.file);
        EXPECT_EQ(r.file, sources[r.source].file);
        demandOf[r.student()] = r.demand;
        EXPECT_EQ(three.rows[i].file, r.file);
        EXPECT_EQ(three.rows[i].demand, r.demand);
        EXPECT_EQ(three.rows[i].profits, r.profits);
        EXPECT_EQ(three.rows[i].policyProfits, r.policyProfits);
        if (!r.ok()) {
            EXPECT_TRUE(r.profits.empty());
            continue;
        }
        // The figures are those of the game as savedGameReport reads it.
        const GameReport alone = savedGameReport(readClassSource(sources[r.source]), r.file);
        EXPECT_EQ(r.report->indicators().total.profit, alone.indicators().total.profit);
        ASSERT_EQ(r.profits.size(), 60u);
        EXPECT_EQ(r.profits.front().day, 1);
        EXPECT_EQ(r.profits.back().day, 60);
        EXPECT_EQ(r.profits.back().profit, alone.indicators().total.profit);
        ASSERT_EQ(r.policyProfits.size(), 60u);
        EXPECT_EQ(r.policyProfits.back().profit, alone.comparison.policy.total.profit);
    }
    EXPECT_EQ(demandOf["a"], std::optional<std::size_t>(0));  // the first source met it first
    EXPECT_EQ(demandOf["b"], demandOf["a"]);
    EXPECT_EQ(demandOf["c"], std::optional<std::size_t>(1));
    EXPECT_EQ(demandOf["rotta"], std::nullopt);
    EXPECT_EQ(policyFrontierKey(*one.demands[0]), policyFrontierKey(*three.demands[0]));
    EXPECT_NE(policyFrontierKey(*one.demands[0]), policyFrontierKey(*one.demands[1]));

    const std::vector<PolicyFrontier> f1 = classFrontiers(one, 1), f2 = classFrontiers(one, 2);
    ASSERT_EQ(f1.size(), 2u);
    ASSERT_EQ(f2.size(), 2u);
    for (std::size_t d = 0; d < 2; ++d) {
        const PolicyFrontier alone = policyFrontier(*one.demands[d]);
        ASSERT_TRUE(alone.best);
        EXPECT_EQ(f1[d].best, alone.best);
        EXPECT_EQ(f2[d].best, alone.best);
        EXPECT_EQ(f1[d].points.size(), alone.points.size());
        EXPECT_EQ(f2[d].points[*alone.best].profit, alone.points[*alone.best].profit);
    }

    // A reading stopped gives no rows at all, never a part of the class.
    const std::atomic<bool> stop{true};
    how.cancel = &stop;
    const ClassTable stopped = readClass(sources, how);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.rows.empty());
    // Read for the command line, the rows carry no curves.
    const ClassTable plain = readClass(sources, 2);
    EXPECT_TRUE(plain.demands.empty());
    for (const ClassRow& r : plain.rows) EXPECT_TRUE(r.profits.empty() && !r.demand);
}

// The CSV heads its columns with the names of the column table, in its order.
TEST(Class, CsvHeadsItsColumnsFromTheColumnTable) {
    std::string head;
    for (const ClassColumnInfo& c : classColumns()) head += std::string(head.empty() ? "" : ";") + std::string(c.name);
    EXPECT_TRUE(classCsv(ClassTable{}, CsvDialect::it).starts_with(head + "\r\n"));
    EXPECT_EQ(info(ClassColumn::livello_servizio).label, indicatorNamed("tasso_servizio").label);
}

}  // namespace

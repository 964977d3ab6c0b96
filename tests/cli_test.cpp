#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <zip.h>

#include "temp_files.hpp"

// Runs the headless driver as a whole process, as a teacher or an outside check would.
// FORNAVAL_SIM_COMMAND in the environment runs another build of it instead (the
// WebAssembly one under node, say).

using fornaval::test::Folder;
using fornaval::test::slurp;

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome sim(const std::string& args, const std::string* script = nullptr) {
    const auto dir = std::filesystem::temp_directory_path() / ("fornaval-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const char* other = std::getenv("FORNAVAL_SIM_COMMAND");
    std::string command = std::string(other ? other : FORNAVAL_SIM) + " " + args;
    if (script) {
        std::ofstream(dir / "in.script", std::ios::binary) << *script;
        command += " " + (dir / "in.script").string();
    }
    command += " >" + (dir / "out").string() + " 2>" + (dir / "err").string();
    const int raw = std::system(command.c_str());
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    std::filesystem::remove_all(dir);
    return r;
}

Outcome script(const std::string& text) { return sim("script --seed 0", &text); }

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Golden, ScriptsGiveTheirExpectedOutput) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GOLDEN_DIR)) {
        if (entry.path().extension() != ".script") continue;
        ++seen;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = slurp(entry.path());
        const Outcome r = sim("script", &text);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        auto expected = entry.path();
        expected.replace_extension(".out");
        EXPECT_EQ(r.out, slurp(expected));
    }
    EXPECT_GT(seen, 0);
}

TEST(Script, MalformedLinesStopWithStatusTwo) {
    struct Case {
        const char* script;
        const char* line;  // the line number the message must name
    };
    const Case cases[] = {
        {"dump\nfrobnicate\n", "line 2:"},
        {"type Dati.durata\n", "line 1:"},
        {"type Dati.nothing 5\n", "line 1:"},
        {"type MenuGEN.Barra_M 5\n", "line 1:"},
        {"type Dati.Suggerimento_IMG 5\n", "line 1:"},
        {"type Board.giorno 5\n", "line 1:"},
        {"# comment\n\n   \nclick\n", "line 4:"},
        {"click suggerimento\n", "line 1:"},
        {"click Automatico\n", "line 1:"},
        {"click calcolo now\n", "line 1:"},
        {"click  calcolo\n", "line 1:"},
        {"key calcolo\n", "line 1:"},
        {"key calcolo AB\n", "line 1:"},
        {"key calcolo  \n", "line 1:"},
        {"key Nuova A\n", "line 1:"},
        {"seed 4294967296\n", "line 1:"},
        {"seed -1\n", "line 1:"},
        {"seed\n", "line 1:"},
        {"dump now\n", "line 1:"},
        {" dump\n", "line 1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome r = script(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    }
    // What ran before the bad line has been printed.
    const Outcome r = script("click calcolo\nnope\n");
    EXPECT_EQ(r.out, "refused: the board is disabled while the parameter window is shown\n");
}

TEST(Script, LineFormsThatAreAccepted) {
    // A carriage return before the line feed is dropped; the text of "type" keeps its
    // blanks and may be empty; a missing final line feed is fine.
    const Outcome r = script(
        "type Dati.durata \r\ntype Dati.R_pezzo  12 \ntype Dati.TipoVendite casuali\r\nkey conferma \xc3\xa9\ndump");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Dati.durata=\n"), std::string::npos);
    EXPECT_NE(r.out.find("Dati.R_pezzo= 12 \n"), std::string::npos);
    EXPECT_NE(r.out.find("Dati.TipoVendite=casuali\n"), std::string::npos);
}

TEST(Script, HandlerErrorsAreOutputNotFailures) {
    const Outcome r =
        script("type Dati.anno 0\nclick conferma\nclick close\ntype MenuGEN.ordine_N1 <b>x</b>\nclick calcolo\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "error: Division by zero.\n"
              "error: ''<b>x</b>'' is not a valid integer value.\n");
}

TEST(CommandLine, UsageAndArguments) {
    const Outcome help = sim("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: fornaval-sim script [--seed N] FILE"), std::string::npos);

    for (const char* args : {"", "frobnicate x", "script", "script --seed", "script --seed 99999999999 -",
                             "script --bogus -", "script a b"}) {
        SCOPED_TRACE(args);
        const Outcome r = sim(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    const Outcome missing = sim("script /nonexistent/fornaval.script");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("/nonexistent/fornaval.script"), std::string::npos);
}

TEST(CommandLine, SeedMakesRunsReproducible) {
    const std::string game = "click conferma\ntype MenuGEN.ordine_N1 9\nclick calcolo\nclick calcolo\ndump\n";
    const Outcome a = sim("script --seed 4294967295", &game);
    const Outcome b = sim("script --seed 4294967295", &game);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
}

// Input that cannot be read, output that cannot be written, odd line ends and numbers
// with leading zeros: each has one clear outcome.
TEST(CommandLine, HostileInputAndOutput) {
    Folder f;
    f.write("s.txt", "dump\n");
    struct Case {
        std::string command;
        int status;
        const char* err;  // a part of the one line on standard error; "" for none
        const char* out;  // a part of standard output
    };
    const Case cases[] = {
        {"script " + f.path.string(), 2, "it is a directory", ""},
        {"script /proc/self/mem", 2, "cannot read", ""},
        {"script - <" + f.path.string(), 2, "standard input: cannot read: it is a directory", ""},
        {"script " + (f / "s.txt") + " >/dev/full", 1, "cannot write the output", ""},
        {"script --seed 00000000001 " + (f / "s.txt"), 0, "", "MenuGEN.giorno=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string command = std::string(FORNAVAL_SIM) + " " + c.command;
        const std::string run = command.find('>') == std::string::npos
                                    ? command + " >" + (f / "out") + " 2>" + (f / "err")
                                    : command + " 2>" + (f / "err");
        const int raw = std::system(run.c_str());
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        const std::string err = slurp(f.path / "err");
        EXPECT_EQ(status, c.status) << err;
        if (*c.err) {
            EXPECT_EQ(lineCount(err), 1) << err;
            EXPECT_NE(err.find(c.err), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        if (*c.out) {
            EXPECT_NE(slurp(f.path / "out").find(c.out), std::string::npos);
        }
    }
}

TEST(Script, LastLinesAndNumbersAsWritten) {
    struct Case {
        std::string script;
        int status;
        const char* expected;  // in standard output, or in the message on standard error
    };
    const Case cases[] = {
        {"dump\r", 0, "MenuGEN.giorno=0\n"},
        {"click conferma\nseed 00000000000000000007\nclock 0004294967295\ndump", 0, "MenuGEN.Qm_M=218\n"},
        {"frob\x01nicate\n", 2, "line 1: unknown command 'frob\\x01nicate'"},
        {std::string("du\0mp\n", 5), 2, "line 1: unknown command 'du\\0mp'"},
        {"dump\rx\n", 2, "line 1: unknown command 'dump\\rx'"},
        {"type Dati.No\tpe 5\n", 2, "line 1: Dati has no text field 'No\\tpe'"},
        {"clock 4294967296\n", 2, "line 1: clock '4294967296' is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome r = script(c.script);
        EXPECT_EQ(r.status, c.status) << r.err;
        const std::string& where = c.status == 0 ? r.out : r.err;
        EXPECT_NE(where.find(c.expected), std::string::npos) << where;
        if (c.status != 0) {
            EXPECT_EQ(lineCount(r.err), 1) << r.err;
        }
    }
}

TEST(Play, EndsWhereTheScriptOfItsThreeActionsEnds) {
    Folder f;
    const Outcome played = sim("play --seed 7 --save " + (f / "g.fvl") + " --csv " + (f / "g.csv"));
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("giorni giocati: 200"), std::string::npos);
    const std::string saved = slurp(f.path / "g.fvl");
    EXPECT_TRUE(saved.starts_with("# Fornaval partita\n# formato: 1\n# salvata: ")) << saved;
    EXPECT_TRUE(saved.ends_with("\nseed 7\nkey conferma P\nclick conferma\nkey calcolo A\n")) << saved;

    // The saved game is a script: replayed with a dump at its end, it reaches the state the
    // three actions reach.
    const std::string withDump = saved + "dump\n";
    const Outcome replayed = sim("script", &withDump);
    const std::string three = "key conferma P\nclick conferma\nkey calcolo A\ndump\n";
    const Outcome direct = sim("script --seed 7", &three);
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(replayed.out, direct.out);

    // replay and report read the same game back: same figures, same day log.
    const Outcome again = sim("replay " + (f / "g.fvl") + " --csv " + (f / "again.csv"));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, played.out);
    EXPECT_EQ(slurp(f.path / "again.csv"), slurp(f.path / "g.csv"));
    const Outcome report = sim("report --json " + (f / "g.fvl"));
    EXPECT_EQ(report.status, 0);
    EXPECT_NE(report.out.find("\"giorni\": 200"), std::string::npos);
    const Outcome table = sim("report " + (f / "g.fvl"));
    EXPECT_NE(table.out.find("  TipoVendite = fisse"), std::string::npos);
}

TEST(Play, ScenarioSetsAndPolicies) {
    Folder f;
    f.write("s.fvs",
            "# Fornaval scenario\n# formato: 1\n# titolo: Prova\nseed 11\ntype Dati.venditemax 6\n"
            "type Dati.durata 50\n");
    // The scenario's seed serves when no --seed is given; --set comes after the scenario.
    const Outcome a = sim("play --scenario " + (f / "s.fvs") + " --set durata=60 --save " + (f / "a.fvl"));
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("giorni giocati: 60"), std::string::npos) << a.out;
    const std::string saved = slurp(f.path / "a.fvl");
    EXPECT_NE(saved.find("# scenario: Prova\n# codice: "), std::string::npos);
    EXPECT_NE(saved.find("seed 11\n"), std::string::npos);
    EXPECT_NE(saved.find("type Dati.durata 60\n"), std::string::npos);
    EXPECT_NE(saved.find("type Dati.venditemax 6\n"), std::string::npos);
    const Outcome b = sim("play --scenario " + (f / "s.fvs") + " --set durata=60");
    EXPECT_EQ(a.out, b.out);

    // With no orders at all the shops run dry and nobody pays for a trip.
    const Outcome none = sim("play --seed 3 --policy nessuna");
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(
        none.out.find(
            "ordini effettuati                          0             0             0             0             0"),
        std::string::npos)
        << none.out;
    EXPECT_NE(
        none.out.find(
            "spedizioni                                 0             0             0             0             0"),
        std::string::npos)
        << none.out;
}

// A game played by hand, badly: shop 1 reorders while its pieces travel, shop 2 orders
// far more than the warehouse holds, shop 3 never orders. The report explains it.
TEST(Report, ExplainsTheGameByItsCostliestFindings) {
    Folder f;
    std::string game = "# Fornaval partita\n# formato: 1\nseed 11\nclick conferma\n";
    for (int d = 1; d <= 60; ++d) {
        if (d % 3 == 1) game += "type MenuGEN.ordine_N1 " + std::to_string(5 + d % 11) + "\n";
        if (d % 4 == 0) game += "type MenuGEN.ordine_N2 30\n";
        game += "click calcolo\n";
    }
    f.write("g.fvl", game);
    const Outcome table = sim("report " + (f / "g.fvl"));
    ASSERT_EQ(table.status, 0) << table.err;
    const std::size_t at = table.out.find("\nanalisi della partita (5 rilievi su ");
    ASSERT_NE(at, std::string::npos) << table.out;
    for (const char* item : {"\n1. [", "\n2. [", "\n3. [", "\n4. [", "\n5. ["})
        EXPECT_NE(table.out.find(item, at), std::string::npos) << item;
    EXPECT_EQ(table.out.find("\n6. [", at), std::string::npos);
    EXPECT_NE(table.out.find("\n   La politica sulla stessa domanda, il giorno ", at), std::string::npos);
    EXPECT_NE(table.out.find("\ni giorni in cui il distacco dalla politica è cresciuto di più:\n- Giorno ", at),
              std::string::npos);

    // The JSON lists every finding, the costliest first, as the table tells it.
    const Outcome json = sim("report --json " + (f / "g.fvl"));
    ASSERT_EQ(json.status, 0) << json.err;
    const std::size_t list = json.out.find("\n  \"analisi\": [\n    {\"tipo\": ");
    ASSERT_NE(list, std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\n  \"distacco_politica\": [\n    {\"giorno\": "), std::string::npos);
    const std::size_t text = json.out.find("\"testo\": \"", list) + 10;
    const std::string first = json.out.substr(text, json.out.find('"', text) - text);
    const std::size_t shown = table.out.find("] ", at) + 2;
    EXPECT_EQ(table.out.substr(shown, table.out.find('\n', shown) - shown), first);
}

TEST(Play, BadArgumentsAndFiles) {
    Folder f;
    f.write("s.fvs", "# Fornaval scenario\n# formato: 1\nclick conferma\n");
    std::filesystem::create_directories(f.path / "taken.csv");
    // Shops with nothing to sell at a price near the top of the money range: the margin
    // of their lost sales is beyond it.
    f.write("big.fvl",
            "# Fornaval partita\n# formato: 1\nseed 3\ntype Dati.R_pezzo 900000000000000\ntype Dati.Pos_N1 0\n"
            "type Dati.Pos_N2 0\ntype Dati.Pos_N3 0\nclick conferma\nclick calcolo\nclick calcolo\n");
    struct Case {
        std::string args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"play --set nope=1", 2, "--set takes NAME=TEXT"},
        {"play --set durata", 2, "--set takes NAME=TEXT"},
        {"play --policy casuale", 2, "--policy takes pianificazione or nessuna"},
        {"play --csv-dialect fr", 2, "--csv-dialect takes it or intl"},
        {"play --seed -1", 2, "--seed takes a number"},
        {"play --scenario " + (f / "s.fvs"), 2, "line 3: a scenario holds only parameter lines"},
        {"play --scenario " + (f / "none.fvs"), 2, "cannot read"},
        {"play --set anno=0", 2, "the parameters could not be confirmed: Division by zero."},
        {"play --csv " + (f / "taken.csv"), 1, "cannot write"},
        {"play --save /nonexistent/folder/g.fvl", 1, "cannot write"},
        {"replay " + (f / "s.fvs"), 2, "not a Fornaval saved game"},
        {"report " + (f / "none.fvl"), 2, "cannot read"},
        // Once ended in a crash: an amount beyond the range is an error like any other.
        {"report " + (f / "big.fvl"), 2, "fornaval-sim: Arithmetic overflow"},
        {"report --json " + (f / "big.fvl"), 2, "fornaval-sim: Arithmetic overflow"},
        {"replay " + (f / "big.fvl"), 2, "fornaval-sim: Arithmetic overflow"},
        {"replay", 2, "FILE is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = sim(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // A write that fails leaves nothing behind.
    for (const auto& entry : std::filesystem::directory_iterator(f.path))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// The modes of the files a command writes: a new file's an ordinary document's, a file
// written over its own. The faults this pins: the WebAssembly build wrote every file with
// mode 0000; every build made a 0600 file 0644.
TEST(Play, FilesWrittenHaveTheirModes) {
    Folder f;
    f.write("voti.csv", "old");
    ASSERT_EQ(::chmod((f / "voti.csv").c_str(), 0600), 0);
    const Outcome r = sim("play --seed 3 --csv " + (f / "voti.csv") + " --save " + (f / "nuova.fvl"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto mode = [&](const std::string& name) {
        struct stat st {};
        ::stat((f / name).c_str(), &st);
        return st.st_mode & 07777;
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(mode("voti.csv"), 0600u);
    EXPECT_EQ(mode("nuova.fvl"), 0666u & ~mask);
    EXPECT_NE(slurp(f.path / "voti.csv"), "old");
}

// Rows of a CSV in the "it" dialect, by column name; quoted fields unquoted.
std::vector<std::map<std::string, std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::string field;
    std::vector<std::string> row;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';' || c == '\n') {
            row.push_back(field);
            field.clear();
            if (c == '\n') {
                rows.push_back(row);
                row.clear();
            }
        } else if (c != '\r') {
            field += c;
        }
    }
    std::vector<std::map<std::string, std::string>> out;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::map<std::string, std::string> m;
        for (std::size_t i = 0; i < rows[0].size() && i < rows[r].size(); ++i) m[rows[0][i]] = rows[r][i];
        out.push_back(m);
    }
    return out;
}

double number(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return std::stod(text);
}

TEST(Lab, FiguresAreThoseOfSeparatePlayRuns) {
    Folder f;
    const Outcome one =
        sim("lab --seeds 3..4 --grid ScortaSicurezza=10:20:10 --set durata=80 --jobs 1 --csv " + (f / "one.csv"));
    ASSERT_EQ(one.status, 0) << one.err;
    const Outcome two =
        sim("lab --seeds 3..4 --grid ScortaSicurezza=10:20:10 --set durata=80 --jobs 2 --csv " + (f / "two.csv"));
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(one.out, two.out);
    EXPECT_EQ(slurp(f.path / "one.csv"), slurp(f.path / "two.csv"));

    const auto rows = csvRows(slurp(f.path / "one.csv"));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at("ScortaSicurezza"));
        double profit = 0, fill = 0;
        for (const char* seed : {"3", "4"}) {
            const std::string game = f / ("g" + std::string(seed) + ".fvl");
            ASSERT_EQ(sim("play --seed " + std::string(seed) +
                          " --set durata=80 --set ScortaSicurezza=" + row.at("ScortaSicurezza") + " --save " + game)
                          .status,
                      0);
            const std::string json = sim("report --json " + game).out;
            const std::size_t at = json.find("\"profitto\": ");
            profit += std::stod(json.substr(at + 12));
            const std::size_t total = json.find("\"totale\"");
            fill += std::stod(json.substr(json.find("\"tasso_servizio\": ", total) + 18));
        }
        EXPECT_NEAR(number(row.at("profitto_medio")), profit / 2, 1e-6);
        EXPECT_NEAR(number(row.at("tasso_servizio_medio")), fill / 2, 1e-12);
    }
}

TEST(Lab, BadArguments) {
    const std::pair<const char*, const char*> cases[] = {
        {"lab --grid durata=1:2:1", "--seeds is required"},
        {"lab --seeds 1..2", "--grid is required"},
        {"lab --seeds 1..2 --grid nope=1:2:1", "no field 'nope'"},
        {"lab --seeds 1..2 --grid durata=1:2:0", "the step must be more than 0"},
        {"lab --seeds 1..2 --grid durata=0:2000000:1", "more than a million"},
        {"lab --seeds 1..2 --grid durata=0:1000:1 --grid anno=0:1000:1", "more than a million points"},
        {"lab --seeds 2..1 --grid durata=1:2:1", "the range is empty"},
        {"lab --seeds 1..2 --grid durata=1:2:1 --jobs 0", "--jobs takes a number from 1 to 256"},
        {"lab --seeds 1..2 --grid durata=1:2:1 --csv-dialect fr", "--csv-dialect takes it or intl"},
        {"lab --seeds 1..2 --grid anno=0:0:1", "anno=0: the parameters could not be confirmed: Division by zero."},
        // Refused before it starts, where it used to end in bad_alloc (exit 134).
        {"lab --seeds 0..4294967295 --grid ScortaSicurezza=18:18:1", "4294967296 seeds, more than a million"},
        {"lab --seeds 1..2 --grid ScortaSicurezza=18:19:1 --grid durata=80:80:1 --grid ScortaSicurezza=20:20:1",
         "two --grid axes on ScortaSicurezza"},
        // Games an error cuts short used to be ranked as if whole, with exit 0.
        {"lab --seeds 1..2 --grid durata=200:200:1 --set R_pezzo=1e300",
         "durata=200: the game of seed 1 stopped on day 0 of 200: '1e300' is not a valid floating point value."},
        {"lab --seeds 1..2 --grid ScortaSicurezza=18:19:1 --set riduzione=NaN",
         "ScortaSicurezza=18: the game of seed 1 stopped on day 11 of 200: 'NaN'"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        const Outcome r = sim(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
}

// Ctrl-C answers within a second, also inside a game long past its last day (once only
// looked at between games: 164 s). The process is this test's own child, ended by its id.
TEST(Lab, CtrlCStopsInsideALongGame) {
    if (std::getenv("FORNAVAL_SIM_COMMAND")) GTEST_SKIP() << "the other build runs under node, without signals";
    Folder f;
    const std::string command = std::string(FORNAVAL_SIM) +
                                " lab --seeds 0..999999 --set durata=2147483647 --grid ScortaSicurezza=18:18:1"
                                " --jobs 2 --csv " +
                                (f / "lab.csv") + " 2>" + (f / "err");
    const std::string shell = "(" + command +
                              ") & p=$!; sleep 1; kill -INT $p; start=$(date +%s%N); "
                              "for i in $(seq 200); do kill -0 $p 2>/dev/null || break; sleep 0.05; done; "
                              "if kill -0 $p 2>/dev/null; then kill -KILL $p; fi; wait $p; status=$?; "
                              "echo $status $(( ($(date +%s%N) - start) / 1000000 )) >" +
                              (f / "result");
    ASSERT_EQ(std::system(("bash -c '" + shell + "'").c_str()), 0);
    int status = 0, ms = 0;
    std::istringstream(slurp(f.path / "result")) >> status >> ms;
    EXPECT_EQ(status, 130);
    EXPECT_LT(ms, 1000);
    EXPECT_NE(slurp(f.path / "err").find("the lab was stopped (Ctrl-C) after "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(f.path / "lab.csv"));
}

// Under a memory limit: a lab too large for it says so, where it used to end in
// bad_alloc (exit 134); threads the system will not start leave the figures as they are,
// where the lab used to end in std::terminate. Not in a sanitizer build, whose shadow
// memory alone is far beyond any such limit.
#ifndef __SANITIZE_ADDRESS__
TEST(Lab, UnderAMemoryLimit) {
    if (std::getenv("FORNAVAL_SIM_COMMAND")) GTEST_SKIP() << "node cannot start under the limit";
    Folder f;
    const auto limited = [&](const std::string& kbytes, const std::string& args) {
        const std::string shell =
            "ulimit -v " + kbytes + "; exec " + FORNAVAL_SIM + " " + args + " >" + (f / "out") + " 2>" + (f / "err");
        const int raw = std::system(("bash -c '" + shell + "'").c_str());
        return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(f.path / "out"), slurp(f.path / "err")};
    };
    // A million points, each with its summaries, do not fit in 100 MB.
    const Outcome big = limited("100000", "lab --seeds 1..1 --grid anno=0:999999:1 --jobs 1");
    EXPECT_EQ(big.status, 2);
    EXPECT_NE(big.err.find("the lab does not fit in this machine's memory"), std::string::npos) << big.err;
    // 256 threads' stacks do not fit in 400 MB of address space.
    const std::string lab = "lab --seeds 1..40 --grid ScortaSicurezza=18:19:1 --set durata=60 ";
    const Outcome many = limited("400000", lab + "--jobs 256");
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.out, sim(lab + "--jobs 1").out);
}
#endif

// A zip archive of these entries (a name ending in / is a folder), written with libzip.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr) << error;
    for (const auto& [name, data] : entries) {
        if (name.ends_with("/")) {
            ASSERT_GE(zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
            continue;
        }
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_NE(src, nullptr);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(z);
    }
    ASSERT_EQ(zip_close(z), 0);
}

bool wasmBuild() { return std::getenv("FORNAVAL_SIM_COMMAND") != nullptr; }

// The figure of report --json after the key, from the position of `from` on.
double jsonFigure(const std::string& json, const std::string& key, const std::string& from = "") {
    const std::size_t start = from.empty() ? 0 : json.find(from);
    const std::size_t at = json.find("\"" + key + "\": ", start);
    if (at == std::string::npos) return -1e300;
    const std::string rest = json.substr(at + key.size() + 4);
    return rest.starts_with("null") ? -2e300 : std::stod(rest);
}
double csvFigure(const std::string& text) { return text.empty() ? -2e300 : number(text); }

// A class handed in: games played with distinct seeds and settings, one of another
// scenario, one saved after two days, a broken file, a note that is no saved game.
struct ClassFiles {
    ClassFiles() {
        std::filesystem::create_directories(f.path / "classe" / "sub");
        f.write("s.fvs",
                "# Fornaval scenario\n# formato: 1\n# titolo: Domanda alta\nseed 11\ntype Dati.venditemax 6\n");
        const std::pair<const char*, std::string> games[] = {
            {"classe/a.fvl", "--seed 1 --set ScortaSicurezza=12 --studente 'Anna Rossi'"},
            {"classe/b.fvl", "--seed 2 --set ScortaSicurezza=30"},
            {"classe/sub/c.fvl", "--seed 3 --policy nessuna --studente Carlo"},
            {"classe/s1.fvl", "--scenario " + (f / "s.fvs") + " --studente Sara"},
            {"classe/s2.fvl", "--scenario " + (f / "s.fvs") + " --set ScortaSicurezza=4 --studente Sergio"},
        };
        for (const auto& [name, args] : games) {
            const Outcome r = sim("play " + args + " --save " + (f / name));
            EXPECT_EQ(r.status, 0) << args << r.err;
        }
        f.write("classe/corta.fvl",
                "# Fornaval partita\n# formato: 1\n# studente: Cora\nseed 5\nkey conferma P\nclick conferma\n"
                "click calcolo\nclick calcolo\n");
        f.write("classe/rotta.fvl", "# Fornaval partita\nseed 1\n");
        f.write("classe/leggimi.txt", "not a game\n");
    }
    std::string dir() const { return f / "classe"; }
    Folder f;
};

TEST(Class, RanksEachScenarioApartWithTheFiguresOfReport) {
    ClassFiles c;
    const Outcome r = sim("classe " + c.dir() + " --json --jobs 2 --csv " + (c.f / "classe.csv"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string csv = slurp(c.f.path / "classe.csv");
    ASSERT_TRUE(
        csv.starts_with("posizione;studente;file;codice_scenario;giorni;profitto;percentuale_politica;"
                        "livello_servizio;pezzi_persi;pezzi_persi_in_viaggio;costo_mantenimento;costo_ordine;"
                        "rapporto_variabilita;stato\r\n"))
        << csv;
    const auto rows = csvRows(csv);
    ASSERT_EQ(rows.size(), 7u) << csv;

    // The scenario's two games first, ranked apart; then the games of no scenario; the
    // broken file last, with its error and no figures.
    std::vector<std::string> order;
    for (const auto& row : rows) order.push_back(row.at("studente") + "@" + row.at("posizione"));
    EXPECT_EQ(order[0].substr(order[0].find('@')), "@1");
    EXPECT_EQ(order[1].substr(order[1].find('@')), "@2");
    EXPECT_EQ(rows[0].at("codice_scenario"), rows[1].at("codice_scenario"));
    EXPECT_FALSE(rows[0].at("codice_scenario").empty());
    for (std::size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(rows[i].at("posizione"), std::to_string(i - 1));
        EXPECT_EQ(rows[i].at("codice_scenario"), "");
    }
    EXPECT_EQ(rows[6].at("studente"), "rotta");
    EXPECT_EQ(rows[6].at("posizione"), "");
    EXPECT_EQ(rows[6].at("profitto"), "");
    EXPECT_TRUE(rows[6].at("stato").starts_with("errore: ")) << rows[6].at("stato");
    EXPECT_NE(rows[6].at("stato").find("rotta.fvl"), std::string::npos);

    for (std::size_t i = 0; i < 6; ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.at("file"));
        EXPECT_EQ(row.at("stato"), "ok");
        // Ranked by the share of the policy's profit within each group.
        if (i != 1 && i != 5 && !rows[i + 1].at("percentuale_politica").empty()) {
            EXPECT_GE(number(row.at("percentuale_politica")), number(rows[i + 1].at("percentuale_politica")));
        }
        const std::string json = sim("report --json " + row.at("file")).out;
        EXPECT_EQ(row.at("giorni"), std::to_string(static_cast<int>(jsonFigure(json, "giorni"))));
        EXPECT_EQ(csvFigure(row.at("profitto")), jsonFigure(json, "profitto"));
        EXPECT_EQ(csvFigure(row.at("percentuale_politica")), jsonFigure(json, "percentuale", "\"politica\""));
        EXPECT_EQ(csvFigure(row.at("livello_servizio")), jsonFigure(json, "tasso_servizio", "\"totale\""));
        EXPECT_EQ(csvFigure(row.at("pezzi_persi")), jsonFigure(json, "perso", "\"totale\""));
        EXPECT_EQ(csvFigure(row.at("pezzi_persi_in_viaggio")),
                  jsonFigure(json, "pezzi_persi_in_viaggio", "\"totale\""));
        EXPECT_EQ(csvFigure(row.at("costo_mantenimento")), jsonFigure(json, "costo_mantenimento", "\"totale\""));
        EXPECT_EQ(csvFigure(row.at("costo_ordine")), jsonFigure(json, "costo_ordine", "\"totale\""));
        EXPECT_EQ(csvFigure(row.at("rapporto_variabilita")), jsonFigure(json, "rapporto", "\"negozi\""));
        const std::string student = json.substr(json.find("\"studente\": ") + 13);
        const std::string name = student.substr(0, student.find('"'));
        EXPECT_EQ(row.at("studente"), name.empty() ? std::filesystem::path(row.at("file")).stem().string() : name);
    }

    // The JSON: the same rows, the short game marked, and each scenario's statistics of the
    // games read.
    EXPECT_NE(r.out.find("\"studente\": \"Cora\", \"file\": \"" + c.dir() +
                         "/corta.fvl\", \"codice_scenario\": \"\", "
                         "\"giorni\": 2, \"completa\": false"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"codice_scenario\": \"\", \"scenario\": \"\", \"profitto\": {\"partite\": 4"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"scenario\": \"Domanda alta\", \"profitto\": {\"partite\": 2"), std::string::npos) << r.out;

    // The same table on one thread or on several; the table for people marks the short game.
    const Outcome one = sim("classe " + c.dir() + " --json --jobs 1");
    EXPECT_EQ(one.out, r.out);
    const Outcome table = sim("classe " + c.dir() + " --jobs 3");
    EXPECT_EQ(table.status, 0);
    EXPECT_TRUE(table.out.starts_with("classe: 6 partite lette, 1 non letta\n")) << table.out;  // no progress bar
    EXPECT_NE(table.out.find("*2"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("* partita più corta della sua durata"), std::string::npos);
    EXPECT_NE(table.out.find("non lette:\n  errore: " + c.dir() + "/rotta.fvl: "), std::string::npos) << table.out;
}

TEST(Class, AZipGivesTheRowsOfItsFolderAndKeepsToItsLimits) {
    ClassFiles c;
    std::vector<std::pair<std::string, std::string>> entries;
    for (const char* name : {"a.fvl", "b.fvl", "corta.fvl", "rotta.fvl", "s1.fvl", "s2.fvl", "sub/", "sub/c.fvl"})
        entries.emplace_back(name, std::string(name).ends_with("/") ? "" : slurp(c.f.path / "classe" / name));
    writeZip(c.f / "classe.zip", entries);
    const Outcome folder = sim("classe " + c.dir() + " --csv " + (c.f / "folder.csv"));
    const Outcome zip = sim("classe " + (c.f / "classe.zip") + " --csv " + (c.f / "zip.csv"));
    if (wasmBuild()) {
        EXPECT_EQ(zip.status, 2);
        EXPECT_NE(zip.out.find("zip archives are not read by this build"), std::string::npos) << zip.out;
        return;
    }
    ASSERT_EQ(zip.status, 0) << zip.err;
    auto fromFolder = csvRows(slurp(c.f.path / "folder.csv"));
    auto fromZip = csvRows(slurp(c.f.path / "zip.csv"));
    ASSERT_EQ(fromFolder.size(), 7u);
    ASSERT_EQ(fromZip.size(), fromFolder.size());
    for (std::size_t i = 0; i < fromZip.size(); ++i) {
        // The same game, named in the folder or in the archive.
        EXPECT_EQ(fromFolder[i].at("file").substr(c.dir().size()),
                  fromZip[i].at("file").substr((c.f / "classe.zip").size()));
        fromFolder[i].erase("file");
        fromZip[i].erase("file");
        fromFolder[i].erase("stato");  // the error names the file
        fromZip[i].erase("stato");
        EXPECT_EQ(fromFolder[i], fromZip[i]) << i;
    }

    // Entries that try tricks: a name that climbs out of the archive is only a name (nothing
    // is written anywhere), an entry that unpacks beyond the size of a saved game is refused
    // unread, leftovers of other systems and files that are no saved games are passed over.
    const std::string game = slurp(c.f.path / "classe" / "a.fvl");
    writeZip(c.f / "trucchi.zip", {{"../../fuori.fvl", game},
                                   {"/assoluto.fvl", game},
                                   {"bomba.fvl", "# Fornaval partita\n" + std::string(9 << 20, ' ')},
                                   {"__MACOSX/._a.fvl", "\x00\x05\x16\x07"},
                                   {"._b.fvl", "junk"},
                                   {"leggimi.txt", "ciao"},
                                   {"cartella.fvl/", ""}});
    const Outcome tricks = sim("classe " + (c.f / "trucchi.zip") + " --csv " + (c.f / "t.csv"));
    ASSERT_EQ(tricks.status, 0) << tricks.err;
    const auto rows = csvRows(slurp(c.f.path / "t.csv"));
    ASSERT_EQ(rows.size(), 3u) << tricks.out;
    EXPECT_EQ(rows[0].at("file"), c.f / "trucchi.zip/../../fuori.fvl");
    EXPECT_EQ(rows[1].at("file"), c.f / "trucchi.zip//assoluto.fvl");
    EXPECT_EQ(rows[2].at("file"), c.f / "trucchi.zip/bomba.fvl");
    EXPECT_NE(rows[2].at("stato").find("larger than 8388608 bytes"), std::string::npos) << rows[2].at("stato");
    EXPECT_FALSE(std::filesystem::exists(c.f.path.parent_path() / "fuori.fvl"));

    // What is not a zip archive is said so, and the rest of the class is read all the same.
    c.f.write("finta.zip", "PK not really");
    const Outcome fake = sim("classe " + (c.f / "finta.zip") + " " + (c.f / "classe/a.fvl"));
    EXPECT_EQ(fake.status, 0);
    EXPECT_NE(fake.out.find("finta.zip: cannot read as a zip archive: "), std::string::npos) << fake.out;
}

TEST(Class, BadArgumentsAndClassesWithNothingToRead) {
    Folder f;
    std::filesystem::create_directories(f.path / "vuota");
    f.write("rotta.fvl", "nothing\n");
    struct Case {
        std::string args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"classe", 2, "PATH is required"},
        {"classe " + (f / "vuota") + " --jobs 0", 2, "--jobs takes a number from 1 to 256"},
        {"classe " + (f / "vuota") + " --csv-dialect fr", 2, "--csv-dialect takes it or intl"},
        {"classe " + (f / "vuota"), 2, "no saved game found in"},
        {"classe " + (f / "rotta.fvl") + " " + (f / "manca"), 2, "no saved game could be read"},
        {"classe " + (f / "rotta.fvl") + " --csv " + (f / "vuota"), 1, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = sim(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    const Outcome none = sim("classe " + (f / "rotta.fvl") + " " + (f / "manca"));
    EXPECT_NE(none.out.find("non lette:\n  errore: " + (f / "rotta.fvl") + ": not a Fornaval saved game"),
              std::string::npos)
        << none.out;
    EXPECT_NE(none.out.find("  errore: " + (f / "manca") + ": no such file or folder"), std::string::npos);
}

// Hostile input through every command: files that would keep a command going for ever
// or take all memory, texts that would play tricks on a terminal, games that cannot be
// played as asked, and output that must not replace what is not a regular file. Each
// ends with one clear outcome (and within its test's timeout).
struct Hostile {
    Hostile() {
        const std::string head = "# Fornaval partita\n# formato: 1\n";
        const std::string longRun =
            "seed 1\ntype Dati.durata 2147483647\nkey conferma P\nclick conferma\nkey calcolo A\n";
        f.write("long.fvl", head + longRun);
        f.write("long.script", "seed 1\ntype Dati.durata 100000\nkey conferma P\nclick conferma\nkey calcolo A\n");
        f.write("nessuna.script", "seed 1\ntype Dati.durata 2147483647\nclick conferma\nkey calcolo A\ndump\n");
        std::string dumps = head + "seed 1\nclick conferma\n";
        while (dumps.size() <= (8u << 20)) dumps += "dump\n";
        f.write("dumps.fvl", dumps);
        // Thousands of whole games, each a run of 200 days: minutes of replay. Refused after
        // a million turns by replay (report and classe replay the same way); a second of
        // the suite, half a minute under the sanitizers.
        std::string games = head + "seed 1\nclick conferma\n";
        for (int i = 0; i < 6000; ++i) games += "click Nuova\nkey conferma P\nclick conferma\nkey calcolo A\n";
        f.write("games.fvl", games);
        std::string few = head + "seed 1\nclick conferma\n";
        for (int i = 0; i < 200000; ++i) few += "dump\n";
        f.write("some-dumps.fvl", few);
        f.write("title.fvl",
                "# Fornaval partita\n# formato: 1\n# scenario: \x1b[2J\x1b]0;titolo\x07 Prova \xc2\x9b"
                "31m\n"
                "# codice: \x1b[31mABCD\n# salvata: \x1b[5m2026\n# studente: \x1b[1mAnna\n"
                "seed 1\nkey conferma P\nclick conferma\nkey calcolo A\n");
        f.write("cr.fvl",
                head + "seed 1\ntype Dati.TipoVendite casuali\r\r\nkey conferma P\nclick conferma\nkey calcolo A\n");
        f.write("format0.fvl", "# Fornaval partita\n# formato: 0\nseed 1\n");
        f.write("format0.fvs", "# Fornaval scenario\n# formato: 0\n");
        f.write("bigline.script", std::string(10 << 20, 'x') + "\n");
        f.write("bigline.fvl", head + "seed 1\n" + std::string(4 << 20, 'x') + "\n");
        for (const auto& [name, line] :
             std::vector<std::pair<std::string, std::string>>{{"r_pezzo", "R_pezzo 1e300"},
                                                              {"scorta", "ScortaSicurezza 1e300"},
                                                              {"riduzione", "riduzione NaN"},
                                                              {"venditemax", "venditemax 1e300"},
                                                              {"durata", "durata 2147483647"},
                                                              {"title", "R_pezzo 100"}})
            f.write(name + ".fvs", "# Fornaval scenario\n# formato: 1\n# titolo: \x1b[2Jx\ntype Dati." + line + "\n");
        // A device of our own where we may make one (as root), so that a fault replaces
        // nothing of the system's.
        full = f / "full";
        if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) full = "/dev/full";
        null = f / "null";
        if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) null = "/dev/null";
        ::mkfifo((f / "fifo").c_str(), 0666);
        // A class's folder with a FIFO named as a saved game, which nobody writes into, and a
        // game whose file's name is not UTF-8.
        std::filesystem::create_directories(f.path / "cartella");
        f.write("cartella/a.fvl", head + longRun);
        f.write("cartella/\xff.fvl", head + longRun);
        ::mkfifo((f / "cartella/b.fvl").c_str(), 0666);
        // Names that lie: U+200B hides, U+202E turns "issoR" round.
        f.write("nascosto.fvl", head + "# studente: Anna\u200B\n" + longRun);
        f.write("rovescio.fvl", head + "# studente: Mario \u202EissoR\n" + longRun);
        // A parameter of three million characters, which a table shortens.
        f.write("parametro.fvl", head + "seed 1\ntype Dati.TipoVendite fisse" + std::string(3'000'000, 'x') +
                                     "\nkey conferma P\nclick conferma\nkey calcolo A\n");
    }
    Folder f;
    std::string full, null;
};

bool isDevice(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

TEST(CommandLine, HostileCasesThroughEveryCommand) {
    Hostile h;
    const Folder& f = h.f;
    struct Case {
        std::string args;
        int status;
        std::string err;      // a part of standard error; "" for none
        std::string out;      // a part of standard output
        bool native = false;  // devices and FIFOs: the native build only
    };
    const std::string grid = " --seeds 1..3 --grid ScortaSicurezza=18:18:1";
    const std::string csvHead = "giorno;seme;";
    const Case cases[] = {
        // Runs past the last day: counted, not played.
        {"play --set durata=2147483647", 0, "",
         "message: Simulazione Terminata (2147483447 volte)\ngiorni giocati: 200"},
        {"play --policy nessuna --set durata=2147483647", 0, "", "message: Simulazione Terminata (2147483447 volte)\n"},
        {"play --scenario " + (f / "durata.fvs") + " --set TipoVendite=casuali --save " + (f / "casuali.fvl"), 0, "",
         "giorni giocati: 200"},
        {"replay " + (f / "casuali.fvl"), 0, "", "giorni giocati: 200"},
        {"report --json " + (f / "casuali.fvl"), 0, "", "\"giorni\": 200"},
        {"replay " + (f / "long.fvl"), 0, "", "giorni giocati: 200"},
        {"report " + (f / "long.fvl"), 0, "", "giorni giocati: 200"},
        {"classe " + (f / "long.fvl"), 0, "", "classe: 1 partita letta\n"},
        {"replay " + (f / "games.fvl"), 2, "line 20008: its automatic runs play more than 1000000 days in all", ""},
        {"script " + (f / "long.script"), 0, "", "message: Simulazione Terminata\nmessage: Simulazione Terminata\n"},
        {"script " + (f / "nessuna.script"), 0, "", "MenuGEN.giorno=0\n"},
        {"lab --set durata=2147483647" + grid, 0, "", "lab: 1 punti x 3 semi"},
        // Files too large, and dumps nobody reads.
        {"replay " + (f / "dumps.fvl"), 2, "larger than 8 MiB, the most it may hold", ""},
        {"report " + (f / "dumps.fvl"), 2, "larger than 8 MiB", ""},
        {"classe " + (f / "dumps.fvl"), 2, "no saved game could be read", "larger than 8 MiB"},
        {"play --scenario " + (f / "dumps.fvl"), 2, "larger than 8 MiB", ""},
        {"replay " + (f / "some-dumps.fvl"), 0, "", "giorni giocati: 0"},
        {"report --json " + (f / "some-dumps.fvl"), 0, "", "\"giorni\": 0"},
        // Texts that would play tricks on a terminal, and long lines, in messages.
        {"replay " + (f / "title.fvl"), 0, "",
         "scenario: \\x1b[2J\\x1b]0;titolo\\x07 Prova \\u009b31m (codice \\x1b[31mABCD)"},
        {"report " + (f / "title.fvl"), 0, "", "salvata: \\x1b[5m2026\n"},
        {"report --json " + (f / "title.fvl"), 0, "",
         "\"scenario\": \"\\u001b[2J\\u001b]0;titolo\\u0007 Prova \\u009b31m\""},
        {"classe " + (f / "title.fvl"), 0, "", "(codice \\x1b[31mABCD), 1 partita\n"},
        {"play --scenario " + (f / "title.fvs") + " --save " + (f / "t.fvl"), 0, "", ""},
        {"script " + (f / "bigline.script"), 2, "line 1: unknown command 'xxxxx", ""},
        {"replay " + (f / "bigline.fvl"), 2, "line 4: unknown command 'xxxxx", ""},
        {"play --set R_pezzo=" + std::string(100000, '9'), 2, "the game could not be played to its end: day 1:", ""},
        // Carriage returns and format versions.
        {"replay " + (f / "cr.fvl"), 0, "", "giorni giocati: 200"},
        {"replay " + (f / "format0.fvl"), 2, "line 2: format version 0 is not one Fornaval has written", ""},
        {"report " + (f / "format0.fvl"), 2, "line 2: format version 0", ""},
        {"play --scenario " + (f / "format0.fvs"), 2, "line 2: format version 0", ""},
        {"lab --scenario " + (f / "format0.fvs") + grid, 2, "line 2: format version 0", ""},
        // Games that cannot be played as asked.
        {"play --scenario " + (f / "r_pezzo.fvs"), 2, "the game could not be played to its end: day 1: '1e300'", ""},
        {"play --scenario " + (f / "scorta.fvs"), 2, "the game could not be played to its end: day 1: '1e300'", ""},
        {"play --scenario " + (f / "riduzione.fvs"), 2, "the game could not be played to its end: day ", ""},
        {"play --scenario " + (f / "venditemax.fvs"), 2, "the parameters could not be confirmed: '1e300'", ""},
        {"play --scenario " + (f / "r_pezzo.fvs") + " --policy nessuna", 2, "day 1: '1e300'", ""},
        // Empty file names.
        {"play --csv ''", 2, "--csv: takes a file name, not an empty text", ""},
        {"play --save ''", 2, "--save: takes a file name", ""},
        {"play --scenario ''", 2, "--scenario: takes a file name", ""},
        {"replay " + (f / "long.fvl") + " --csv ''", 2, "--csv: takes a file name", ""},
        {"lab --csv ''" + grid, 2, "--csv: takes a file name", ""},
        {"lab --scenario ''" + grid, 2, "--scenario: takes a file name", ""},
        {"classe " + (f / "long.fvl") + " --csv ''", 2, "--csv: takes a file name", ""},
        // Output onto what is not a regular file: written in place, or refused; never replaced.
        {"play --csv " + h.full, 1, "cannot write: No space left on device", "giorni giocati: 200", true},
        {"play --save " + h.full, 1, "cannot write: No space left on device", "", true},
        {"replay " + (f / "long.fvl") + " --csv " + h.full, 1, "No space left on device", "", true},
        {"lab --csv " + h.full + grid, 1, "No space left on device", "", true},
        {"classe " + (f / "casuali.fvl") + " --csv " + h.full, 1, "No space left on device", "", true},
        {"play --csv " + h.null + " --save " + h.null, 0, "", "giorni giocati: 200", true},
        {"play --csv " + (f / "fifo"), 1, "nobody reads from it", "", true},
        {"play --csv -", 0, "", "profitto: ", true},
        {"play --csv - --save -", 0, "", "\nkey calcolo A\n", true},
        {"replay " + (f / "long.fvl") + " --csv /dev/stdout", 0, "", "\n" + csvHead, true},
        {"play --save /dev/stdout", 0, "", "\n# Fornaval partita\n", true},
        {"play --csv " + f.path.string(), 1, "cannot write: it is a directory", ""},
        // What is neither a file nor a folder, given as a saved game or a scenario: refused
        // at once, naming it (a FIFO nobody writes into used to block for ever).
        {"report " + (f / "fifo"), 2, "fifo: cannot read: it is a FIFO (a named pipe), not a file", ""},
        {"replay " + (f / "fifo"), 2, "fifo: cannot read: it is a FIFO", ""},
        {"classe " + (f / "fifo"), 2, "no saved game could be read", "fifo: cannot read: it is a FIFO"},
        {"play --scenario " + (f / "fifo"), 2, "fifo: cannot read: it is a FIFO", ""},
        {"lab --scenario " + (f / "fifo") + grid, 2, "fifo: cannot read: it is a FIFO", ""},
        {"report " + h.null, 2, "null: cannot read: it is a character device, not a file", ""},
        // Inside a class's folder a FIFO is passed over, and a name that is not UTF-8 is read.
        {"classe " + (f / "cartella"), 0, "", "classe: 2 partite lette\n"},
        {"classe " + (f / "cartella"), 0, "", "cartella/\\xff.fvl\n"},
        // Names that lie are refused wherever a name comes in.
        {"play --studente 'Mario \u202EissoR'", 2, "--studente: the student's name holds U+202E, a character that", ""},
        {"report " + (f / "nascosto.fvl"), 2, "nascosto.fvl: line 3: the student's name holds U+200B", ""},
        {"replay " + (f / "rovescio.fvl"), 2, "rovescio.fvl: line 3: the student's name holds U+202E", ""},
        {"classe " + (f / "rovescio.fvl"), 2, "no saved game could be read", "holds U+202E"},
        // A long text in a table is shortened, saying how long it was.
        {"report " + (f / "parametro.fvl"), 0, "", "  TipoVendite = fissexxx"},
        {"report " + (f / "parametro.fvl"), 0, "", "xxx (3000005 caratteri)\n"},
    };
    for (const Case& c : cases) {
        if (c.native && wasmBuild()) continue;
        SCOPED_TRACE(c.args.substr(0, 300));
        const Outcome r = sim(c.args);
        EXPECT_EQ(r.status, c.status) << r.err.substr(0, 500);
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err.substr(0, 500);
            if (r.err.find("usage:") == std::string::npos) {
                EXPECT_LT(r.err.size(), 800u) << "a message quotes a long text cut in the middle";
            }
        }
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out.substr(0, 2000);
        // (script prints a message a turn, as its format says.)
        if (!c.args.starts_with("script ")) {
            EXPECT_LT(r.out.size(), 200000u) << "a table or a message holds a long text whole";
        }
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "a terminal escape printed raw";
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "a terminal escape printed raw";
    }
    EXPECT_TRUE(isDevice(h.full));
    EXPECT_TRUE(isDevice(h.null));
    // Nothing half written is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(f.path))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    // A saved game whose run reseeded every day still ends in the one line of its run past
    // the last day.
    const std::string saved = slurp(f.path / "casuali.fvl");
    EXPECT_TRUE(saved.ends_with("# giorno dell'esecuzione automatica\nclick calcolo\nkey calcolo A\n")) << saved.size();
    EXPECT_LT(saved.size(), 20000u);
}

}  // namespace

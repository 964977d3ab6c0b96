#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Runs the headless driver as a whole process, as a teacher or an outside check would.

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Outcome sim(const std::string& args, const std::string* script = nullptr) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("fornaval-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string command = std::string(FORNAVAL_SIM) + " " + args;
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
    const Outcome r = script("type Dati.anno 0\nclick conferma\nclick close\ntype MenuGEN.ordine_N1 <b>x</b>\nclick calcolo\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "error: Division by zero.\n"
              "error: ''<b>x</b>'' is not a valid integer value.\n");
}

TEST(CommandLine, UsageAndArguments) {
    const Outcome help = sim("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: fornaval-sim script [--seed N] FILE"), std::string::npos);

    for (const char* args : {"", "play x", "script", "script --seed", "script --seed 99999999999 -",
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

}  // namespace

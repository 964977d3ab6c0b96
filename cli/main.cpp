// fornaval-sim: the program's handlers with no window. It plays scripts of user actions,
// whole games by the planning policy, and saved games, and prints what the windows would
// show and what a game adds up to.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"
#include "core/error.hpp"
#include "core/version.hpp"

using namespace fornaval;
using namespace fornaval::cli;
using console::addLabOptions;
using console::aFileName;

namespace {

// The whole help: printed to standard output for --help with status 0, and to standard error after
// any parse or usage error with status 2.
constexpr std::string_view kUsage =
    "usage: fornaval-sim script [--seed N] FILE\n"
    "       fornaval-sim play [--scenario FILE] [--seed N] [--set NAME=TEXT]...\n"
    "                         [--policy pianificazione|nessuna] [--csv FILE]\n"
    "                         [--csv-dialect it|intl] [--save FILE] [--studente NAME]\n"
    "       fornaval-sim replay FILE [--csv FILE] [--csv-dialect it|intl]\n"
    "       fornaval-sim report FILE [--json]\n"
    "       fornaval-sim lab [--scenario FILE] [--set NAME=TEXT]... --seeds A..B\n"
    "                        --grid NAME=FROM:TO:STEP [--grid ...] [--jobs N]\n"
    "                        [--csv FILE] [--csv-dialect it|intl]\n"
    "       fornaval-sim classe PATH... [--csv FILE] [--csv-dialect it|intl] [--json]\n"
    "                        [--jobs N]\n"
    "       fornaval-sim --help | --version\n"
    "\n"
    "script  plays a Fornaval session with no window: starts as the windowed program does\n"
    "        (the parameter window shown in entry mode), then runs the lines of the script\n"
    "        FILE ('-' reads standard input) and prints the messages, errors, refusals and\n"
    "        dumps. --seed N sets the random seed word (0 to 4294967295) after start-up.\n"
    "play    plays a whole game: the default parameters, or a scenario's, with each --set\n"
    "        typed into the parameter window's field NAME, confirmed, then every day up to\n"
    "        durata by the planning policy (or with no orders at all); prints its indicators\n"
    "        and writes its day log (--csv) and the saved game (--save, with the student's\n"
    "        name of --studente in its header) when asked.\n"
    "replay  replays a saved game, prints its indicators and writes its day log.\n"
    "report  the indicators of a saved game as a table, or as JSON.\n"
    "lab     plays the game of play at every point of a grid of parameter values (each\n"
    "        --grid a field of the parameter window, its values typed with a decimal\n"
    "        comma) for every seed word from A to B, the same seeds at every point, and\n"
    "        ranks the points by mean profit, with the spread and 95% confidence interval\n"
    "        of the profit, the fill rate and the lost pieces. --jobs N threads (default:\n"
    "        the machine's cores); the results do not depend on it. Ctrl-C stops it.\n"
    "classe  the debrief of a class: every saved game under the PATHs (a saved game, a\n"
    "        folder of .fvl files, subfolders included, or a .zip of them, read in place)\n"
    "        replayed and ranked, scenario by scenario, by its profit as a percentage of\n"
    "        the planning policy's on the same demand; with each scenario's statistics.\n"
    "        A file that does not replay is listed with its error. --csv writes the table,\n"
    "        --json prints it as JSON; --jobs N threads (the table does not depend on it).\n"
    "        Exit status 0 when at least one game was read, 2 when none was.\n"
    "\n"
    "Script lines:\n"
    "  type WINDOW.FIELD TEXT   WINDOW is MenuGEN or Dati; TEXT runs to the end of the line\n"
    "  click CONTROL            calcolo, Nuova, VediDati, conferma or close\n"
    "  key CONTROL CHAR         calcolo or conferma, one printable character\n"
    "  seed N                   sets the seed word\n"
    "  clock N                  the next reseed from the clock yields N\n"
    "  dump                     prints both windows' fields\n"
    "Empty lines and lines starting with # are skipped.\n";

// To standard output the text goes through Stdout, so a failed write turns the status into 1 with
// a complaint. To standard error it is written raw and the status passed in comes back unchanged:
// usage(false, 2) always returns 2.
int usage(bool toStdout, int status) {
    if (toStdout) {
        Stdout out;
        out.text(kUsage);
        if (!out.flush()) {
            complain("cannot write the output: " + out.failure());
            return 1;
        }
        return status;
    }
    std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Fornaval with no window", "fornaval-sim");
    // Refuses an empty file name. It is attached to the path options, not to the positional FILE
    // and PATH arguments.
    const CLI::Validator aFile = aFileName();
    // The usage above is the help, for the program and for each command.
    app.set_help_flag("--help");
    // At most one command. None is allowed so that --version parses on its own; with neither, the
    // run falls through to the usage at the end.
    app.require_subcommand(0, 1);
    bool version = false;
    app.add_flag("--version", version, "the program's version");

    ScriptOptions script;
    CLI::App* scriptCommand = app.add_subcommand("script", "plays a script of user actions");
    // The seed stays text until runScript parses it. The option is kept so its count can tell a
    // seed given from none: --seed '' counts as given and is then refused, rather than taken as no
    // seed.
    CLI::Option* scriptSeed =
        scriptCommand->add_option("--seed", script.seed, "the seed word after start-up (0 to 4294967295)");
    scriptCommand->add_option("FILE", script.file, "the script, or - for standard input")->required();

    PlayOptions play;
    CLI::App* playCommand = app.add_subcommand("play", "plays a whole game");
    playCommand->add_option("--scenario", play.scenario, "a scenario file")->check(aFile);
    CLI::Option* playSeed =
        playCommand->add_option("--seed", play.seed, "the seed word at the start (0 to 4294967295)");
    // --set may repeat; each text is appended in the order given.
    playCommand->add_option("--set", play.sets, "NAME=TEXT: types TEXT into the parameter NAME");
    // Neither the policy nor the dialect is checked here: runPlay refuses other texts with a
    // UsageError, caught below.
    playCommand->add_option("--policy", play.policy, "pianificazione (the default) or nessuna");
    playCommand->add_option("--csv", play.csv, "writes the day log here")->check(aFile);
    playCommand->add_option("--csv-dialect", play.dialect, "it (the default) or intl");
    playCommand->add_option("--save", play.save, "writes the saved game here")->check(aFile);
    playCommand->add_option("--studente", play.student, "the student's name, kept in the saved game");

    ReplayOptions replay;
    CLI::App* replayCommand = app.add_subcommand("replay", "replays a saved game");
    replayCommand->add_option("FILE", replay.file, "the saved game")->required();
    replayCommand->add_option("--csv", replay.csv, "writes the day log here")->check(aFile);
    replayCommand->add_option("--csv-dialect", replay.dialect, "it (the default) or intl");

    ReportOptions report;
    CLI::App* reportCommand = app.add_subcommand("report", "the indicators of a saved game");
    reportCommand->add_option("FILE", report.file, "the saved game")->required();
    reportCommand->add_flag("--json", report.json, "JSON instead of a table");

    // These four commands, like lab and classe below, answer only --help.
    for (CLI::App* command : {scriptCommand, playCommand, replayCommand, reportCommand})
        command->set_help_flag("--help");
    LabOptions lab;
    CLI::App* labCommand = app.add_subcommand("lab", "the planning policy over a grid of settings");
    // addLabOptions records jobsGiven itself, through the --jobs option's each callback. The
    // classe command instead reads it from the count after parsing.
    addLabOptions(*labCommand, lab);
    labCommand->set_help_flag("--help");
    ClassOptions classe;
    CLI::App* classCommand = app.add_subcommand("classe", "the debrief of a class of saved games");
    classCommand->add_option("PATH", classe.paths, "saved games, folders of them, or zip archives of them")->required();
    classCommand->add_option("--csv", classe.csv, "writes the table here")->check(aFile);
    classCommand->add_option("--csv-dialect", classe.dialect, "it (the default) or intl");
    classCommand->add_flag("--json", classe.json, "JSON instead of a table");
    CLI::Option* classJobs = classCommand->add_option("--jobs", classe.jobs, "threads (default: the machine's cores)");
    classCommand->set_help_flag("--help");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Thrown for --help on the program or on any command; the one usage text covers all of
        // them.
        return usage(true, 0);
    } catch (const CLI::ParseError& e) {
        // An unknown option, a missing FILE or a second command: CLI11's message, then the usage
        // on standard error, status 2.
        complain(e.what());
        return usage(false, 2);
    }
    // --version wins over any command given with it, and no command runs.
    if (version) {
        Stdout out;
        out.line("fornaval-sim " + std::string(kVersion));
        if (out.flush()) return 0;
        complain("cannot write the output: " + out.failure());
        return 1;
    }
    // Read from the option counts, since the seed texts alone cannot tell.
    script.seedGiven = scriptSeed->count() > 0;
    play.seedGiven = playSeed->count() > 0;
    try {
        // require_subcommand lets at most one command be parsed; each run function returns the
        // exit status.
        if (scriptCommand->parsed()) return runScript(script);
        if (playCommand->parsed()) return runPlay(play);
        if (replayCommand->parsed()) return runReplay(replay);
        if (reportCommand->parsed()) return runReport(report);
        if (labCommand->parsed()) return runLab(lab);
        // Set before the test; only runClass reads it.
        classe.jobsGiven = classJobs->count() > 0;
        if (classCommand->parsed()) return runClass(classe);
    } catch (const UsageError& e) {
        // A bad option value found by a run function: its text, then the usage, status 2.
        complain(e.what);
        return usage(false, 2);
    } catch (const Error& e) {
        // A game's figure beyond its range (the margin of lost sales at a price near the
        // top of the money range) is said, like any other error, rather than a crash.
        complain(e.message());
        // No usage is printed here: the options were right, but a file or a figure was not.
        return 2;
    }
    // No command and no --version.
    return usage(false, 2);
}

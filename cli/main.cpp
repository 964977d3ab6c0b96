// fornaval-sim: runs the program's handlers with no window, from a script of user
// actions, and prints what the windows would show.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fields.hpp"
#include "planning/handlers.hpp"
#include "core/services.hpp"

using namespace fornaval;

namespace {

constexpr std::string_view kUsage =
    "usage: fornaval-sim script [--seed N] FILE\n"
    "       fornaval-sim --help\n"
    "\n"
    "Plays a Fornaval session with no window: starts as the windowed program does (the\n"
    "parameter window shown in entry mode), then runs the lines of the script FILE\n"
    "('-' reads standard input) and prints the messages, errors, refusals and dumps.\n"
    "--seed N sets the random seed word (0 to 4294967295) after start-up.\n"
    "\n"
    "Script lines:\n"
    "  type WINDOW.FIELD TEXT   WINDOW is MenuGEN or Dati; TEXT runs to the end of the line\n"
    "  click CONTROL            calcolo, Nuova, VediDati, conferma or close\n"
    "  key CONTROL CHAR         calcolo or conferma, one printable character\n"
    "  seed N                   sets the seed word\n"
    "  dump                     prints both windows' fields\n"
    "Empty lines and lines starting with # are skipped.\n";

// Output is collected and written in large pieces: an automatic run can print a lot.
class Output {
public:
    ~Output() { flush(); }
    void line(std::string_view a, std::string_view b = {}) {
        buffer_.append(a);
        buffer_.append(b);
        buffer_ += '\n';
        if (buffer_.size() > (1u << 16)) flush();
    }
    void flush() {
        if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
        std::fflush(stdout);
    }

private:
    std::string buffer_;
};

class HeadlessServices final : public Services {
public:
    explicit HeadlessServices(Output& out) : out_(out) {}
    void showMessage(std::string_view text) override { out_.line("message: ", text); }
    void showError(std::string_view text) override { out_.line("error: ", text); }
    // Nothing can happen while the window is shown but the script's own lines, so the
    // modal showing returns at once and the script plays the part of the nested loop.
    void showParameters() override { shown_ = true; }
    void closeParameters() override { shown_ = false; }
    bool processEvents() override { return true; }
    bool parametersShown() const { return shown_; }

private:
    Output& out_;
    bool shown_ = false;
};

struct Malformed {
    std::string what;
};

std::optional<std::uint32_t> parseSeed(std::string_view s) {
    if (s.empty() || s.size() > 10) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

// One UTF-8 code point filling the whole word, printable and not a blank.
std::optional<char32_t> parseKey(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t len;
    char32_t c;
    if (b0 < 0x80) {
        len = 1;
        c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        c = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    if (s.size() != len) return std::nullopt;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return std::nullopt;
    return c;
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        out.push_back(line.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return out;
}

class Session {
public:
    Session() : services_(out_), game_(fields_, services_), handlers_(game_) {
        game_.reseedFromClock();
        handlers_.FormActivate();
    }

    Output& out() { return out_; }
    GameContext& game() { return game_; }

    void run(std::string_view line) {
        const std::size_t space = line.find(' ');
        const std::string_view command = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        const bool hasRest = space != std::string_view::npos;

        if (command == "type") {
            if (!hasRest) throw Malformed{"'type' needs WINDOW.FIELD and a text"};
            type(rest);
            return;
        }
        const std::vector<std::string_view> args = hasRest ? words(rest) : std::vector<std::string_view>{};
        if (command == "click") {
            expectArgs(command, args, 1);
            click(args[0]);
        } else if (command == "key") {
            expectArgs(command, args, 2);
            key(args[0], args[1]);
        } else if (command == "seed") {
            expectArgs(command, args, 1);
            const auto n = parseSeed(args[0]);
            if (!n) throw Malformed{"seed '" + std::string(args[0]) + "' is not a number from 0 to 4294967295"};
            game_.setSeed(*n);
        } else if (command == "dump") {
            expectArgs(command, args, 0);
            dump();
        } else {
            throw Malformed{"unknown command '" + std::string(command) + "'"};
        }
    }

private:
    static void expectArgs(std::string_view command, const std::vector<std::string_view>& args, std::size_t n) {
        if (args.size() != n)
            throw Malformed{"'" + std::string(command) + "' takes " + std::to_string(n) + " argument" +
                            (n == 1 ? "" : "s") + ", got " + std::to_string(args.size())};
        for (std::string_view a : args)
            if (a.empty()) throw Malformed{"words must be separated by exactly one space"};
    }

    bool shown() const { return services_.parametersShown(); }

    void refuse(std::string_view reason) { out_.line("refused: ", reason); }

    void type(std::string_view rest) {
        const std::size_t space = rest.find(' ');
        if (space == std::string_view::npos) throw Malformed{"'type' needs a text after WINDOW.FIELD"};
        const std::string_view target = rest.substr(0, space);
        const std::string_view text = rest.substr(space + 1);
        const std::size_t dot = target.find('.');
        const std::string_view window = target.substr(0, dot);
        const std::string_view field = dot == std::string_view::npos ? std::string_view() : target.substr(dot + 1);
        if (window == "MenuGEN") {
            const auto b = boardFieldByName(field);
            if (!b) throw Malformed{"MenuGEN has no text field '" + std::string(field) + "'"};
            if (shown()) return refuse("the board is disabled while the parameter window is shown");
            if (!info(*b).editable) return refuse("MenuGEN." + std::string(field) + " is read-only");
            fields_.setText(*b, text);
        } else if (window == "Dati") {
            const auto d = paramFieldByName(field);
            if (!d) throw Malformed{"Dati has no text field '" + std::string(field) + "'"};
            if (!shown()) return refuse("the parameter window is not shown");
            fields_.setText(*d, text);
        } else {
            throw Malformed{"unknown window '" + std::string(window) + "' (MenuGEN or Dati)"};
        }
    }

    // Board controls need the board enabled; the parameter window's need it shown, and
    // "conferma dati" needs entry mode.
    bool boardReady() {
        if (!shown()) return true;
        refuse("the board is disabled while the parameter window is shown");
        return false;
    }
    bool parametersReady(bool needsConferma) {
        if (!shown()) {
            refuse("the parameter window is not shown");
            return false;
        }
        if (needsConferma && !fields_.visible(Flag::conferma)) {
            refuse("\"conferma dati\" is hidden in view mode");
            return false;
        }
        return true;
    }

    void click(std::string_view control) {
        if (control == "calcolo") {
            if (boardReady()) handlers_.calcoloClick();
        } else if (control == "Nuova") {
            if (boardReady()) handlers_.NuovaClick();
        } else if (control == "VediDati") {
            if (boardReady()) handlers_.VediDatiClick();
        } else if (control == "conferma") {
            if (parametersReady(true)) handlers_.confermaClick();
        } else if (control == "close") {
            if (parametersReady(false)) services_.closeParameters();
        } else {
            throw Malformed{"unknown control '" + std::string(control) + "' for click"};
        }
    }

    void key(std::string_view control, std::string_view character) {
        const bool board = control == "calcolo";
        if (!board && control != "conferma") throw Malformed{"unknown control '" + std::string(control) + "' for key"};
        const auto c = parseKey(character);
        if (!c) throw Malformed{"'" + std::string(character) + "' is not one printable character"};
        if (board) {
            if (boardReady()) handlers_.calcoloKeyPress(*c);
        } else {
            if (parametersReady(true)) handlers_.confermaKeyPress(*c);
        }
    }

    void dump() {
        for (std::size_t i = 0; i < kBoardCount; ++i) {
            const auto b = static_cast<BoardField>(i);
            out_.line("MenuGEN." + std::string(info(b).name) + "=", fields_.text(b));
        }
        for (Node r : kNodes) {
            out_.line("MenuGEN." + std::string(info(r).barName) + "=", std::to_string(fields_.barPosition(r)));
            out_.line("MenuGEN." + std::string(info(r).truckName) + "=", std::to_string(fields_.truckLeft(r)));
        }
        for (std::size_t i = 0; i < kParamCount; ++i) {
            const auto d = static_cast<ParamField>(i);
            out_.line("Dati." + std::string(info(d).name) + "=", fields_.text(d));
        }
        for (Flag fl : {Flag::Suggerimento_IMG, Flag::conferma})
            out_.line("Dati." + std::string(name(fl)) + "=", fields_.visible(fl) ? "visible" : "hidden");
        out_.line("Dati=", shown() ? "shown" : "hidden");
        out_.line("");
    }

    Output out_;
    MemoryFields fields_;
    HeadlessServices services_;
    GameContext game_;
    Handlers handlers_;
};

int usage(std::FILE* to, int status) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), to);
    return status;
}

bool readAll(const std::string& path, std::string& into) {
    if (path == "-") {
        into.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    into.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool skipped(std::string_view line) {
    if (!line.empty() && line[0] == '#') return true;
    return line.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") return usage(stdout, 0);
    if (args.empty() || args[0] != "script") return usage(stderr, 2);

    std::optional<std::uint32_t> seed;
    std::optional<std::string> file;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--seed" && i + 1 < args.size()) {
            seed = parseSeed(args[++i]);
            if (!seed) {
                std::fprintf(stderr, "fornaval-sim: --seed takes a number from 0 to 4294967295\n");
                return usage(stderr, 2);
            }
        } else if (!file && (args[i] == "-" || args[i].substr(0, 1) != "-")) {
            file = std::string(args[i]);
        } else {
            return usage(stderr, 2);
        }
    }
    if (!file) return usage(stderr, 2);

    std::string script;
    if (!readAll(*file, script)) {
        std::fprintf(stderr, "fornaval-sim: cannot read '%s': %s\n", file->c_str(), std::strerror(errno));
        return 2;
    }

    Session session;
    if (seed) session.game().setSeed(*seed);

    std::string_view rest(script);
    for (std::size_t number = 1; !rest.empty(); ++number) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (skipped(line)) continue;
        try {
            session.run(line);
        } catch (const Malformed& m) {
            session.out().flush();
            std::fprintf(stderr, "fornaval-sim: line %zu: %s\n", number, m.what.c_str());
            return 2;
        }
    }
    session.out().flush();
    return 0;
}

#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/script.hpp"
#include "files/session.hpp"
#include "files/text.hpp"

// What the file parsers promise for any input, checked for the fuzzers and for the
// suite's run over the corpus of hostile files alike. A violation aborts.
namespace fornaval::test {

// The start-up reseed of a session, the same at every run: a fuzzer's runs must repeat.
class SteppingClock final : public Clock {
public:
    std::uint32_t ticks() override { return next_ += 0x9E3779B9u; }

private:
    std::uint32_t next_ = 1;
};

// Turns of automatic runs one input may play in all: enough for several whole games.
inline constexpr std::uint64_t kFuzzTurns = 3000;

inline void require(bool holds) {
    if (!holds) std::abort();
}

// A refusal is one short line with nothing a terminal would obey.
inline void checkMessage(const std::string& message) {
    require(!message.empty() && message.size() < 1200);
    for (char ch : message) {
        const auto c = static_cast<unsigned char>(ch);
        require(c >= 0x20 && c != 0x7F);
    }
    require(isUtf8Text(message));
}

inline bool sameLine(const ScriptLine& a, const ScriptLine& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ScriptLine::Kind::Type:
            return a.onBoard == b.onBoard && a.text == b.text &&
                   (a.onBoard ? a.boardField == b.boardField : a.paramField == b.paramField);
        case ScriptLine::Kind::Click: return a.control == b.control;
        case ScriptLine::Kind::Key: return a.control == b.control && a.key == b.key;
        case ScriptLine::Kind::Seed:
        case ScriptLine::Kind::Clock: return a.number == b.number;
        case ScriptLine::Kind::Dump: return true;
    }
    return false;
}

inline std::string stateOf(Session& s) {
    std::string out;
    Fields& f = s.fields();
    for (std::size_t i = 0; i < kBoardCount; ++i) out += f.text(static_cast<BoardField>(i)) + '\n';
    for (std::size_t i = 0; i < kParamCount; ++i) out += f.text(static_cast<ParamField>(i)) + '\n';
    for (Node n : kNodes) out += std::to_string(f.barPosition(n)) + ' ' + std::to_string(f.truckLeft(n)) + '\n';
    out += std::to_string(f.visible(Flag::Suggerimento_IMG)) + std::to_string(f.visible(Flag::conferma)) +
           std::to_string(s.parametersShown()) + ' ' + std::to_string(s.game().seed()) + ' ' +
           std::to_string(s.game().log().days().size());
    return out;
}

// Script lines: each parses or is refused with a short message, reads back as it was
// written, and plays on a session without harm.
inline void checkScriptLines(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    QuietOutput quiet;
    Session session(quiet, std::make_unique<SteppingClock>());
    session.limitTurns(kFuzzTurns);
    forEachLine(text, [&](std::string_view line) {
        if (isSkipped(line)) return;
        ScriptLine l;
        try {
            l = parseLine(line);
        } catch (const Error& e) {
            checkMessage(e.message());
            return;
        }
        ScriptLine again;
        try {
            again = parseLine(lineText(l));
        } catch (const Error&) {
            std::abort();
        }
        require(sameLine(l, again));
        session.run(l);
    });
}

// A saved game: parsed or refused with a short message; replayed, opened as the windows
// open it, saved again, and the new file replays to the same state and the same lines.
inline void checkSavedGame(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SavedGame game;
    QuietOutput quiet;
    std::unique_ptr<Session> first;
    try {
        game = parseSavedGame(text, "partita.fvl");
        first = replay(game, "partita.fvl", quiet, kFuzzTurns);
    } catch (const Error& e) {
        checkMessage(e.message());
        return;
    }
    std::string saved;
    std::unique_ptr<Session> second;
    SavedGame again;
    try {
        Recorder goingOn(first->game(), game.linesToGoOn());
        saved = savedGameText(game.header, goingOn.lines());
        again = parseSavedGame(saved, "again.fvl");
        second = replay(again, "again.fvl", quiet, kFuzzTurns);
    } catch (const Error&) {
        std::abort();
    }
    require(stateOf(*first) == stateOf(*second));
    require(again.linesToGoOn() == game.linesToGoOn());
    require(again.header.student == game.header.student);
}

// A scenario: parsed or refused; written and read back it is the same scenario, and a
// second writing changes nothing; confirmed and played, it does no harm.
inline void checkScenario(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Scenario s;
    try {
        s = parseScenario(text, "scenario.fvs");
    } catch (const Error& e) {
        checkMessage(e.message());
        return;
    }
    const std::string written = scenarioText(s);
    Scenario back;
    try {
        back = parseScenario(written, "again.fvs");
    } catch (const Error&) {
        std::abort();
    }
    require(back.parameters == s.parameters && back.seed == s.seed && back.code() == s.code());
    require(scenarioText(back) == written);

    QuietOutput quiet;
    Session session(quiet, std::make_unique<SteppingClock>());
    session.limitTurns(kFuzzTurns);
    applyScenario(session.game(), s);
    for (const char* line : {"key conferma P", "click conferma", "key calcolo A", "click calcolo"})
        session.run(parseLine(line));
}

}  // namespace fornaval::test

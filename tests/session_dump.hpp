#pragma once

#include <string>

#include "core/record.hpp"
#include "files/session.hpp"
#include "files/text.hpp"

namespace fornaval::test {

// Every field of a session (escaped, so that a failure shows control characters), its
// bars, trucks and flags, and its seed word.
inline std::string dumpOf(Session& s) {
    std::string out;
    Fields& f = s.fields();
    for (std::size_t i = 0; i < kBoardCount; ++i) out += escaped(f.text(static_cast<BoardField>(i))) + "\n";
    for (std::size_t i = 0; i < kParamCount; ++i) out += escaped(f.text(static_cast<ParamField>(i))) + "\n";
    for (Node n : kNodes) out += std::to_string(f.barPosition(n)) + " " + std::to_string(f.truckLeft(n)) + "\n";
    out += std::to_string(f.visible(Flag::Suggerimento_IMG)) + std::to_string(f.visible(Flag::conferma)) +
           std::to_string(s.parametersShown()) + " seed " + std::to_string(s.game().seed()) + "\n";
    return out;
}

// How each day of the log was played: 'h' by hand, 's' by the suggestion, 'a' by the run.
inline std::string playsOf(const GameLog& log) {
    std::string out;
    for (const DayRecord& d : log.days())
        out += d.play == DayPlay::hand ? 'h' : d.play == DayPlay::suggestion ? 's' : 'a';
    return out;
}

// The dump, and how every day of the session's game was played.
inline std::string stateOf(Session& s) { return dumpOf(s) + playsOf(s.game().log()); }

}  // namespace fornaval::test

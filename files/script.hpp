#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fields.hpp"

// The lines of a script: what a person does at the two windows, written down so that the
// headless driver can play it again. Saved games and scenarios are scripts too.
namespace fornaval {

// The controls a script can click or type on.
enum class Control : std::uint8_t { calcolo, Nuova, VediDati, conferma, close };

struct ScriptLine {
    enum class Kind : std::uint8_t { Type, Click, Key, Seed, Clock, Dump };

    Kind kind = Kind::Dump;
    bool onBoard = false;  // Type: MenuGEN, else Dati
    BoardField boardField = BoardField::giorno;
    ParamField paramField = ParamField::durata;
    std::string text;                    // Type
    Control control = Control::calcolo;  // Click, Key
    char32_t key = 0;                    // Key
    std::uint32_t number = 0;            // Seed, Clock
};

// A comment that a script skips; in a saved game it marks the "click calcolo" after it as
// a day of an automatic run that had to be written out day by day, so that a replay
// knows the day was the run's and not the player's.
inline constexpr std::string_view kRunDayMark = "# giorno dell'esecuzione automatica";

// Whether the line is one a script skips: empty, only spaces, or a comment.
bool isSkipped(std::string_view line);

// Parses one line that is not skipped. A line that is not of the script's forms raises
// an Error whose message says what is wrong; any text of the line it quotes is escaped,
// and cut in the middle when long (quotedText).
ScriptLine parseLine(std::string_view line);

// The line's text, as parseLine reads it back.
std::string lineText(const ScriptLine& line);

// One printable UTF-8 code point that is neither a control nor a blank, filling the
// whole word; what a key line can type.
bool isTypableKey(char32_t c);

ScriptLine typeLine(BoardField f, std::string_view text);
ScriptLine typeLine(ParamField f, std::string_view text);
ScriptLine clickLine(Control c);
ScriptLine keyLine(Control c, char32_t key);
ScriptLine seedLine(std::uint32_t word);
ScriptLine clockLine(std::uint32_t word);

}  // namespace fornaval

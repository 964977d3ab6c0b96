/*
 * Parses the one-line commands of a script and writes them back. parseLine splits off the first
 * word. A "type" line keeps everything after its target as its text, spaces included. Every other
 * command splits its arguments on single spaces, and expectArgs checks how many there are and that
 * none is empty. lineText writes a ScriptLine back in the form parseLine reads, and the typeLine,
 * clickLine, keyLine, seedLine and clockLine builders make lines without any text to parse. Every
 * rejection raises an Error through malformed, quoting the offending text with quoted.
 */
#include "files/script.hpp"

#include <array>
#include <vector>

#include "core/error.hpp"
#include "core/value.hpp"
#include "files/text.hpp"

namespace fornaval {

namespace {

// Indexed by Control's underlying value, so the order must match the enum. controlNamed casts the
// index to a Control, and lineText looks the name up by it.
constexpr std::array<std::string_view, 5> kControls = {"calcolo", "Nuova", "VediDati", "conferma", "close"};

[[noreturn]] void malformed(const std::string& what) { throw Error(what); }

// quotedText escapes the text and shortens a long one; this only adds the single quotes.
std::string quoted(std::string_view s) { return "'" + quotedText(s) + "'"; }

// Every single space is a separator, so doubled, leading or trailing spaces give empty words: "a
// b" gives a, an empty word, then b.
std::vector<std::string_view> words(std::string_view rest) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = rest.find(' ', start);
        // With no space left, the count is npos and substr takes the rest of the text.
        out.push_back(rest.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return out;
}

void expectArgs(std::string_view command, const std::vector<std::string_view>& args, std::size_t n) {
    // The count is checked before emptiness. "dump " has one empty argument and fails the count,
    // and "key calcolo  x" fails as three arguments.
    if (args.size() != n)
        malformed("'" + std::string(command) + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") +
                  ", got " + std::to_string(args.size()));
    for (std::string_view a : args)
        if (a.empty()) malformed("words must be separated by exactly one space");
}

// Decodes one UTF-8 code point that fills the whole word.
bool decodeOne(std::string_view s, char32_t& out) {
    // isUtf8Text is checked first, so the length taken from the lead byte below can be trusted.
    if (s.empty() || !isUtf8Text(s)) return false;
    const auto b0 = static_cast<unsigned char>(s[0]);
    const std::size_t len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 4;
    // The word must be exactly one code point, so "ab" is refused: its first character is one byte
    // long, but the word has two.
    if (s.size() != len) return false;
    // Keeps the lead byte's payload bits, and each continuation byte adds six more. The bytes C3
    // A9 give (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < len; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    out = c;
    return true;
}

// The inverse of decodeOne, used to write a key back: 0xE9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 =
// A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Control controlNamed(std::string_view name, std::string_view command) {
    // Names match exactly and case matters.
    for (std::size_t i = 0; i < kControls.size(); ++i)
        if (kControls[i] == name) return static_cast<Control>(i);
    malformed("unknown control " + quoted(name) + " for " + std::string(command));
}

// In "type Dati.durata 120", the target is Dati.durata and the text is 120. The text is the rest
// of the line after the first space following the target, so it may hold spaces or be empty.
ScriptLine parseType(std::string_view rest, bool hasRest) {
    if (!hasRest) malformed("'type' needs WINDOW.FIELD and a text");
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) malformed("'type' needs a text after WINDOW.FIELD");
    const std::string_view target = rest.substr(0, space);
    ScriptLine l;
    l.kind = ScriptLine::Kind::Type;
    l.text = std::string(rest.substr(space + 1));
    const std::size_t dot = target.find('.');
    // A target without a dot is all window name, and the field name is then empty.
    const std::string_view window = target.substr(0, dot);
    const std::string_view field = dot == std::string_view::npos ? std::string_view() : target.substr(dot + 1);
    if (window == "MenuGEN") {
        const auto b = boardFieldByName(field);
        if (!b) malformed("MenuGEN has no text field " + quoted(field));
        // onBoard decides which of the two field members is meant; a Dati line leaves it false and
        // sets paramField.
        l.onBoard = true;
        l.boardField = *b;
    } else if (window == "Dati") {
        const auto d = paramFieldByName(field);
        if (!d) malformed("Dati has no text field " + quoted(field));
        l.paramField = *d;
    } else {
        malformed("unknown window " + quoted(window) + " (MenuGEN or Dati)");
    }
    return l;
}

}  // namespace

bool isSkipped(std::string_view line) {
    // Only a '#' in the first column starts a comment. An empty line also counts as skipped,
    // because find_first_not_of finds nothing in it.
    if (!line.empty() && line[0] == '#') return true;
    return line.find_first_not_of(' ') == std::string_view::npos;
}

bool isTypableKey(char32_t c) {
    // Refuses the space and C0 controls, DEL, the C1 controls and U+00A0, the surrogate range, and
    // anything past U+10FFFF.
    return c > 0x20 && !(c >= 0x7F && c <= 0xA0) && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

ScriptLine parseLine(std::string_view line) {
    // With no space, the whole line is the command and there are no arguments.
    const std::size_t space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    const bool hasRest = space != std::string_view::npos;
    const std::string_view rest = hasRest ? line.substr(space + 1) : std::string_view();
    // "type" is handled before the split, so the spaces in its text are kept.
    if (command == "type") return parseType(rest, hasRest);

    const std::vector<std::string_view> args = hasRest ? words(rest) : std::vector<std::string_view>{};
    ScriptLine l;
    if (command == "click") {
        expectArgs(command, args, 1);
        l.kind = ScriptLine::Kind::Click;
        l.control = controlNamed(args[0], "click");
    } else if (command == "key") {
        expectArgs(command, args, 2);
        l.kind = ScriptLine::Kind::Key;
        // A key line can only go to calcolo or conferma, even though a click accepts any of the
        // five controls.
        if (args[0] != "calcolo" && args[0] != "conferma") malformed("unknown control " + quoted(args[0]) + " for key");
        l.control = args[0] == "calcolo" ? Control::calcolo : Control::conferma;
        if (!decodeOne(args[1], l.key) || !isTypableKey(l.key))
            malformed(quoted(args[1]) + " is not one printable character");
    } else if (command == "seed" || command == "clock") {
        expectArgs(command, args, 1);
        l.kind = command == "seed" ? ScriptLine::Kind::Seed : ScriptLine::Kind::Clock;
        // parseWord accepts only values that fit the 32-bit number field, as the message says.
        const auto n = parseWord(args[0]);
        if (!n) malformed(std::string(command) + " " + quoted(args[0]) + " is not a number from 0 to 4294967295");
        l.number = *n;
    } else if (command == "dump") {
        expectArgs(command, args, 0);
        l.kind = ScriptLine::Kind::Dump;
    } else {
        malformed("unknown command " + quoted(command));
    }
    return l;
}

std::string lineText(const ScriptLine& l) {
    switch (l.kind) {
        // Writes the field's name from info, the same name the by-name lookups in parseType match.
        case ScriptLine::Kind::Type:
            return "type " + std::string(l.onBoard ? "MenuGEN." : "Dati.") +
                   std::string(l.onBoard ? info(l.boardField).name : info(l.paramField).name) + " " + l.text;
        case ScriptLine::Kind::Click: return "click " + std::string(kControls[static_cast<std::size_t>(l.control)]);
        case ScriptLine::Kind::Key: {
            std::string s = "key " + std::string(kControls[static_cast<std::size_t>(l.control)]) + " ";
            appendUtf8(s, l.key);
            return s;
        }
        case ScriptLine::Kind::Seed: return "seed " + std::to_string(l.number);
        case ScriptLine::Kind::Clock: return "clock " + std::to_string(l.number);
        case ScriptLine::Kind::Dump: return "dump";
    }
    // Reached only for a kind outside the switch.
    return {};
}

ScriptLine typeLine(BoardField f, std::string_view text) {
    ScriptLine l;
    l.kind = ScriptLine::Kind::Type;
    l.onBoard = true;
    l.boardField = f;
    l.text = std::string(text);
    return l;
}

ScriptLine typeLine(ParamField f, std::string_view text) {
    ScriptLine l;
    l.kind = ScriptLine::Kind::Type;
    // onBoard keeps its default of false, so lineText writes this line as a Dati line.
    l.paramField = f;
    l.text = std::string(text);
    return l;
}

ScriptLine clickLine(Control c) {
    ScriptLine l;
    l.kind = ScriptLine::Kind::Click;
    l.control = c;
    return l;
}

ScriptLine keyLine(Control c, char32_t key) {
    ScriptLine l;
    l.kind = ScriptLine::Kind::Key;
    l.control = c;
    l.key = key;
    return l;
}

ScriptLine seedLine(std::uint32_t word) {
    ScriptLine l;
    l.kind = ScriptLine::Kind::Seed;
    l.number = word;
    return l;
}

ScriptLine clockLine(std::uint32_t word) {
    ScriptLine l;
    l.kind = ScriptLine::Kind::Clock;
    l.number = word;
    return l;
}

}  // namespace fornaval

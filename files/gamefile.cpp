/*
 * Reads and writes the program's two text files, saved games and scenarios, and replays a saved
 * game into a session. Both kinds share one frame, which parse checks line by line: a mark on the
 * first line, a header of "# key: value" fields that must give format kFileFormat, then script
 * lines read by parseLine. The writers build the same frame, pass each header text through oneLine
 * so that no value can break onto a new line, and let appendLine protect a trailing carriage
 * return. A saved game's runDays hold ascending indexes into its body lines; linesToGoOn and
 * replay both walk them alongside the lines with one advancing index. hiddenCharacter guards the
 * student's name both when it is set and when it is read back.
 */
#include "files/gamefile.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/error.hpp"
#include "core/value.hpp"
#include "files/session.hpp"
#include "files/text.hpp"

namespace fornaval {

namespace {

constexpr std::string_view kGameMark = "# Fornaval partita";
constexpr std::string_view kScenarioMark = "# Fornaval scenario";

[[noreturn]] void bad(const std::string& name, std::size_t line, const std::string& what) {
    throw Error(escaped(name) + ": line " + std::to_string(line) + ": " + what);
}

// A header line "# key: value".
bool headerField(std::string_view line, std::string_view& key, std::string_view& value) {
    // Only a line starting "# " with a ": " after it is a field; "#x" or "# note" is a plain
    // comment. The key ends at the first ": ", so a value may itself hold ": ".
    if (line.size() < 2 || line[0] != '#' || line[1] != ' ') return false;
    line.remove_prefix(2);
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) return false;
    key = line.substr(0, colon);
    value = line.substr(colon + 2);
    return true;
}

struct HeaderField {
    std::string_view key, value;
    std::size_t line;
};

struct Parsed {
    std::vector<HeaderField> header;
    // Each kept line stays paired with its line number in the file, so that later checks and the
    // replay can name the line at fault.
    std::vector<std::pair<std::size_t, ScriptLine>> body;
    std::vector<std::size_t> marked;                                // indexes in body of the lines after a kRunDayMark
    std::optional<std::pair<std::size_t, ScriptLine::Kind>> first;  // the first script line, dumps included
    std::optional<std::size_t> firstDump;                           // its number
};

// The common frame of both kinds: text, the mark on the first line, the format, the
// header's fields, then script lines. Dump lines print only, which nobody reads from a
// file: they are checked and dropped, so that no line of the file takes more memory
// than its text.
Parsed parse(std::string_view text, const std::string& name, std::string_view mark, std::string_view kind) {
    // The size is checked before anything else, so a text that is too large is refused without
    // being scanned. The limit is stated in MiB by shifting 20 bits.
    if (text.size() > kMaxGameFileBytes)
        throw Error(escaped(name) + ": larger than " + std::to_string(kMaxGameFileBytes >> 20) +
                    " MiB, the most a saved game or a scenario may hold");
    // The byte order mark has to be stripped before the mark comparison, or a first line beginning
    // with it would never equal the mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark some editors add
    const auto notThisKind = [&] {
        return Error(escaped(name) + ": not a Fornaval " + std::string(kind) + " (its first line is not \"" +
                     std::string(mark) + "\")");
    };
    Parsed p;
    std::size_t number = 0;
    // The parts advance in one direction only. A matching mark moves first to header, and the
    // first line not starting with '#' moves header to body. A later "# formato" line is then
    // treated as a body line, not as a header field.
    enum class Part { first, header, body } part = Part::first;
    std::optional<int> format;
    bool marked = false;
    forEachLine(text, [&](std::string_view line) {
        ++number;
        if (!isUtf8Text(line)) bad(name, number, "not UTF-8 text (or a NUL byte)");
        if (part == Part::first) {
            if (line != mark) throw notThisKind();
            part = Part::header;
            return;
        }
        if (part == Part::header) {
            if (!line.empty() && line[0] == '#') {
                std::string_view key, value;
                if (!headerField(line, key, value)) return;  // a plain comment
                if (key != "formato") {
                    p.header.push_back({key, value, number});
                    return;
                }
                // The version must equal kFileFormat exactly. A larger number asks for a newer
                // program; any other number is one never written. A second formato line is checked
                // again and replaces the first.
                const auto n = parseWord(value);
                if (!n) bad(name, number, "the format version '" + quotedText(value) + "' is not a number");
                if (*n > static_cast<std::uint32_t>(kFileFormat))
                    bad(name, number,
                        "written in format version " + std::to_string(*n) + ", newer than this program reads (" +
                            std::to_string(kFileFormat) + "); a newer Fornaval is needed");
                if (*n != static_cast<std::uint32_t>(kFileFormat))
                    bad(name, number,
                        "format version " + std::to_string(*n) + " is not one Fornaval has written (it writes " +
                            std::to_string(kFileFormat) + ")");
                format = static_cast<int>(*n);
                return;
            }
            // The format must have been given before the first non-'#' line, which then falls
            // through and is read as the first body line.
            if (!format) bad(name, number, "the header gives no format version (\"# formato: 1\")");
            part = Part::body;
        }
        // Skipped lines are not kept. kRunDayMark sets a flag so that the next script line's index
        // in body is recorded.
        if (isSkipped(line)) {
            marked = marked || line == kRunDayMark;
            return;
        }
        ScriptLine l;
        try {
            l = parseLine(line);
        } catch (const Error& e) {
            bad(name, number, e.message());
        }
        // first counts dump lines too, so that parseSavedGame can require the very first script
        // line to be the seed line.
        if (!p.first) p.first.emplace(number, l.kind);
        if (l.kind == ScriptLine::Kind::Dump && !p.firstDump) p.firstDump = number;
        // std::exchange clears the flag at any script line, so a mark followed by a dump line is
        // used up by the dump and marks nothing.
        if (std::exchange(marked, false) && l.kind != ScriptLine::Kind::Dump) p.marked.push_back(p.body.size());
        if (l.kind != ScriptLine::Kind::Dump) p.body.emplace_back(number, std::move(l));
    });
    // If no line was ever looked at, the text is reported as not this kind, just as a wrong first
    // line is.
    if (part == Part::first) throw notThisKind();
    // A file with only the mark and header comments is reported on the line after its last.
    if (!format) bad(name, number + 1, "the header gives no format version (\"# formato: 1\")");
    return p;
}

// Calls part(text) for each piece of the text between line feeds: n line feeds, n + 1
// pieces.
template <class F>
void forEachPart(std::string_view text, F&& part) {
    // With "a\nb" the calls are "a" then "b"; with "a\n" they are "a" then ""; an empty text gives
    // one empty piece.
    while (true) {
        const std::size_t end = text.find('\n');
        part(text.substr(0, end));
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

// A reader drops one carriage return before each line feed: a line that ends in one of
// its own gets a second, so that it reads back as it was.
void appendLine(std::string& out, std::string_view line) {
    // "x\r" is written as "x\r\r\n"; the reader drops one carriage return and reads back "x\r".
    out += line;
    if (line.ends_with('\r')) out += '\r';
    out += '\n';
}

// FNV-1a, 32 bits: short, stable and plenty to tell scenarios apart at a glance.
std::uint32_t fnv1a(std::string_view s) {
    // Standard 32-bit FNV-1a offset basis and prime. Each byte is taken as unsigned so that bytes
    // of 0x80 and above hash the same whether char is signed or not.
    std::uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// The code point at the start of s and its length in bytes; a length of 0 for a byte that
// does not start well-formed UTF-8 (overlong forms and surrogates included).
std::pair<char32_t, std::size_t> codePoint(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    // The lead byte fixes the length and the least value that length may encode. For example C0 80
    // decodes to 0, below 0x80, so it is overlong and rejected with length 0.
    if (c < 0x80) return {c, 1};
    std::size_t n = 0;
    char32_t cp = 0, least = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut short at the end of the text returns length 0 instead of reading past it.
    if (s.size() < n) return {0, 0};
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, n};
}

// One line of UTF-8 text, as headerValue says, without the trimming.
std::string oneLine(std::string_view text, std::size_t maxChars = std::string::npos) {
    std::string out;
    std::size_t chars = 0;
    // maxChars counts the code points kept and the spaces written, not bytes. Malformed bytes are
    // dropped one at a time, and dropped controls do not count.
    while (!text.empty() && chars < maxChars) {
        const auto [cp, n] = codePoint(text);
        if (n == 0) {
            text.remove_prefix(1);
            continue;
        }
        const std::string_view bytes = text.substr(0, n);
        text.remove_prefix(n);
        // Whatever breaks a line, in any editor, becomes a space; other controls go.
        const bool breaks = cp == '\n' || cp == '\r' || cp == '\t' || cp == '\v' || cp == '\f' || cp == 0x85 ||
                            cp == 0x2028 || cp == 0x2029;
        if (breaks) {
            out += ' ';
        } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
            continue;
        } else {
            out += bytes;
        }
        ++chars;
    }
    return out;
}

}  // namespace

std::optional<char32_t> hiddenCharacter(std::string_view text) {
    // Unicode 15's format characters (general category Cf), as ranges.
    static constexpr std::pair<char32_t, char32_t> kFormat[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    while (!text.empty()) {
        const auto [cp, n] = codePoint(text);
        text.remove_prefix(n == 0 ? 1 : n);
        // Every range in the table starts at 0xAD or above, so smaller code points skip the scan.
        // A malformed byte is stepped over one at a time and never matches.
        if (n == 0 || cp < 0xAD) continue;
        for (const auto& [first, last] : kFormat)
            if (cp >= first && cp <= last) return cp;
    }
    return std::nullopt;
}

namespace {

std::string codeName(char32_t c) {
    char text[16];
    // At least four uppercase hex digits: 0x200E prints "U+200E" and 0xE0001 prints "U+E0001",
    // well within the 16 bytes.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string hiddenCharacterError(char32_t c) {
    return "the student's name holds " + codeName(c) +
           ", a character that is invisible or turns the text around it, so that the name would not read as "
           "it is written";
}

}  // namespace

void checkStudentName(std::string_view name) {
    if (const auto c = hiddenCharacter(name)) throw Error(hiddenCharacterError(*c));
}

// The Italian sentence for the same cause that checkStudentName raises in English.
std::string hiddenCharacterNotice(char32_t c) {
    return "Il nome non pu\u00F2 contenere " + codeName(c) +
           ", un carattere invisibile o che cambia il verso del testo: il nome non si leggerebbe come \u00E8 "
           "scritto.";
}

// Trims spaces at both ends of the one-line form; a result of only spaces is empty. maxChars is
// applied before trimming, so leading spaces use up part of the limit.
std::string headerValue(std::string_view text, std::size_t maxChars) {
    const std::string out = oneLine(text, maxChars);
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// The parameters come in their stored order and the seed comes last. code() hashes exactly these
// lines, so the order matters; parseScenario always stores fields in index order.
std::vector<ScriptLine> Scenario::lines() const {
    std::vector<ScriptLine> out;
    for (const auto& [field, text] : parameters) out.push_back(typeLine(field, text));
    if (seed) out.push_back(seedLine(*seed));
    return out;
}

// Eight zero-padded uppercase hex digits of the hash of the lines' text, each line followed by
// "\n". The title and the description do not enter the code.
std::string Scenario::code() const {
    std::string canonical;
    for (const ScriptLine& l : lines()) canonical += lineText(l) + "\n";
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", fnv1a(canonical));
    return hex;
}

std::string scenarioText(const Scenario& s) {
    std::string out(kScenarioMark);
    out += "\n# formato: " + std::to_string(kFileFormat) + "\n# titolo: " + oneLine(s.title) + "\n";
    // Every line of the description, empty ones at either end included; one line that
    // is nothing once made one line would read back as no description, and is none.
    if (s.description.find('\n') != std::string::npos || !oneLine(s.description).empty())
        forEachPart(s.description, [&](std::string_view line) { out += "# descrizione: " + oneLine(line) + "\n"; });
    for (const ScriptLine& l : s.lines()) appendLine(out, lineText(l));
    return out;
}

Scenario parseScenario(std::string_view text, const std::string& name) {
    const Parsed p = parse(text, name, kScenarioMark, "scenario");
    Scenario s;
    bool described = false;
    for (const auto& [key, value, line] : p.header) {
        if (key == "titolo") s.title = value;
        if (key == "descrizione") {
            if (std::exchange(described, true)) s.description += '\n';
            s.description += value;
        }
    }
    std::array<bool, kParamCount> seen{};
    std::array<std::string, kParamCount> texts;
    constexpr std::string_view kOnlyParameters =
        "a scenario holds only parameter lines (type Dati.FIELD TEXT) and one seed line";
    // Only the first seed line is taken; a second one falls through to the check below and is
    // refused. Every other line must be a parameter type line, and each field may appear once.
    for (const auto& [number, l] : p.body) {
        // A dump line with any later line after it is reported at the dump's own line; the check
        // after the loop catches a dump that comes last.
        if (p.firstDump && *p.firstDump < number) bad(name, *p.firstDump, std::string(kOnlyParameters));
        if (l.kind == ScriptLine::Kind::Seed && !s.seed) {
            s.seed = l.number;
            continue;
        }
        if (l.kind != ScriptLine::Kind::Type || l.onBoard) bad(name, number, std::string(kOnlyParameters));
        if (seen[idx(l.paramField)])
            bad(name, number, "Dati." + std::string(info(l.paramField).name) + " is set twice");
        seen[idx(l.paramField)] = true;
        texts[idx(l.paramField)] = l.text;
    }
    if (p.firstDump) bad(name, *p.firstDump, std::string(kOnlyParameters));
    // The parameters are rebuilt in field index order, whatever order the file gave them in.
    for (std::size_t i = 0; i < kParamCount; ++i)
        if (seen[i]) s.parameters.emplace_back(static_cast<ParamField>(i), texts[i]);
    return s;
}

std::string savedGameText(const SavedGameHeader& h, const std::vector<std::string>& lines) {
    std::string out(kGameMark);
    out += "\n# formato: " + std::to_string(kFileFormat) + "\n";
    // Both scenario lines are written if either the title or the code is present. The student line
    // is written only when something is left after trimming and cutting to kMaxStudentName. The
    // "salvata" line is always written, even when empty.
    if (!h.scenarioTitle.empty() || !h.scenarioCode.empty()) {
        out += "# scenario: " + oneLine(h.scenarioTitle) + "\n";
        out += "# codice: " + oneLine(h.scenarioCode) + "\n";
    }
    const std::string student = headerValue(h.student, kMaxStudentName);
    if (!student.empty()) out += "# studente: " + student + "\n";
    out += "# salvata: " + oneLine(h.savedAt) + "\n";
    for (const std::string& l : lines) appendLine(out, l);
    return out;
}

SavedGame parseSavedGame(std::string_view text, const std::string& name) {
    Parsed p = parse(text, name, kGameMark, "saved game");
    SavedGame g;
    for (const auto& [key, value, line] : p.header) {
        if (key == "scenario") g.header.scenarioTitle = value;
        if (key == "codice") g.header.scenarioCode = value;
        if (key == "salvata") g.header.savedAt = value;
        if (key == "studente") {
            // A name with a hidden character refuses the whole file; any other name is trimmed and
            // cut as the writer does.
            if (const auto c = hiddenCharacter(value)) bad(name, line, hiddenCharacterError(*c));
            g.header.student = headerValue(value, kMaxStudentName);
        }
    }
    if (!p.first || p.first->second != ScriptLine::Kind::Seed)
        bad(name, p.first ? p.first->first : 1, "a saved game starts with its seed line (seed N)");
    g.lines = std::move(p.body);
    g.runDays = std::move(p.marked);
    return g;
}

std::vector<std::string> SavedGame::linesToGoOn() const {
    std::vector<std::string> out;
    std::size_t mark = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Advances past run-day marks that point before line i; this relies on runDays being
        // ascending, as parse builds it.
        for (; mark < runDays.size() && runDays[mark] < i; ++mark) {}
        // A mark tells only of a click on "Giorno successivo"; before the seed line it
        // would be read back as a comment of the header.
        const ScriptLine& l = lines[i].second;
        // A mark is written back only before a calcolo click, so a mark recorded before any other
        // line is dropped on writing.
        if (mark < runDays.size() && runDays[mark] == i && l.kind == ScriptLine::Kind::Click &&
            l.control == Control::calcolo)
            out.emplace_back(kRunDayMark);
        out.push_back(lineText(lines[i].second));
    }
    return out;
}

std::string readGameFile(const std::string& path) { return readFile(path, kMaxGameFileBytes); }

std::string utcNow() {
    // gmtime_r gives UTC, written in ISO 8601 form with a trailing Z.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

namespace {

// The real clock, telling whether anyone read it.
class WatchedClock final : public Clock {
public:
    // Each read is noted before the time is taken from the real monotonic clock.
    std::uint32_t ticks() override {
        read = true;
        return real_.ticks();
    }
    bool read = false;

private:
    MonotonicClock real_;
};

}  // namespace

std::unique_ptr<Session> replay(const SavedGame& game, const std::string& name, SessionOutput& out,
                                std::optional<std::uint64_t> maxTurns) {
    // A reference is kept before ownership moves into the Session, so that the clock's read flag
    // can be checked after each line.
    auto owned = std::make_unique<WatchedClock>();
    WatchedClock& clock = *owned;
    auto session = std::make_unique<Session>(out, std::move(owned));
    if (maxTurns) session->limitTurns(*maxTurns);
    // Clears the read made while the Session was built; only reads caused by script lines count
    // from here.
    clock.read = false;  // the start-up reseed, which the seed line replaces
    std::size_t mark = 0;
    for (std::size_t i = 0; i < game.lines.size(); ++i) {
        const auto& [number, line] = game.lines[i];
        for (; mark < game.runDays.size() && game.runDays[mark] < i; ++mark) {}
        if (line.kind == ScriptLine::Kind::Dump) continue;
        const bool runDay = mark < game.runDays.size() && game.runDays[mark] == i &&
                            line.kind == ScriptLine::Kind::Click && line.control == Control::calcolo;
        // Marked calcolo clicks replay as days of an automatic run, every other line as a plain
        // run. The first refusal stops the replay, naming the line in the file.
        if (!(runDay ? session->runAsRunDay(line) : session->run(line)))
            bad(name, number, "does not replay: refused: " + escaped(session->lastRefusal()));
        if (session->turnsRunOut())
            bad(name, number,
                "its automatic runs play more than " + std::to_string(*maxTurns) + " days in all; it is not opened");
        // A line that read the clock made the game depend on when it was played, so the same lines
        // would not give the same game again.
        if (clock.read)
            bad(name, number, "reseeds from the clock with no clock line before it, so it cannot be replayed exactly");
    }
    return session;
}

// Types the text of each parameter the scenario holds. The seed is set only if the scenario has
// one and keepSeed is false.
void applyScenario(GameContext& game, const Scenario& s, bool keepSeed) {
    for (const auto& [field, text] : s.parameters) game.fields().setText(field, text);
    if (s.seed && !keepSeed) game.setSeed(*s.seed);
}

}  // namespace fornaval

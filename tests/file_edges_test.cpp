#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board.hpp"
#include "files/gamefile.hpp"
#include "files/recorder.hpp"
#include "files/report.hpp"
#include "files/session.hpp"
#include "files/text.hpp"
#include "session_dump.hpp"
#include "temp_files.hpp"

// Files at their edges: saved games opened and saved again, texts with carriage returns
// and control characters, files too large, lines read one at a time, and writes onto
// things that are not regular files.

using namespace fornaval;
using namespace fornaval::test;

namespace {

// Texts a person, an editor or a careless file may put in a field: carriage returns at
// the end and inside, blanks, backslashes, a leading #, letters beyond ASCII, nothing.
std::string oddText(Rng& pick) {
    static const char* const kTexts[] = {"casuali\r", "casuali",  "fisse", "fis\rse", "\r",       " 12 ", "12\r\r",
                                         "1,5",       "\\x1b[2J", "#5",    "",        "\xc3\xa8", "\t7",  "0\r"};
    return kTexts[pick(std::size(kTexts))];
}

// A random game played and saved: its lines as the recorder writes them.
std::vector<std::string> randomGame(std::uint32_t seed, Session& s) {
    Recorder r(s.game());
    Rng pick{seed};
    static const char* const kParams[] = {"TipoVendite",     "durata", "R_pezzo", "venditemax",
                                          "ScortaSicurezza", "Pos_N1", "anno",    "riduzione"};
    static const char* const kOrders[] = {"ordine_M", "ordine_N1", "ordine_N2", "ordine_N3"};
    for (int i = 0; i < 90; ++i) {
        std::string line;
        const std::uint32_t k = pick(100);
        if (s.parametersShown()) {
            if (k < 45) {
                const std::string field = kParams[pick(std::size(kParams))];
                line = "type Dati." + field + " " +
                       (field == "durata" ? std::to_string(5 + pick(40))
                        : pick(3)         ? oddText(pick)
                                          : "7");
            } else if (k < 60) {
                line = "key conferma P";
            } else if (k < 90) {
                line = "click conferma";
            } else {
                line = "click close";
            }
        } else if (k < 30) {
            line = std::string("type MenuGEN.") + kOrders[pick(4)] + " " +
                   (pick(3) ? std::to_string(pick(40)) : oddText(pick));
        } else if (k < 60) {
            line = "click calcolo";
        } else if (k < 75) {
            line = pick(2) ? "key calcolo A" : "key calcolo S";
        } else if (k < 85) {
            line = "click VediDati";
        } else if (k < 90) {
            line = "click Nuova";
        } else {
            line = "seed " + std::to_string(pick(1000));
        }
        s.run(parseLine(line));
    }
    return r.lines();
}

// The lines written as an editor or another program might: CRLF ends, comments, blank
// lines, dumps, numbers with leading zeros. A text's own final carriage return stays one.
std::string carelessly(const std::vector<std::string>& lines, std::uint32_t seed) {
    Rng pick{seed};
    const bool crlf = pick(2) == 0;
    std::string out =
        std::string("# Fornaval partita") + (crlf ? "\r\n" : "\n") + "# formato: 001" + (crlf ? "\r\n" : "\n");
    bool afterMark = false;
    for (const std::string& l : lines) {
        if (pick(10) == 0) out += std::string("# una nota") + (crlf ? "\r\n" : "\n");
        if (pick(12) == 0) out += std::string(pick(2) ? "" : "   ") + (crlf ? "\r\n" : "\n");
        // A dump takes a mark before it for itself: none between a mark and its click.
        if (pick(15) == 0 && !afterMark && !l.starts_with("seed")) out += std::string("dump") + (crlf ? "\r\n" : "\n");
        afterMark = l == kRunDayMark;
        std::string written = l;
        if (l.starts_with("seed ") && pick(3) == 0) written = "seed 000" + l.substr(5);
        out += written;
        if (crlf || l.ends_with('\r')) out += '\r';
        out += '\n';
    }
    return out;
}

// A saved game opened (replayed and taken over, as the windows open one) and saved again
// writes back what it read, and both files replay to the state of the game that was
// played. The fault this pins: a text ending in a carriage return came back without it,
// and "casuali\r" became "casuali", which reseeds with no clock line and does not replay.
TEST(SavedGame, OpenedAndSavedAgainItWritesBackWhatItRead) {
    std::string everything;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("game " + std::to_string(seed));
        QuietOutput quiet;
        Session played(quiet, std::make_unique<CountingClock>(seed));
        const std::vector<std::string> lines = randomGame(seed * 31u, played);
        const std::string file = carelessly(lines, seed);
        everything += file;
        std::unique_ptr<Session> opened;
        SavedGame read;
        try {
            read = parseSavedGame(file, "g.fvl");
            opened = replay(read, "g.fvl", quiet);
        } catch (const Error& e) {
            FAIL() << e.message() << "\n" << escaped(file);
        }
        ASSERT_EQ(stateOf(*opened), stateOf(played)) << escaped(file);
        Recorder goingOn(opened->game(), read.linesToGoOn());
        ASSERT_EQ(goingOn.lines(), lines) << escaped(file);
        const std::string saved = savedGameText({}, goingOn.lines());
        std::unique_ptr<Session> again;
        try {
            again = replay(parseSavedGame(saved, "again.fvl"), "again.fvl", quiet);
        } catch (const Error& e) {
            FAIL() << e.message() << "\n" << escaped(saved);
        }
        EXPECT_EQ(stateOf(*again), stateOf(played)) << escaped(saved);
        EXPECT_EQ(parseSavedGame(saved, "again.fvl").linesToGoOn(), lines);
    }
    for (const char* seen : {"casuali\r\r\n", "fis\rse", "\r\n# una nota", "dump", "key calcolo A"})
        EXPECT_NE(everything.find(seen), std::string::npos) << escaped(seen);
}

TEST(SavedGame, ARunDayMarkGoesWithTheLineAfterIt) {
    const std::string head = "# Fornaval partita\n# formato: 1\nseed 1\nclick conferma\n";
    // A mark before a dump marks the dump, which is dropped: the click after it is the player's.
    const SavedGame a = parseSavedGame(head + std::string(kRunDayMark) + "\ndump\nclick calcolo\n", "a");
    EXPECT_TRUE(a.runDays.empty());
    EXPECT_EQ(a.lines.size(), 3u);
    const SavedGame b = parseSavedGame(head + "dump\n" + std::string(kRunDayMark) + "\nclick calcolo\n", "b");
    EXPECT_EQ(b.runDays, std::vector<std::size_t>{2});
    EXPECT_EQ(b.lines.size(), 3u);
    // Saved again, a mark goes only before the click it tells of: one before the seed
    // line would be read back as a comment of the header (found by the saved-game fuzzer).
    const SavedGame c = parseSavedGame(
        "# Fornaval partita\n# formato: 1\n\n" + std::string(kRunDayMark) + "\nseed 1\nclick conferma\n", "c");
    EXPECT_EQ(c.runDays, std::vector<std::size_t>{0});
    EXPECT_EQ(c.linesToGoOn(), (std::vector<std::string>{"seed 1", "click conferma"}));
    EXPECT_EQ(b.linesToGoOn(),
              (std::vector<std::string>{"seed 1", "click conferma", std::string(kRunDayMark), "click calcolo"}));
}

TEST(GameFiles, EdgesOfTheFrameAreRefusedWithTheirLine) {
    const std::string game = "# Fornaval partita\n";
    const std::string scenario = "# Fornaval scenario\n";
    struct Case {
        const char* name;
        std::string text;
        bool isScenario;
        const char* message;  // "" when it is read
    };
    const Case cases[] = {
        {"format 0", game + "# formato: 0\nseed 1\n", false,
         "g: line 2: format version 0 is not one Fornaval has written"},
        {"format 1 with zeros", game + "# formato: 0001\nseed 1\n", false, ""},
        {"format 2", game + "# formato: 2\nseed 1\n", false, "line 2: written in format version 2, newer"},
        {"a dump first", game + "# formato: 1\ndump\nseed 1\n", false,
         "line 3: a saved game starts with its seed line"},
        {"a dump in a scenario", scenario + "# formato: 1\ntype Dati.anno 360\ndump\n", true,
         "line 4: a scenario holds only parameter lines"},
        {"a dump before another fault", scenario + "# formato: 1\ndump\ntype Dati.anno 1\ntype Dati.anno 2\n", true,
         "line 3: a scenario holds only parameter lines"},
        {"a fault before a dump", scenario + "# formato: 1\nclick conferma\ndump\n", true,
         "line 3: a scenario holds only parameter lines"},
        {"just too large", game + "# formato: 1\nseed 1\n" + std::string(kMaxGameFileBytes, '#'), false,
         "g: larger than 8 MiB, the most a saved game or a scenario may hold"},
        {"a long bad line", game + "# formato: 1\nseed 1\n" + std::string(100000, 'x') + "\n", false,
         "line 4: unknown command 'xxxxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message =
            errorOf([&] { c.isScenario ? (void)parseScenario(c.text, "g") : (void)parseSavedGame(c.text, "g"); });
        if (!*c.message) {
            EXPECT_EQ(message, "(no error)");
            continue;
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message.substr(0, 300);
        EXPECT_LT(message.size(), 400u) << "a message quotes a long line cut in the middle";
    }
}

// A description keeps its lines, empty ones at either end included, however often it is
// written and read (found by the scenario fuzzer: a line that writing made empty was lost
// at the end, and one at the start was lost on reading).
TEST(Scenario, ADescriptionKeepsItsEmptyLines) {
    for (const char* description : {"", "a", "a\nb", "\nb", "a\n", "\n", "a\n\n\nb", "\x07"}) {
        SCOPED_TRACE(escaped(description));
        Scenario s;
        s.title = "t";
        s.description = description;
        const std::string once = scenarioText(s);
        const Scenario back = parseScenario(once, "s");
        EXPECT_EQ(back.description, std::string(description) == "\x07" ? "" : description);
        EXPECT_EQ(scenarioText(back), once);
    }
}

TEST(Text, EscapedForAOneLineMessageAndATerminal) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain è", "plain è"},
        {"\x1b[2J\x07", "\\x1b[2J\\x07"},
        {"a\\b", "a\\\\b"},
        {"\xc2\x9b"
         "31m",
         "\\u009b31m"},            // CSI as a C1 control
        {"\xc2\xa0", "\xc2\xa0"},  // a no-break space is text
        {"\xff\xc0\x80", "\\xff\\xc0\\x80"},
        {std::string("\0\r\n\t\x7f", 5), "\\0\\r\\n\\t\\x7f"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(escaped(text), shown);

    EXPECT_EQ(quotedText(std::string(50, 'a')), std::string(50, 'a'));
    const std::string cut = quotedText(std::string(100, 'a') + std::string(10000000, 'b') + std::string(100, 'c'));
    EXPECT_EQ(cut, std::string(100, 'a') + "[... 10000000 bytes left out ...]" + std::string(100, 'c'));
    // Cut between characters, never inside one.
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "\xc3\xa8";
    EXPECT_TRUE(isUtf8Text(quotedText(accents))) << quotedText(accents);
    // A table's cell: escaped, and a long text cut between characters, saying how long it was.
    EXPECT_EQ(cellText("\x1b[2J breve"), "\\x1b[2J breve");
    const std::string cell = cellText(accents);
    EXPECT_TRUE(isUtf8Text(cell)) << cell;
    EXPECT_TRUE(cell.ends_with("\xc3\xa8 (300 caratteri)")) << cell;
    EXPECT_EQ(cell.size(), 66 * 2 + 3 + 34 * 2 + std::string(" (300 caratteri)").size()) << cell;  // 100 of them

    EXPECT_EQ(jsonString(std::string("a\x1b\x7f\xc2\x85\xff\xe2\x82\xac", 9)),
              "\"a\\u001b\\u007f\\u0085\xef\xbf\xbd\xe2\x82\xac\"");
}

// A folder of its own for the files a test writes.
// Lines read a piece at a time are the lines of the text read whole, across the pieces'
// edges, whatever ends them.
TEST(Text, LinesReadOneAtATimeAreTheLinesOfTheWholeText) {
    Folder f;
    Rng pick{5};
    for (int round = 0; round < 12; ++round) {
        std::string text;
        const std::size_t size = round == 0 ? 0 : pick(300000);
        while (text.size() < size) {
            const std::uint32_t k = pick(10);
            text += k < 6   ? std::string(pick(k == 0 ? 70000 : 40), 'a' + static_cast<char>(pick(26)))
                    : k < 8 ? "\r"
                            : "\n";
        }
        if (round == 1) text = "last line\r";
        if (round == 2) text = "\n\n\r\n";
        std::ofstream(f / "t", std::ios::binary) << text;
        LineReader reader(f / "t");
        std::vector<std::string> read;
        while (const auto line = reader.next()) read.emplace_back(*line);
        const std::vector<std::string_view> whole = splitLines(text);
        ASSERT_EQ(read.size(), whole.size()) << round;
        for (std::size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i], whole[i]) << round << " line " << i + 1;
        EXPECT_EQ(reader.number(), whole.size());
    }
    EXPECT_NE(errorOf([&] { LineReader r(f.path.string()); }).find("it is a directory"), std::string::npos);
    std::ofstream(f / "long", std::ios::binary) << std::string(200000, 'x');
    LineReader shortLines(f / "long", 100000);
    EXPECT_NE(errorOf([&] { shortLines.next(); }).find("line 1 is longer than 100000 bytes"), std::string::npos);
}

bool isCharacterDevice(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Only regular files and new names are replaced whole; nothing else is ever replaced.
// The fault this pins: as root, a CSV written to /dev/full renamed its temporary file
// over the device.
TEST(Writes, OnlyRegularFilesAreReplaced) {
    Folder f;
    // A device of our own where we may make one (as root), so that a fault destroys
    // nothing of the system's.
    std::string full = f / "full";
    if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) full = "/dev/full";
    std::string null = f / "null";
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) null = "/dev/null";
    ASSERT_EQ(::mkfifo((f / "fifo").c_str(), 0666), 0);
    std::filesystem::create_directories(f.path / "dir");
    std::ofstream(f / "old.csv") << "old";
    std::filesystem::create_symlink(f / "old.csv", f.path / "link.csv");

    writeFileAtomically(f / "new.csv", "new");
    EXPECT_EQ(slurp(f / "new.csv"), "new");
    writeFileAtomically(f / "link.csv", "through the link");
    EXPECT_TRUE(std::filesystem::is_symlink(f.path / "link.csv"));
    EXPECT_EQ(slurp(f / "old.csv"), "through the link");
    writeFileAtomically(null, "into nothing");
    EXPECT_TRUE(isCharacterDevice(null));

    EXPECT_NE(errorOf([&] { writeFileAtomically(full, "x"); }).find("cannot write: No space left on device"),
              std::string::npos);
    EXPECT_TRUE(isCharacterDevice(full));
    EXPECT_NE(errorOf([&] { writeFileAtomically(f / "fifo", "x"); }).find("nobody reads from it"), std::string::npos);
    EXPECT_NE(errorOf([&] { writeFileAtomically(f / "dir", "x"); }).find("cannot write: it is a directory"),
              std::string::npos);
    EXPECT_NE(errorOf([&] { writeFileAtomically(f / "nowhere/x.csv", "x"); }).find("cannot write"), std::string::npos);

    // A FIFO someone reads gets the whole text, in place.
    std::string got;
    std::thread reader([&] { got = slurp(f / "fifo"); });
    std::string written;
    for (int tries = 0; tries < 2000; ++tries) {  // until the reader has opened its end
        if (errorOf([&] { writeFileAtomically(f / "fifo", std::string(300000, 'f')); }) == "(no error)") {
            written = "yes";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reader.join();
    EXPECT_EQ(written, "yes");
    EXPECT_EQ(got, std::string(300000, 'f'));
    // And nothing but what was asked for is left in the folder.
    std::vector<std::string> expected = {"dir", "fifo", "link.csv", "new.csv", "old.csv"};
    if (full != "/dev/full") expected.push_back("full");
    if (null != "/dev/null") expected.push_back("null");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(f.names(), expected) << "no temporary file";
}

struct stat statOf(const std::string& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st;
}

// A file written over keeps its permissions, and its owner and group where the system
// allows; a new one gets an ordinary document's. The fault this pins: every write made a
// new file of mode 0666 less the umask, owned by the writer, so that a grade sheet of
// mode 0600 became 0644 (also through a symbolic link) and, written by root, root's.
TEST(Writes, AFileWrittenOverKeepsItsModeAndOwner) {
    Folder f;
    const std::pair<const char*, mode_t> modes[] = {
        {"voti.csv", 0600}, {"condiviso.csv", 0664}, {"eseguibile", 0750}, {"sola-lettura.csv", 0444}};
    for (const auto& [name, mode] : modes) {
        SCOPED_TRACE(name);
        f.write(name, "old");
        ASSERT_EQ(::chmod((f / name).c_str(), mode), 0);
        writeFileAtomically(f / name, "new");
        EXPECT_EQ(slurp(f / name), "new");
        EXPECT_EQ(statOf(f / name).st_mode & 07777, mode);
    }
    // Through a symbolic link: the link stays, its file keeps its mode.
    std::filesystem::create_symlink(f / "voti.csv", f.path / "link.csv");
    writeFileAtomically(f / "link.csv", "through the link");
    EXPECT_TRUE(S_ISLNK(statOf(f / "link.csv").st_mode));
    EXPECT_EQ(slurp(f / "voti.csv"), "through the link");
    EXPECT_EQ(statOf(f / "voti.csv").st_mode & 07777, 0600u);
    // A new file: an ordinary document's mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    writeFileAtomically(f / "nuovo.csv", "new");
    EXPECT_EQ(statOf(f / "nuovo.csv").st_mode & 07777, 0666 & ~mask);
    // A file with two names is replaced under the name given; the other keeps the old text.
    f.write("a.csv", "old");
    ASSERT_EQ(::link((f / "a.csv").c_str(), (f / "b.csv").c_str()), 0);
    writeFileAtomically(f / "a.csv", "new");
    EXPECT_EQ(slurp(f / "a.csv"), "new");
    EXPECT_EQ(slurp(f / "b.csv"), "old");

    if (::geteuid() != 0) return;  // the rest gives files to others
    // Root writing a student's file gives it back to the student.
    f.write("studente.fvl", "old");
    ASSERT_EQ(::chown((f / "studente.fvl").c_str(), 4242, 4343), 0);
    writeFileAtomically(f / "studente.fvl", "new");
    EXPECT_EQ(statOf(f / "studente.fvl").st_uid, 4242u);
    EXPECT_EQ(statOf(f / "studente.fvl").st_gid, 4343u);
    // Someone else, outside the file's group, writing it in a folder open to all: the group
    // cannot stay, and the new one gets no more than others did.
    std::filesystem::create_directories(f.path / "aperta");
    ASSERT_EQ(::chmod((f.path / "aperta").c_str(), 0777), 0);
    const std::string shared = (f.path / "aperta" / "voti.csv").string();
    std::ofstream(shared) << "old";
    ASSERT_EQ(::chown(shared.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        try {
            writeFileAtomically(shared, "new");
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(slurp(shared), "new");
    EXPECT_EQ(statOf(shared).st_uid, 65534u);
    EXPECT_EQ(statOf(shared).st_mode & 07777, 0600u) << "the writer's group may not read what 4343 could";
}

// What is neither a regular file nor a folder is refused as a saved game, a scenario or
// a class's game, naming it, at once: a FIFO nobody writes into used to block the
// reading for ever (opening one waits for a writer), a device to be read as one.
TEST(Reads, OnlyRegularFilesAreRead) {
    Folder f;
    ASSERT_EQ(::mkfifo((f / "fifo").c_str(), 0666), 0);
    std::string null = f / "null";
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) null = "/dev/null";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = f / "socket";
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    f.write("a.fvl", "text");
    std::filesystem::create_symlink(f / "fifo", f.path / "link.fvl");
    const std::pair<std::string, std::string> cases[] = {
        {f / "fifo", "fifo: cannot read: it is a FIFO (a named pipe), not a file"},
        {f / "link.fvl", "link.fvl: cannot read: it is a FIFO (a named pipe), not a file"},
        {null, "null: cannot read: it is a character device, not a file"},
        {socketPath, "socket: cannot read: it is a socket, not a file"},
        {f.path.string(), "cannot read: it is a directory"},
    };
    ::alarm(10);  // a read that waits ends the test here
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        EXPECT_NE(errorOf([&] { readFile(path); }).find(message), std::string::npos)
            << errorOf([&] { readFile(path); });
        EXPECT_NE(errorOf([&] { readGameFile(path); }).find(message), std::string::npos);
    }
    ::alarm(0);
    EXPECT_EQ(readFile(f / "a.fvl"), "text");
    ::close(sock);
}

// SIGTERM while a large file is written leaves the old file or the whole new one, and no
// temporary file (the fault this pins: 12 to 23 MB of hidden temporary file were left).
TEST(Writes, SignalsDuringAWriteLeaveNoTemporaryFile) {
    Folder f;
    const std::string contents(16 << 20, 'n');
    int caught = 0;
    for (int round = 0; round < 4; ++round) {
        std::ofstream(f / "g.csv") << "old";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                writeFileAtomically(f / "g.csv", contents);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        // As soon as the temporary file shows, the signal comes.
        for (int i = 0; i < 20000 && f.names().size() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        caught += f.names().size() == 2;
        ::kill(child, round % 2 ? SIGINT : SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        EXPECT_EQ(f.names(), std::vector<std::string>{"g.csv"});
        const std::string now = slurp(f / "g.csv");
        EXPECT_TRUE(now == "old" || now == contents) << now.size();
    }
    EXPECT_GT(caught, 0) << "the signal never came during a write";
}

}  // namespace

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text at the edge of the program: files read whole or not at all, written whole or not
// at all, split into lines, and shown back in messages without control characters.
namespace fornaval {

// Calls line(text) for each line of a text, as splitLines gives them, keeping none.
template <class F>
void forEachLine(std::string_view text, F&& line) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view l = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        line(l);
    }
}

// The lines of a text: each ends at a line feed, a carriage return just before it is
// dropped, and a last line with no line feed is a line too (its final carriage return
// dropped as well).
std::vector<std::string_view> splitLines(std::string_view text);

// The text with control characters, NUL, DEL and backslashes escaped (\r, \n, \t, \0,
// \x7f, \\), and so the C1 controls (\u009b) and bytes that are not UTF-8 (\xff), so
// that it can be quoted in a one-line message or printed on a terminal as it is.
std::string escaped(std::string_view text);

// The most of a text a message quotes, in bytes of its escaped form.
inline constexpr std::size_t kQuotedBytes = 200;

// A text as a message quotes it: escaped, and a long one cut in the middle, with how much
// was left out, so that the message stays one line a person can read.
std::string quotedText(std::string_view text, std::size_t most = kQuotedBytes);

// The most characters of a text a table of fornaval-sim shows.
inline constexpr std::size_t kCellChars = 100;

// A text as a table shows it: escaped, and one of more than `most` characters (in its
// escaped form) shortened in the middle around an ellipsis and followed by how long it
// was, "0,51234…678 (8388608 caratteri)", so that a line stays a line a person can read.
std::string cellText(std::string_view text, std::size_t most = kCellChars);

// The length in bytes of the well-formed UTF-8 character that starts the text, with its
// code point; 0 for a byte that starts none (overlong forms and surrogates included).
std::size_t utf8Char(std::string_view text, char32_t& c);

// Whether the text is valid UTF-8 with no NUL character.
bool isUtf8Text(std::string_view text);

// Reads a whole file ("-" is standard input, whatever it is). Fails with an Error naming
// the path when it cannot be read as a file of text: missing, a directory, not a regular
// file (a FIFO, a device or a socket, refused without waiting on it), a read that fails
// midway, or larger than maxBytes (said before more than that is read).
std::string readFile(const std::string& path, std::size_t maxBytes = std::size_t(1) << 30);

// Calls file(path) for every regular file under a folder, subfolders included: links to
// files are followed, links to folders are not (no loop can form), and what is not a
// regular file (a FIFO, a device, a socket) is passed over, never opened. A path keeps
// the bytes of its names, UTF-8 or not. Fails with an Error naming the folder when it,
// or a folder in it, cannot be read.
void forEachFileUnder(const std::string& folder, const std::function<void(const std::string&)>& file);

// Reads a file of lines ("-" is standard input) one line at a time, as splitLines splits
// them, so that a file of any length takes the memory of its longest line.
class LineReader {
public:
    // Fails as readFile does when the file cannot be opened, or is a directory.
    explicit LineReader(const std::string& path, std::size_t maxLine = std::size_t(1) << 30);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line; nullopt at the end. Fails as readFile does on a read that fails, and
    // on a line longer than maxLine bytes.
    std::optional<std::string_view> next();
    // The number of the line next gave last, from 1.
    std::size_t number() const { return number_; }

private:
    bool fill();

    std::string shown_;
    int fd_ = -1;
    bool own_ = false;
    std::size_t maxLine_;
    std::string buffer_;
    std::size_t start_ = 0;  // of the next line in buffer_
    std::size_t scanned_ = 0;
    bool ended_ = false;
    std::size_t number_ = 0;
};

// Writes a whole file, and replaces nothing that is not a regular file:
// - "-" is standard output, and so is a name for the very file standard output (or
//   error) goes to, such as /dev/stdout: written through it, in order;
// - a regular file, or a name that does not exist yet, is written to a temporary file in
//   the same folder, flushed to disk, then renamed into place, so the file is either the
//   old one or the new one, never half; SIGINT, SIGTERM and SIGHUP wait meanwhile, so
//   that no temporary file is left behind. A file replaced keeps its permissions, and its
//   owner and group where the system allows (else its group gets no more than others);
//   a new file gets 0666 less the umask. A symbolic link stays, and its file is written;
//   another hard link of a replaced file keeps the old text;
// - a character device or a FIFO (a terminal, /dev/null) is written in place, a FIFO only
//   while someone reads it;
// - a directory, a block device or a socket is refused.
// Fails with an Error naming the path.
void writeFileAtomically(const std::string& path, std::string_view contents);

// Writes all of data to fd, again after a signal and after a partial write; false with
// errno's value in error when a write fails.
bool writeAll(int fd, std::string_view data, int& error);

}  // namespace fornaval

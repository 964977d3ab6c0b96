#include "files/text.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "core/error.hpp"

namespace fornaval {

#ifdef __EMSCRIPTEN__
namespace {

// Under node the C library passes a file's name through a JavaScript string, which loses
// the bytes of a name that is not UTF-8, and takes every folder's entry for a file, and
// its umask is always 0777. What the files' code needs of these is asked of node itself,
// with names as Buffers. A result too large to return goes to C++ in a second call.

EM_JS(int, nodeUmask, (), {
    if (typeof process != "object") return 18;
    const mask = process.umask(0);
    process.umask(mask);
    return mask;
});

// The entries of a folder: for each, its kind ('f' a regular file, 'd' a folder that is no
// link, 'o' anything else), the length of its name in 4 bytes and the name's bytes. Returns
// their size, or minus errno's value when the folder cannot be read.
EM_JS(int, nodeListFolder, (const char* path, int length), {
    const fs = require("fs");
    const folder = Buffer.from(HEAPU8.subarray(path, path + length));
    let names;
    try {
        names = fs.readdirSync(folder, {encoding : "buffer"});
    } catch (e) {
        return -(require("os").constants.errno[e.code] || 5);
    }
    const parts = [];
    for (const name of names) {
        const full = Buffer.concat([ folder, Buffer.from("/"), name ]);
        let kind = "o";
        try {
            const l = fs.lstatSync(full);
            if (l.isDirectory())
                kind = "d";
            else if ((l.isSymbolicLink() ? fs.statSync(full) : l).isFile())
                kind = "f";
        } catch (e) {}
        const head = Buffer.alloc(5);
        head.write(kind, 0, "latin1");
        head.writeUInt32LE(name.length, 1);
        parts.push(head, name);
    }
    Module.fornavalPending = Buffer.concat(parts);
    return Module.fornavalPending.length;
});

// A whole file: returns its size (the bytes wait for nodeTake), -1 for what is not a
// regular file (its kind in *mode, as stat gives it), -2 for a file larger than `most`,
// or minus (errno's value + 2) when it cannot be read.
EM_JS(double, nodeReadFile, (const char* path, int length, double most, int* mode), {
    const fs = require("fs");
    const name = Buffer.from(HEAPU8.subarray(path, path + length));
    try {
        const st = fs.statSync(name);
        if (!st.isFile()) {
            HEAP32[mode >> 2] = st.mode;
            return -1;
        }
        if (st.size > most) return -2;
        const data = fs.readFileSync(name);
        if (data.length > most) return -2;
        Module.fornavalPending = data;
        return data.length;
    } catch (e) {
        return -((require("os").constants.errno[e.code] || 5) + 2);
    }
});

EM_JS(void, nodeTake, (char* into), {
    HEAPU8.set(Module.fornavalPending, into);
    Module.fornavalPending = undefined;
});

std::string taken(std::size_t size) {
    std::string bytes(size, '\0');
    if (size > 0) nodeTake(bytes.data());
    return bytes;
}

}  // namespace
#endif

namespace {

// The code point of the well-formed UTF-8 sequence at text[i], and its length; a length
// of 0 for a byte that starts none (overlong forms and surrogates included).
std::size_t decodeAt(std::string_view text, std::size_t i, char32_t& c) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len;
    if (b0 < 0x80) {
        c = b0;
        return 1;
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
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    forEachLine(text, [&](std::string_view l) { lines.push_back(l); });
    return lines;
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto hexByte = [&out](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    hexByte(c);
                } else if (c >= 0x80) {
                    char32_t cp = 0;
                    const std::size_t len = decodeAt(text, i, cp);
                    if (len == 0) {  // not UTF-8: the byte
                        hexByte(c);
                    } else if (cp < 0xA0) {  // a C1 control, which a terminal may obey
                        out += "\\u00";
                        out += kHex[cp >> 4];
                        out += kHex[cp & 15];
                        i += len;
                        continue;
                    } else {
                        out.append(text.substr(i, len));
                        i += len;
                        continue;
                    }
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    return out;
}

std::string quotedText(std::string_view text, std::size_t most) {
    std::string all = escaped(text);
    if (all.size() <= most) return all;
    // Cut on character boundaries: the escaped form is UTF-8, and escapes are ASCII.
    const auto lead = [&](std::size_t i) { return (static_cast<unsigned char>(all[i]) & 0xC0) != 0x80; };
    std::size_t head = most / 2;
    while (head > 0 && !lead(head)) --head;
    std::size_t tail = all.size() - most / 2;
    while (tail < all.size() && !lead(tail)) ++tail;
    return all.substr(0, head) + "[... " + std::to_string(tail - head) + " bytes left out ...]" + all.substr(tail);
}

std::string cellText(std::string_view text, std::size_t most) {
    const std::string all = escaped(text);
    // The escaped form is UTF-8, its escapes ASCII: characters start at every byte but
    // continuation bytes.
    const auto lead = [&](std::size_t i) { return (static_cast<unsigned char>(all[i]) & 0xC0) != 0x80; };
    std::size_t chars = 0;
    for (std::size_t i = 0; i < all.size(); ++i) chars += lead(i);
    if (chars <= most) return all;
    std::size_t original = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = decodeAt(text, i, c);
        i += n == 0 ? 1 : n;
        ++original;
    }
    const auto after = [&](std::size_t count) {  // the byte after the first `count` characters
        std::size_t i = 0;
        for (std::size_t k = 0; k < count && i < all.size();) {
            ++i;
            if (i == all.size() || lead(i)) ++k;
        }
        return i;
    };
    const std::size_t head = after(most * 2 / 3);
    const std::size_t tail = after(chars - (most - most * 2 / 3));
    return all.substr(0, head) + "\u2026" + all.substr(tail) + " (" + std::to_string(original) + " caratteri)";
}

std::size_t utf8Char(std::string_view text, char32_t& c) { return text.empty() ? 0 : decodeAt(text, 0, c); }

bool isUtf8Text(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = decodeAt(text, i, c);
        if (len == 0 || c == 0) return false;
        i += len;
    }
    return true;
}

namespace {

[[noreturn]] void failFile(const std::string& path, const std::string& what) {
    throw Error(escaped(path) + ": " + what);
}

std::string reason(int error) { return std::strerror(error); }

std::string bytes(std::size_t n) {
    if (n % (std::size_t(1) << 20) == 0) return std::to_string(n >> 20) + " MiB";
    return std::to_string(n) + " bytes";
}

// What a file that is neither a regular file nor a directory is, for a message.
const char* otherKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "it is a FIFO (a named pipe), not a file";
    if (S_ISCHR(mode)) return "it is a character device, not a file";
    if (S_ISBLK(mode)) return "it is a block device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

void refuseKind(const std::string& shown, mode_t mode, bool regularOnly) {
    if (S_ISDIR(mode)) failFile(shown, "cannot read: it is a directory");
    if (regularOnly && !S_ISREG(mode)) failFile(shown, std::string("cannot read: ") + otherKind(mode));
}

// Opens a file to read; a directory is refused here, where its name is known, and with
// regularOnly whatever is not a regular file. That is looked at before the file is opened
// (opening a FIFO waits for a writer, opening a device may set it going), and again once
// it is open, never blocking, in case it changed in between.
int openToRead(const std::string& path, const std::string& shown, bool regularOnly = false) {
    const bool stdinput = path == "-";
    struct stat st {};
    if (!stdinput && regularOnly && ::stat(path.c_str(), &st) == 0) refuseKind(shown, st.st_mode, true);
    const int fd =
        stdinput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0) failFile(shown, "cannot read: " + reason(errno));
    if (::fstat(fd, &st) == 0) {
        try {
            refuseKind(shown, st.st_mode, regularOnly && !stdinput);
        } catch (...) {
            if (!stdinput) ::close(fd);
            throw;
        }
    }
    if (regularOnly && !stdinput) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

std::string shownName(const std::string& path) { return path == "-" ? std::string("standard input") : path; }

}  // namespace

std::string readFile(const std::string& path, std::size_t maxBytes) {
    const std::string shown = shownName(path);
#ifdef __EMSCRIPTEN__
    if (path != "-" && !isUtf8Text(path)) {
        int mode = 0;
        const double n = nodeReadFile(path.data(), static_cast<int>(path.size()), static_cast<double>(maxBytes), &mode);
        if (n == -1) refuseKind(shown, static_cast<mode_t>(mode), true);
        if (n == -2) failFile(shown, "cannot read: larger than " + bytes(maxBytes) + ", the most it may hold");
        if (n < 0) failFile(shown, "cannot read: " + reason(static_cast<int>(-n) - 2));
        return taken(static_cast<std::size_t>(n));
    }
#endif
    const int fd = openToRead(path, shown, true);
    const bool own = path != "-";
    std::string data;
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            if (own) ::close(fd);
            failFile(shown, "cannot read: " + reason(e));
        }
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
            if (own) ::close(fd);
            failFile(shown, "cannot read: larger than " + bytes(maxBytes) + ", the most it may hold");
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    if (own) ::close(fd);
    return data;
}

LineReader::LineReader(const std::string& path, std::size_t maxLine)
    : shown_(shownName(path)), fd_(openToRead(path, shown_)), own_(path != "-"), maxLine_(maxLine) {}

LineReader::~LineReader() {
    if (own_) ::close(fd_);
}

bool LineReader::fill() {
    if (ended_) return false;
    // What the lines given so far took is let go first.
    buffer_.erase(0, start_);
    scanned_ -= start_;
    start_ = 0;
    char chunk[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n == 0) {
            ended_ = true;
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            failFile(shown_, "cannot read: " + reason(errno));
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

std::optional<std::string_view> LineReader::next() {
    while (true) {
        const std::size_t end = buffer_.find('\n', scanned_);
        if (end != std::string::npos || (ended_ && start_ < buffer_.size())) {
            const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
            std::string_view line(buffer_.data() + start_, stop - start_);
            start_ = scanned_ = end == std::string::npos ? buffer_.size() : end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++number_;
            return line;
        }
        if (ended_) return std::nullopt;
        scanned_ = buffer_.size();
        if (scanned_ - start_ > maxLine_)
            failFile(shown_, "line " + std::to_string(number_ + 1) + " is longer than " + bytes(maxLine_) +
                                 ", the most a line may hold");
        fill();
    }
}

void forEachFileUnder(const std::string& folder, const std::function<void(const std::string&)>& file) {
    const auto cannot = [&](const std::string& why) { failFile(folder, "cannot read the folder: " + why); };
#ifdef __EMSCRIPTEN__
    std::vector<std::string> pending{folder};
    while (!pending.empty()) {
        const std::string here = std::move(pending.back());
        pending.pop_back();
        const int size = nodeListFolder(here.data(), static_cast<int>(here.size()));
        if (size < 0) cannot(reason(-size));
        const std::string entries = taken(static_cast<std::size_t>(size));
        std::vector<std::string> folders;
        for (std::size_t at = 0; at + 5 <= entries.size();) {
            const char kind = entries[at];
            std::uint32_t length = 0;
            for (int b = 3; b >= 0; --b) length = (length << 8) | static_cast<unsigned char>(entries[at + 1 + b]);
            const std::string path = here + "/" + entries.substr(at + 5, length);
            at += 5 + length;
            if (kind == 'f') file(path);
            if (kind == 'd') folders.push_back(path);
        }
        // Depth first, each folder's subfolders in the order listed.
        pending.insert(pending.end(), folders.rbegin(), folders.rend());
    }
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, ec), end;
    if (ec) cannot(ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) cannot(ec.message());
        // Links to files are followed; links to folders are not, so no loop can form.
        std::error_code kind;
        if (fs::is_regular_file(fs::status(it->path(), kind))) file(it->path().generic_string());
    }
    if (ec) cannot(ec.message());
#endif
}

bool writeAll(int fd, std::string_view data, int& error) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

namespace {

// SIGINT, SIGTERM and SIGHUP wait for as long as this lives: a temporary file is never
// left behind by them. They come once it has gone.
class SignalsWait {
public:
    SignalsWait() {
#ifndef __EMSCRIPTEN__
        sigset_t wait;
        sigemptyset(&wait);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&wait, s);
        blocked_ = ::pthread_sigmask(SIG_BLOCK, &wait, &before_) == 0;
#endif
    }
    ~SignalsWait() {
#ifndef __EMSCRIPTEN__
        if (blocked_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
#endif
    }
    SignalsWait(const SignalsWait&) = delete;
    SignalsWait& operator=(const SignalsWait&) = delete;

private:
#ifndef __EMSCRIPTEN__
    sigset_t before_{};
    bool blocked_ = false;
#endif
};

void writeToStream(int fd, const std::string& shown, std::string_view contents) {
    int e = 0;
    if (!writeAll(fd, contents, e)) failFile(shown, "cannot write: " + reason(e));
}

void writeByRename(const std::string& path, const std::string& shown, std::string_view contents,
                   const struct stat* replaced = nullptr);

bool sameFile(const struct stat& a, int fd) {
    struct stat b {};
    return ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file that is not regular is written where it is, never replaced.
void writeInPlace(const std::string& path, std::string_view contents) {
    // Not blocking: a FIFO nobody reads is said so rather than waited on.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO) failFile(path, "cannot write: nobody reads from it (a FIFO with no reader, or a socket)");
        failFile(path, "cannot write: " + reason(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode)) {
        // It has become a regular file since it was looked at: that one is replaced whole.
        ::close(fd);
        writeByRename(path, path, contents);
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int e = 0;
    const bool written = writeAll(fd, contents, e);
    if (::close(fd) != 0 && written) e = errno;
    if (!written || e != 0) failFile(path, "cannot write: " + reason(e));
}

mode_t currentUmask() {
#ifdef __EMSCRIPTEN__
    return static_cast<mode_t>(nodeUmask());
#else
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
#endif
}

// The permissions a file written over `replaced` gets, once it has been given the old
// file's owner and group where the system allows it (root may give the file back to its
// owner; anyone may keep a group of their own). A group that could not be kept gets no
// more than others would: the new group is not the one the old file trusted.
mode_t keepOwner(int fd, const struct stat& replaced) {
    const mode_t mode = replaced.st_mode & 0777;
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) == 0) return mode;
    if (::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0) return mode;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && now.st_gid == replaced.st_gid) return mode;
    return (mode & ~mode_t(070)) | ((mode & 07) << 3);
}

// The file is whole or not at all: a temporary file, flushed, renamed into place. It
// keeps the permissions of the file it replaces (and its owner where allowed); a new
// file gets those of an ordinary document.
void writeByRename(const std::string& path, const std::string& shown, std::string_view contents,
                   const struct stat* replaced) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    if (target.filename().empty()) failFile(shown, "cannot write: not a file name");
    std::string temp = (target.parent_path().empty() ? fs::path(".") : target.parent_path()).string() + "/." +
                       target.filename().string() + ".XXXXXX";
    const SignalsWait signalsWait;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) failFile(shown, "cannot write: " + reason(errno));
    const auto abandon = [&](int e) {
        ::close(fd);
        ::unlink(temp.c_str());
        failFile(shown, "cannot write: " + reason(e));
    };
    int e = 0;
    if (!writeAll(fd, contents, e)) abandon(e);
    // mkstemp makes the file private; a saved game is an ordinary document.
    const mode_t mode = replaced ? keepOwner(fd, *replaced) : 0666 & ~currentUmask();
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        e = errno;
        ::unlink(temp.c_str());
        failFile(shown, "cannot write: " + reason(e));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        e = errno;
        ::unlink(temp.c_str());
        failFile(shown, "cannot write: " + reason(e));
    }
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view contents) {
    if (path == "-") return writeToStream(STDOUT_FILENO, "standard output", contents);
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return writeByRename(path, path, contents);  // a new name, or a bad path
    struct stat st = link;
    std::string where = path;
    if (S_ISLNK(link.st_mode)) {
        if (::stat(path.c_str(), &st) != 0) return writeByRename(path, path, contents);  // a link to nothing
        std::error_code error;
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (!error) where = resolved.string();
    }
    for (int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (sameFile(st, fd)) return writeToStream(fd, path, contents);
    if (S_ISREG(st.st_mode)) return writeByRename(where, path, contents, &st);
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return writeInPlace(path, contents);
    if (S_ISDIR(st.st_mode)) failFile(path, "cannot write: it is a directory");
    if (S_ISBLK(st.st_mode)) failFile(path, "cannot write: it is a block device, which is not written over");
    if (S_ISSOCK(st.st_mode)) failFile(path, "cannot write: it is a socket");
    failFile(path, "cannot write: it is not a regular file");
}

}  // namespace fornaval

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
#include <system_error>

#include "core/error.hpp"

namespace fornaval {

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

// Opens a file to read; a directory is refused here, where its name is known.
int openToRead(const std::string& path, const std::string& shown) {
    const bool stdinput = path == "-";
    const int fd = stdinput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failFile(shown, "cannot read: " + reason(errno));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (!stdinput) ::close(fd);
        failFile(shown, "cannot read: it is a directory");
    }
    return fd;
}

std::string shownName(const std::string& path) { return path == "-" ? std::string("standard input") : path; }

}  // namespace

std::string readFile(const std::string& path, std::size_t maxBytes) {
    const std::string shown = shownName(path);
    const int fd = openToRead(path, shown);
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

void writeByRename(const std::string& path, const std::string& shown, std::string_view contents);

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

// The file is whole or not at all: a temporary file, flushed, renamed into place.
void writeByRename(const std::string& path, const std::string& shown, std::string_view contents) {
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
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0 || ::fsync(fd) != 0) abandon(errno);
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
    if (S_ISREG(st.st_mode)) return writeByRename(where, path, contents);
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return writeInPlace(path, contents);
    if (S_ISDIR(st.st_mode)) failFile(path, "cannot write: it is a directory");
    if (S_ISBLK(st.st_mode)) failFile(path, "cannot write: it is a block device, which is not written over");
    if (S_ISSOCK(st.st_mode)) failFile(path, "cannot write: it is a socket");
    failFile(path, "cannot write: it is not a regular file");
}

}  // namespace fornaval

/*
 * Collects standard output in a buffer that is written once it passes 64 KiB, on flush and on
 * destruction, with every write checked. The first failure's reason is kept, and after it every
 * flush drops its text and returns false. Lines repeated many times bypass the buffer and go out
 * in blocks of up to 1 MiB. Complaints go straight to standard error.
 */
#include "console/output.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "files/text.hpp"

namespace fornaval::console {

namespace {

// Wraps the shared writeAll and turns its error number into readable text in failure.
bool writeAll(int fd, std::string_view data, std::string& failure) {
    int error = 0;
    if (fornaval::writeAll(fd, data, error)) return true;
    failure = std::strerror(error);
    return false;
}

}  // namespace

Stdout::Stdout() {
    // A closed pipe must be an error we report, not a signal that ends us in silence.
    std::signal(SIGPIPE, SIG_IGN);
}

Stdout::~Stdout() { flush(); }

void Stdout::line(std::string_view t) {
    buffer_.append(t);
    buffer_ += '\n';
    if (buffer_.size() > (1u << 16)) flush();
}

// Example: a 9-character text makes 10-byte lines, so up to 104857 copies still go through line.
// More copies are written from one block of 104857 lines, sliced to the copies left, after a flush
// that keeps the order.
void Stdout::repeated(std::string_view t, std::uint64_t times) {
    const std::size_t size = t.size() + 1;
    constexpr std::size_t kBlock = std::size_t(1) << 20;
    if (times <= kBlock / size) {
        for (std::uint64_t i = 0; i < times; ++i) line(t);
        return;
    }
    flush();
    std::string block;
    const std::uint64_t each = kBlock / size;
    for (std::uint64_t i = 0; i < each; ++i) {
        block.append(t);
        block += '\n';
    }
    for (std::uint64_t left = times; left > 0 && failure_.empty();) {
        const std::uint64_t n = left < each ? left : each;
        if (!writeAll(STDOUT_FILENO, std::string_view(block).substr(0, n * size), failure_)) break;
        left -= n;
    }
}

void Stdout::text(std::string_view t) {
    buffer_.append(t);
    if (buffer_.size() > (1u << 16)) flush();
}

// Once a write has failed, pending text is discarded, so failure_ keeps the first reason.
bool Stdout::flush() {
    if (!failure_.empty()) {
        buffer_.clear();
        return false;
    }
    const bool ok = writeAll(STDOUT_FILENO, buffer_, failure_);
    buffer_.clear();
    return ok;
}

void complain(std::string_view message) {
    std::string line = "fornaval-sim: ";
    line += message;
    line += '\n';
    std::string ignored;
    // A failed write to standard error has nowhere to be reported.
    writeAll(STDERR_FILENO, line, ignored);
}

// Example: decimal(3.14159, 2) gives "3,14".
std::string decimal(double x, int places) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, x);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

}  // namespace fornaval::console

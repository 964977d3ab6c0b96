#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text at the edge of the program: files read whole or not at all, written whole or not
// at all, split into lines, and shown back in messages without control characters.
namespace fornaval {

// The lines of a text: each ends at a line feed, a carriage return just before it is
// dropped, and a last line with no line feed is a line too (its final carriage return
// dropped as well).
std::vector<std::string_view> splitLines(std::string_view text);

// The text with control characters, NUL, DEL and backslashes escaped (\r, \n, \t, \0,
// \x7f, \\), so that it can be quoted in a one-line message.
std::string escaped(std::string_view text);

// Whether the text is valid UTF-8 with no NUL character.
bool isUtf8Text(std::string_view text);

// Reads a whole file ("-" is standard input). Fails with an Error naming the path when
// it cannot be read as a file of text: missing, a directory, a read that fails midway,
// or larger than maxBytes.
std::string readFile(const std::string& path, std::size_t maxBytes = std::size_t(1) << 30);

// Writes a whole file: to a temporary file in the same folder, flushed to disk, then
// renamed into place, so the file is either the old one or the new one, never half. Fails
// with an Error naming the path.
void writeFileAtomically(const std::string& path, std::string_view contents);

}  // namespace fornaval

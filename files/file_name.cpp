#include "files/file_name.hpp"

#include "files/text.hpp"

namespace fornaval {

namespace {

// Long enough for any real name, short enough for every file system's limit.
constexpr std::size_t kMaxNameBytes = 60;

// Letters of the scripts a class's names are written in (Latin with its accents, Greek,
// Cyrillic, Chinese and Japanese) and digits; no punctuation, separator or format
// character of any script.
bool keeps(char32_t cp) {
    if (cp < 0x80) return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    if (cp >= 0xC0 && cp <= 0x24F) return cp != 0xD7 && cp != 0xF7;  // × and ÷ are no letters
    if (cp >= 0x1E00 && cp <= 0x1EFF) return true;
    if (cp >= 0x386 && cp <= 0x3FF) return cp != 0x387;  // Greek, without its full stop
    if (cp >= 0x400 && cp <= 0x481) return true;
    if (cp >= 0x48A && cp <= 0x52F) return true;
    if (cp >= 0x3041 && cp <= 0x30FF) return cp != 0x30FB;  // kana, without the middle dot
    return cp >= 0x4E00 && cp <= 0x9FFF;
}

}  // namespace

std::string suggestedFileName(std::string_view stem, std::string_view student, std::string_view extension) {
    std::string name;
    bool gap = false;
    bool apostrophe = false;  // D'Angelo keeps it, between two letters
    while (!student.empty()) {
        char32_t cp = 0;
        std::size_t n = utf8Char(student, cp);
        const bool kept = n != 0 && keeps(cp);
        if (n == 0) n = 1;
        if (kept) {
            const char* joint = name.empty() ? "" : gap ? "-" : apostrophe ? "'" : "";
            const std::size_t jointSize = std::string_view(joint).size();
            if (name.size() + jointSize + n > kMaxNameBytes) break;
            name += joint;
            name += student.substr(0, n);
            gap = apostrophe = false;
        } else if (cp == '\'' && !gap && !apostrophe) {
            apostrophe = true;
        } else {
            gap = true;
        }
        student.remove_prefix(n);
    }
    std::string out(stem);
    if (!name.empty()) out += "-" + name;
    return out + "." + std::string(extension);
}

}  // namespace fornaval

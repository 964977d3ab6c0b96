#pragma once

#include <string>
#include <string_view>

namespace fornaval {

// The name offered for a file of a student's, "pagella-Zoë-D'Angelo.pdf": the name's letters
// and digits, an apostrophe between two letters, every other run of characters one hyphen,
// so that no folder, dot, control or look-alike character reaches a file name; cut short
// between two characters. Without a usable name, "pagella.pdf".
std::string suggestedFileName(std::string_view stem, std::string_view student, std::string_view extension);

}  // namespace fornaval

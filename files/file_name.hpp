#pragma once

#include <string>
#include <string_view>

namespace fornaval {

// The name offered for a file of a student's, "pagella-Rossi-Mario.pdf": the name's letters
// and digits (Latin letters with their accents kept), every other run of characters one
// hyphen, so that no folder, control or look-alike character reaches a file name. Without
// a usable name, "pagella.pdf".
std::string suggestedFileName(std::string_view stem, std::string_view student, std::string_view extension);

}  // namespace fornaval

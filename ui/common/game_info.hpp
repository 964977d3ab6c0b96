#pragma once

#include "files/document.hpp"

namespace fornaval::ui {

// What the windows know about the game on the board besides its fields and log: the game
// document's header (the scenario it follows, if any, and the student's name).
using GameInfo = GameHeader;

}  // namespace fornaval::ui

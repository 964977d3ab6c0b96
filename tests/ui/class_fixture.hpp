#pragma once

#include <string>

// A class handed in, written into a folder: 24 games of one scenario played by hand, each
// student with a habit of their own (orders of their size every few days, the warehouse's
// now and then, the suggestion on some days), one of them stopped at day 137; two games
// of no scenario; a broken file. For looking at the "Classe" window.
void writeHandPlayedClass(const std::string& folder);

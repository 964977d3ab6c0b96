#pragma once

#include <QString>
#include <QStringList>

namespace fornaval::ui {

// What the windowed program was started with, Qt's own options already taken out:
// `Fornaval [FILE] [--classe PATH]...`, FILE a saved game (.fvl) or a scenario (.fvs),
// each PATH a folder of saved games, a zip archive of them or a saved game.
struct CommandLine {
    QString file;
    QStringList classPaths;
    bool help = false;
    bool version = false;
    QString error;  // what is wrong with the arguments, for standard error; empty when nothing is
};

// arguments: without the program's own name.
CommandLine parseCommandLine(const QStringList& arguments);

// The usage, for --help and after a mistake.
QString commandLineHelp();

}  // namespace fornaval::ui

/*
 * Turns the program's arguments into a CommandLine: the help and version flags, every --classe
 * path in order, and at most one file. The first error stops the parse at once, leaving in the
 * result whatever had been read by then. commandLineHelp gives the usage text that describes these
 * same arguments.
 */
#include "ui/command_line.hpp"

namespace fornaval::ui {

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine c;
    QStringList files;
    // After "--" every argument is taken as a file, even "-h" or "--classe".
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (options && a == QStringLiteral("--")) {
            options = false;
        } else if (options && (a == QStringLiteral("--help") || a == QStringLiteral("-h"))) {
            c.help = true;
        } else if (options && (a == QStringLiteral("--version") || a == QStringLiteral("-v"))) {
            c.version = true;
        } else if (options && a == QStringLiteral("--classe")) {
            // The next argument is taken whatever it is, even one starting with '-'; only a
            // missing or empty one is an error.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                c.error = QStringLiteral("--classe takes a folder, a zip archive or a saved game");
                return c;
            }
            c.classPaths << arguments[++i];
        } else if (options && a.startsWith(QStringLiteral("--classe="))) {
            // 9 is the length of "--classe=".
            const QString path = a.mid(9);
            if (path.isEmpty()) {
                c.error = QStringLiteral("--classe takes a folder, a zip archive or a saved game");
                return c;
            }
            c.classPaths << path;
        } else if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            c.error = QStringLiteral("unknown option '%1'").arg(a);
            return c;
        } else {
            files << a;
        }
    }
    // Checked only once the loop is done: "a.fvl b.fvs" fails here, while an unknown option
    // anywhere has already returned its own error.
    if (files.size() > 1) {
        c.error = QStringLiteral("one file at a time: a saved game (.fvl) or a scenario (.fvs)");
        return c;
    }
    if (!files.isEmpty()) c.file = files.constFirst();
    return c;
}

QString commandLineHelp() {
    return QStringLiteral(
        "Usage: Fornaval [FILE] [--classe PATH]...\n"
        "The teaching game of stock management along a distribution chain.\n"
        "\n"
        "  FILE           a saved game (.fvl) or a scenario (.fvs) to open, as the menu opens it\n"
        "  --classe PATH  the debrief of a class: a folder of saved games, a zip archive of them\n"
        "                 or a saved game; given more than once, one class of them all\n"
        "  -h, --help     this text\n"
        "  -v, --version  the program's version\n");
}

}  // namespace fornaval::ui

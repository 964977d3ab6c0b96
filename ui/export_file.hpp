#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Files the windows write for the user: whole or not at all, in the same way as every
// other file of the program (files/text.hpp).
namespace fornaval::ui {

// Raises a fornaval::Error naming the file when it cannot be written; the file is then
// as it was, or absent, and no temporary file is left behind.
void writeWholeFile(const QString& path, const QByteArray& contents);

// The image as a PNG file's bytes.
QByteArray pngBytes(const QImage& image);

// The file name a save dialog suggests for a student's file: "pagella-Anna-Rossi.pdf"
// from the stem, the name and the suffix. The name is made safe for any file system:
// blanks, slashes, control characters and the characters some systems refuse become
// single dashes, dots and dashes at either end go, and it is cut short. With no name
// left, "pagella.pdf".
QString studentFileName(const QString& stem, const QString& student, const QString& suffix);

}  // namespace fornaval::ui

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

// The file name a save dialog suggests for a student's file, "pagella-Anna-Rossi.pdf", as
// files' suggestedFileName makes it.
QString studentFileName(const QString& stem, const QString& student, const QString& suffix);

}  // namespace fornaval::ui

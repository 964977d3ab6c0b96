/*
 * Helpers for the files the windows save: the PNG encoding of an image, the name a save dialog
 * suggests for a student's file, and a whole-file write that hands the bytes to
 * writeFileAtomically.
 */
#include "ui/export_file.hpp"

#include <string_view>

#include <QBuffer>
#include <QFile>

#include "core/error.hpp"
#include "files/text.hpp"

namespace fornaval::ui {

void writeWholeFile(const QString& path, const QByteArray& contents) {
    // QFile::encodeName gives the path in the file system's local encoding. The view spans exactly
    // size() bytes, so zero bytes inside the contents are written too.
    writeFileAtomically(QFile::encodeName(path).toStdString(),
                        std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())));
}

QString studentFileName(const QString& stem, const QString& student, const QString& suffix) {
    // Enough for a first name and a surname or two; the rest of a long name adds nothing.
    constexpr qsizetype kLongest = 60;
    const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString name;
    bool dash = false;
    for (const QChar c : student) {
        const bool apart = c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                           refused.contains(c);
        if (apart) {
            // A run of separators leaves a single pending dash, and none is pending before the
            // first kept character, so "  Anna  Rossi " gives "Anna-Rossi".
            dash = !name.isEmpty();
            continue;
        }
        if (dash) name += QLatin1Char('-');
        dash = false;
        name += c;
    }
    // If the last kept character is the high half of a surrogate pair, one fewer is kept so the
    // pair is not split.
    if (name.size() > kLongest) name.truncate(name.at(kLongest - 1).isHighSurrogate() ? kLongest - 1 : kLongest);
    const auto edge = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('-'); };
    qsizetype from = 0, to = name.size();
    while (from < to && edge(name.at(from))) ++from;
    while (to > from && edge(name.at(to - 1))) --to;
    name = name.mid(from, to - from);
    return (name.isEmpty() ? stem : stem + QLatin1Char('-') + name) + QLatin1Char('.') + suffix;
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image is refused before encoding is tried, and so is a failed save; either way fail
    // is called with the message.
    if (image.isNull() || !image.save(&buffer, "PNG")) fail("the chart could not be turned into a PNG image");
    return bytes;
}

}  // namespace fornaval::ui

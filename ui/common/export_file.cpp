/*
 * Adapts the file functions to Qt types for the windows: a path and bytes go to the atomic writer,
 * names go to the suggested-name builder, and an image is encoded to PNG in memory.
 */
#include "ui/common/export_file.hpp"

#include <string_view>

#include <QBuffer>
#include <QFile>

#include "core/error.hpp"
#include "files/file_name.hpp"
#include "files/text.hpp"

namespace fornaval::ui {

void writeWholeFile(const QString& path, const QByteArray& contents) {
    writeFileAtomically(QFile::encodeName(path).toStdString(),
                        std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())));
}

QString studentFileName(const QString& stem, const QString& student, const QString& suffix) {
    return QString::fromStdString(suggestedFileName(stem.toStdString(), student.toStdString(), suffix.toStdString()));
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image or a failed encoding raises an error instead of returning empty bytes.
    if (image.isNull() || !image.save(&buffer, "PNG")) fail("the chart could not be turned into a PNG image");
    return bytes;
}

}  // namespace fornaval::ui

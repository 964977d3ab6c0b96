/*
 * Chooses the program's font family and measures line boxes. loadFonts does its work once,
 * settling on Tahoma, registered from a wine font folder when the system lacks it, or otherwise on
 * the system's general font; tahoma() calls it before building each font. lineBox caches, per font
 * key, an ascent and a height read from the font's own tables, never smaller than Qt's metrics.
 */
#include "ui/look.hpp"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QStringList>

namespace fornaval::ui {

namespace {

// Empty until loadFonts has chosen a family, which also marks that loadFonts has already run.
QString gFamily;

// Where Debian and a few other systems put wine's own fonts.
constexpr const char* kWineFontFolders[] = {
    "/usr/share/wine/fonts/",
    "/usr/lib/wine/fonts/",
    "/usr/lib64/wine/fonts/",
    "/opt/wine-stable/share/wine/fonts/",
};

LineBox measureLineBox(const QFont& font) {
    const QFontMetrics metrics(font);
    LineBox box{metrics.ascent(), metrics.height()};
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    const QByteArray os2 = raw.fontTable("OS/2");
    // Short tables, or a font sized in points rather than pixels, keep Qt's metrics. The size
    // checks cover the last two bytes read from each table.
    if (head.size() < 20 || os2.size() < 78 || font.pixelSize() <= 0) return box;
    // Reads a big-endian unsigned 16-bit value, the form font tables store numbers in.
    const auto u16 = [](const QByteArray& table, int at) {
        return static_cast<int>((static_cast<unsigned char>(table[at]) << 8) |
                                static_cast<unsigned char>(table[at + 1]));
    };
    const int unitsPerEm = u16(head, 18);
    if (unitsPerEm == 0) return box;
    const double scale = static_cast<double>(font.pixelSize()) / unitsPerEm;
    const int ascent = static_cast<int>(std::lround(u16(os2, 74) * scale));
    const int descent = static_cast<int>(std::lround(u16(os2, 76) * scale));
    // Never less room than Qt itself needs for the text.
    box.ascent = std::max(ascent, metrics.ascent());
    box.height = std::max(ascent + descent, box.ascent + metrics.descent());
    return box;
}

}  // namespace

void loadFonts() {
    if (!gFamily.isEmpty()) return;
    const QString tahoma = QStringLiteral("Tahoma");
    if (!QFontDatabase::hasFamily(tahoma)) {
        // Only the first folder that holds tahoma.ttf is used; the bold file is added from the
        // same folder.
        for (const char* folder : kWineFontFolders) {
            const QString dir = QString::fromLatin1(folder);
            if (!QFile::exists(dir + QStringLiteral("tahoma.ttf"))) continue;
            QFontDatabase::addApplicationFont(dir + QStringLiteral("tahoma.ttf"));
            QFontDatabase::addApplicationFont(dir + QStringLiteral("tahomabd.ttf"));
            break;
        }
    }
    gFamily =
        QFontDatabase::hasFamily(tahoma) ? tahoma : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

LineBox lineBox(const QFont& font) {
    // A hundred labels share a handful of fonts: each font's tables are read once.
    static QHash<QString, LineBox> known;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    const LineBox box = measureLineBox(font);
    known.insert(key, box);
    return box;
}

QFont tahoma(int points, unsigned style) {
    loadFonts();
    QFont font(gFamily);
    font.setStyleHint(QFont::SansSerif);
    // Points to pixels at 96 dpi, rounded to the nearest pixel: 8 pt is 11 pixels.
    font.setPixelSize((points * 96 + 36) / 72);
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    return font;
}

}  // namespace fornaval::ui

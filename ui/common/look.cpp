#include "ui/common/look.hpp"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QStringList>

#include "ui/common/application_owned.hpp"

namespace fornaval::ui {

namespace {

// What the program has learnt of its fonts: the family the windows draw with, once the
// fonts are loaded, and each font's line box. A hundred labels share a handful of fonts,
// so each font's tables are read once.
struct FontsSeen final : QObject {
    QString family;
    QHash<QString, LineBox> boxes;
};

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
    if (head.size() < 20 || os2.size() < 78 || font.pixelSize() <= 0) return box;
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
    QString& family = applicationOwned<FontsSeen>().family;
    if (!family.isEmpty()) return;
    const QString tahoma = QStringLiteral("Tahoma");
    if (!QFontDatabase::hasFamily(tahoma)) {
        for (const char* folder : kWineFontFolders) {
            const QString dir = QString::fromLatin1(folder);
            if (!QFile::exists(dir + QStringLiteral("tahoma.ttf"))) continue;
            QFontDatabase::addApplicationFont(dir + QStringLiteral("tahoma.ttf"));
            QFontDatabase::addApplicationFont(dir + QStringLiteral("tahomabd.ttf"));
            break;
        }
    }
    family = QFontDatabase::hasFamily(tahoma) ? tahoma : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

LineBox lineBox(const QFont& font) {
    QHash<QString, LineBox>& known = applicationOwned<FontsSeen>().boxes;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    const LineBox box = measureLineBox(font);
    known.insert(key, box);
    return box;
}

QFont tahoma(int points, unsigned style) {
    loadFonts();
    QFont font(applicationOwned<FontsSeen>().family);
    font.setStyleHint(QFont::SansSerif);
    // Points to pixels at 96 dpi, rounded to the nearest pixel: 8 pt is 11 pixels.
    font.setPixelSize((points * 96 + 36) / 72);
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    return font;
}

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace fornaval::ui

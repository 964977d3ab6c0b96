#include "ui/common/finding_text.hpp"

#include "ui/common/figure_text.hpp"
#include "ui/common/look.hpp"

namespace fornaval::ui {

QString findingDays(const Finding& f) {
    if (f.lastDay <= f.day) return QStringLiteral("giorno %1").arg(f.day);
    return QStringLiteral("giorni %1\u2013%2").arg(f.day).arg(f.lastDay);
}

QString findingTitle(const Finding& f) {
    QString kind = qstr(info(f.kind).label);
    if (f.cause != LostSaleCause::none) kind += QStringLiteral(" (%1)").arg(qstr(info(f.cause).label));
    const QString dot = QStringLiteral(" \u00B7 ");
    return kind + dot + qstr(info(f.node).label) + dot + findingDays(f) + dot + euroText(f.euro) +
           QStringLiteral(" \u20AC");
}

}  // namespace fornaval::ui

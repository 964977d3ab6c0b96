/*
 * Turns counts, money and decimals into the Italian text the windows show: dots group the digits
 * and a comma marks the decimals. The minus sign is written apart from an unsigned magnitude, so
 * that even the smallest int64 prints.
 */
#include "ui/common/figure_text.hpp"

#include <cmath>

#include <QLocale>

namespace fornaval::ui {

namespace {

// The digits of a magnitude in groups of three, as unsigned so that INT64_MIN has one.
QString grouped(std::uint64_t magnitude) {
    QString digits = QString::number(magnitude);
    // Dots go in from the right: for "1234567" one goes in at 4, then one at 1, giving
    // "1.234.567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char('.'));
    return digits;
}

std::uint64_t magnitudeOf(std::int64_t v) {
    // Unsigned subtraction wraps, so INT64_MIN gives 9223372036854775808 without a signed
    // overflow.
    return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

}  // namespace

QString piecesText(std::int64_t pieces) {
    return (pieces < 0 ? QStringLiteral("-") : QString()) + grouped(magnitudeOf(pieces));
}

QString euroText(Money amount) {
    const Cents c = centsOf(amount);
    // The whole euro come from magnitude / 100 and the cents are padded to two digits: 1205 cents
    // gives "12,05".
    return (c.negative ? QStringLiteral("-") : QString()) + grouped(c.magnitude / 100) + QLatin1Char(',') +
           QStringLiteral("%1").arg(c.magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString euroText(double euro) {
    return euroText(Money::fromCount(static_cast<std::int64_t>(std::llround(euro * kMoneyOneAsNumber))));
}

QString decimalText(double x, int places) {
    // Infinity and NaN show as an em dash.
    if (!std::isfinite(x)) return QStringLiteral("\u2014");
    QLocale italian(QLocale::Italian, QLocale::Italy);
    italian.setNumberOptions(QLocale::OmitGroupSeparator);
    QString s = italian.toString(x, 'f', places);
    // "-0,0" says nothing a plain zero does not.
    if (s.startsWith(QLatin1Char('-')) && s.mid(1).count(QLatin1Char('0')) == s.size() - 1 - (places > 0 ? 1 : 0))
        s.remove(0, 1);
    return s;
}

}  // namespace fornaval::ui

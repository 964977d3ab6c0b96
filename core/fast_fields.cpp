#include "core/fast_fields.hpp"

#include <cstdint>
#include <cstdlib>

#include "core/value.hpp"

namespace fornaval {

namespace {

// A money text below 10^15 in magnitude reads back as its count, with either mark.
constexpr std::int64_t kExactMoney = 1000000000000000;

bool plainMark(char mark) { return mark == ',' || mark == '.'; }

}  // namespace

FastFields::FastFields() : FastFields(MemoryFields()) {}

FastFields::FastFields(const Fields& from) : StoredChain(from) {
    for (std::size_t i = 0; i < kBoardCount; ++i) board_[i].setText(from.text(static_cast<BoardField>(i)));
    for (std::size_t i = 0; i < kParamCount; ++i) params_[i].setText(from.text(static_cast<ParamField>(i)));
}

void FastFields::Slot::setText(std::string_view t) {
    text_.assign(t);
    textValid_ = true;
    source_ = Source::Text;
    knowsQuantity_ = false;
    knowsMoney_ = false;
}

void FastFields::Slot::setQuantity(Quantity v) {
    source_ = Source::Quantity;
    value_ = v;
    textValid_ = false;
    knowsQuantity_ = true;
    quantity_ = v;
    knowsMoney_ = false;
}

void FastFields::Slot::setMoney(Money v, char mark) {
    source_ = Source::Money;
    value_ = v.count();
    mark_ = mark;
    textValid_ = false;
    knowsQuantity_ = false;
    knowsMoney_ = plainMark(mark) && value_ < kExactMoney && value_ > -kExactMoney;
    moneyMark_ = mark;
    money_ = v;
}

void FastFields::Slot::setProfit(Money v, char mark) {
    source_ = Source::Profit;
    value_ = v.count();
    mark_ = mark;
    textValid_ = false;
    knowsQuantity_ = false;
    knowsMoney_ = false;
}

const std::string& FastFields::Slot::text() const {
    if (!textValid_) {
        switch (source_) {
            case Source::Text: break;
            case Source::Quantity: text_ = quantityText(static_cast<Quantity>(value_)); break;
            case Source::Money: text_ = moneyText(Money::fromCount(value_), mark_); break;
            case Source::Profit: text_ = profitText(Money::fromCount(value_), mark_); break;
        }
        textValid_ = true;
    }
    return text_;
}

bool FastFields::Slot::textIs(std::string_view t) const {
    // "0" is the one text the day step and the suggestion compare with.
    if (!textValid_ && t == "0" && (source_ == Source::Quantity || source_ == Source::Money)) return value_ == 0;
    return text() == t;
}

Quantity FastFields::Slot::learnQuantity() const {
    // A whole amount is written without a decimal mark: its text is the integer's.
    constexpr std::int64_t unit = Money::kCountsPerUnit;
    if (source_ == Source::Money && value_ % unit == 0 && value_ / unit >= INT32_MIN && value_ / unit <= INT32_MAX) {
        quantity_ = static_cast<Quantity>(value_ / unit);
    } else {
        quantity_ = toQuantity(text());
    }
    knowsQuantity_ = true;
    return quantity_;
}

Money FastFields::Slot::learnMoney(char mark) const {
    // An integer text reads as that many units exactly, with any ordinary mark.
    if (source_ == Source::Quantity && plainMark(mark)) {
        money_ = Money::fromCount(value_ * Money::kCountsPerUnit);  // a quantity: no overflow
    } else {
        money_ = toMoney(text(), mark);
    }
    knowsMoney_ = true;
    moneyMark_ = mark;
    return money_;
}

}  // namespace fornaval

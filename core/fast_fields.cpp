#include "core/fast_fields.hpp"

#include <cstdint>

#include "core/value.hpp"

namespace fornaval {

FastFields::FastFields() {
    for (std::size_t i = 0; i < kBoardCount; ++i) board_[i].setText(info(static_cast<BoardField>(i)).initial);
    for (std::size_t i = 0; i < kParamCount; ++i) params_[i].setText(info(static_cast<ParamField>(i)).initial);
}

FastFields::FastFields(const Fields& from) : StoredChain(from) {
    for (std::size_t i = 0; i < kBoardCount; ++i) board_[i].setText(from.text(static_cast<BoardField>(i)));
    for (std::size_t i = 0; i < kParamCount; ++i) params_[i].setText(from.text(static_cast<ParamField>(i)));
}

void FastFields::Slot::format() const {
    if (state_ & kFromQuantity) {
        text_ = quantityText(quantity_);
    } else if (state_ & kFromMoney) {
        text_ = moneyText(Money::fromCount(money_), markOf(mark_));
    } else if (state_ & kFromProfit) {
        text_ = profitText(Money::fromCount(money_), markOf(mark_));
    }
    state_ |= kTextValid;
}

Quantity FastFields::Slot::learnQuantity() const {
    // A whole amount is written without a decimal mark: its text is the integer's.
    constexpr std::int64_t unit = Money::kCountsPerUnit;
    if ((state_ & kFromMoney) && money_ % unit == 0 && money_ / unit >= INT32_MIN && money_ / unit <= INT32_MAX) {
        quantity_ = static_cast<Quantity>(money_ / unit);
    } else {
        quantity_ = toQuantity(text());
    }
    state_ |= kKnowsQuantity;
    return quantity_;
}

Money FastFields::Slot::learnMoney(char mark) const {
    // An amount or a profit keeps its own count for its text: a reading that count
    // cannot vouch for is not kept.
    const Money m = toMoney(text(), mark);
    if (!(state_ & (kFromMoney | kFromProfit))) {
        money_ = m.count();
        moneyMark_ = markCode(mark);
    }
    return m;
}

}  // namespace fornaval

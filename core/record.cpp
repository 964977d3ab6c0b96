#include "core/record.hpp"

namespace fornaval {

ParameterTexts ParameterTexts::of(const Fields& fields) {
    ParameterTexts p;
    for (std::size_t i = 0; i < kParamCount; ++i) p.text[i] = fields.text(static_cast<ParamField>(i));
    return p;
}

void GameLog::clear() {
    start_ = GameStart{};
    parameters_.clear();
    days_.clear();
}

std::uint32_t GameLog::beginDay(const Fields& fields, std::uint32_t seed) {
    // Until a day has been recorded, the start is the board as the next day finds it: a
    // day step that fails part-way leaves its writes, and the game goes on from there.
    if (days_.empty()) {
        for (std::size_t i = 0; i < kBoardCount; ++i) start_.board[i] = fields.text(static_cast<BoardField>(i));
        start_.seed = seed;
        parameters_.clear();
        days_.reserve(kLastDay);
    }
    if (!parameters_.empty()) {
        const ParameterTexts& last = parameters_.back();
        bool same = true;
        for (std::size_t i = 0; i < kParamCount && same; ++i)
            same = fields.textIs(static_cast<ParamField>(i), last.text[i]);
        if (same) return static_cast<std::uint32_t>(parameters_.size() - 1);
    }
    parameters_.push_back(ParameterTexts::of(fields));
    return static_cast<std::uint32_t>(parameters_.size() - 1);
}

}  // namespace fornaval

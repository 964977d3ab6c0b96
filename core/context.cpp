#include "core/context.hpp"

#include <algorithm>

namespace fornaval {

GameContext::GameContext(Fields& fields, Services& services, std::unique_ptr<Clock> clock)
    : fields_(fields), services_(services), clock_(clock ? std::move(clock) : std::make_unique<MonotonicClock>()) {}

void GameContext::setClock(std::unique_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_unique<MonotonicClock>();
}

void GameContext::reseedFromClock() {
    const std::uint32_t word = nextReseed_ ? *nextReseed_ : clock_->ticks();
    nextReseed_.reset();
    random_.setSeed(word);
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->reseeded(word);
}

void GameContext::addObserver(GameObserver& o) {
    if (std::find(observers_.begin(), observers_.end(), &o) == observers_.end()) observers_.push_back(&o);
}

void GameContext::removeObserver(GameObserver& o) { std::erase(observers_, &o); }

void GameContext::startNewGame() {
    log_.clear();
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->newGame(log_);
}

void GameContext::takeOver(const GameContext& other) {
    random_ = other.random_;
    nextReseed_ = other.nextReseed_;
    mark_ = other.mark_;
    log_ = other.log_;
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->newGame(log_);
}

std::uint32_t GameContext::beginDay() { return logging_ ? log_.beginDay(fields_, random_.seed()) : 0; }

void GameContext::recordDay(const DayRecord& day) {
    if (logging_) log_.add(day);
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->dayRecorded(day);
}

}  // namespace fornaval

/*
 * Seeds the game, starts or takes over a game, and begins and records logged days, announcing each
 * event after the state it reports has changed.
 */
#include "core/context.hpp"

#include <utility>

namespace fornaval {

GameContext::GameContext(Fields& fields, Services& services, std::unique_ptr<Clock> clock)
    : fields_(fields), services_(services), clock_(clock ? std::move(clock) : std::make_unique<MonotonicClock>()) {}

void GameContext::setSeed(std::uint32_t word) {
    random_.setSeed(word);
    seedSet_(word);
}

void GameContext::reseedFromClock() {
    // The exchange consumes the queued word, so only this reseed uses it.
    const std::optional<std::uint32_t> queued = std::exchange(queuedClockWord_, std::nullopt);
    const std::uint32_t word = queued ? *queued : clock_->ticks();
    random_.setSeed(word);
    reseeded_(word);
}

void GameContext::startNewGame() {
    log_.clear();
    play_.newGame();
    newGame_(log_);
}

void GameContext::takeOver(const GameContext& other) {
    random_ = other.random_;
    queuedClockWord_ = other.queuedClockWord_;
    mark_ = other.mark_;
    log_ = other.log_;
    play_ = other.play_;
    // A taken-over game is announced as a new game whose log already holds its days.
    newGame_(log_);
}

std::uint32_t GameContext::beginLoggedDay() {
    // The day's play is taken before the step writes anything, then attached to its record.
    dayPlay_ = play_.dayBegins(fields_);
    return log_.beginDay(fields_, random_.seed());
}

void GameContext::recordLoggedDay(const DayRecord& day) {
    DayRecord& kept = log_.add(day);
    kept.play = dayPlay_;
    // Listeners hear a copy: one of them may start a new game, which empties the log.
    const DayRecord heard = kept;
    dayRecorded_(heard);
}

}  // namespace fornaval

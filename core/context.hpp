#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/events.hpp"
#include "core/fields.hpp"
#include "core/play.hpp"
#include "core/random.hpp"
#include "core/record.hpp"
#include "core/services.hpp"

namespace fornaval {

// Everything one game changes, besides its fields: the seed word, the decimal mark, the
// clock behind the reseeds and the log of the current simulation. Two contexts share
// nothing, so games can run side by side on different threads.
//
// It is also the one channel of the game's events: whoever wants to hear of them (the
// windows, the recorder of saved games, the lab's tallies) subscribes here and keeps the
// handle; nobody forwards an event by hand.
class GameContext {
public:
    // The clock behind the reseeds defaults to the monotonic one.
    GameContext(Fields& fields, Services& services, std::unique_ptr<Clock> clock = nullptr);
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    Fields& fields() const { return fields_; }
    Services& services() const { return services_; }

    // The seed word of the demand generator. It changes only here, and every change
    // but a draw is announced: setSeed as seedSet, a reseed from the clock as reseeded.
    std::uint32_t seed() const { return random_.seed(); }
    void setSeed(std::uint32_t word);
    std::uint32_t draw(std::uint32_t range) { return random_.draw(range); }
    // The seed word becomes the clock's count, or the word queued by queueClockWord,
    // which this one reseed consumes.
    void reseedFromClock();
    // The next reseed from the clock yields this word instead of the clock's count
    // (replaying a game that was reseeded). Only the next one.
    void queueClockWord(std::uint32_t word) { queuedClockWord_ = word; }

    // The decimal mark of every money text the game reads and writes. It starts as the
    // full stop; the program sets the locale's and then, at the board's first activation,
    // the comma.
    char decimalMark() const { return mark_; }
    void setDecimalMark(char mark) { mark_ = mark; }

    // Fields read and written with the game's decimal mark.
    Quantity quantity(BoardField f) const { return fields_.quantity(f); }
    Quantity quantity(ParamField f) const { return fields_.quantity(f); }
    Money money(BoardField f) const { return fields_.money(f, mark_); }
    Money money(ParamField f) const { return fields_.money(f, mark_); }
    void setQuantity(BoardField f, Quantity v) { fields_.setQuantity(f, v); }
    void setMoney(BoardField f, Money v) { fields_.setMoney(f, v, mark_); }

    const GameLog& log() const { return log_; }
    // Whether day steps keep their records in the log; listeners hear of them either way.
    void setLogging(bool on) { logging_ = on; }

    // The game's events. Each subscription lasts as long as its handle.
    // A new simulation: the board has been reset and the log is empty again, or a game
    // has been taken over whole, and the log holds its days so far.
    [[nodiscard]] Subscription onNewGame(std::function<void(const GameLog&)> f) {
        return newGame_.subscribe(std::move(f));
    }
    // A seed word set from outside the game: a script's seed line, a scenario's seed.
    [[nodiscard]] Subscription onSeedSet(std::function<void(std::uint32_t)> f) {
        return seedSet_.subscribe(std::move(f));
    }
    // A reseed from the clock, with the seed word it gave.
    [[nodiscard]] Subscription onReseeded(std::function<void(std::uint32_t)> f) {
        return reseeded_.subscribe(std::move(f));
    }
    // A day step has run to its end; the record is already in the log.
    [[nodiscard]] Subscription onDayRecorded(std::function<void(const DayRecord&)> f) {
        return dayRecorded_.subscribe(std::move(f));
    }
    // A user action starts, and ends. They nest: a modal showing and the automatic run
    // let further actions through.
    [[nodiscard]] Subscription onActionStarted(std::function<void(UserAction, char32_t key)> f) {
        return actionStarted_.subscribe(std::move(f));
    }
    [[nodiscard]] Subscription onActionEnded(std::function<void()> f) { return actionEnded_.subscribe(std::move(f)); }
    // The steps of each turn of an automatic run.
    [[nodiscard]] Subscription onTurn(std::function<void(TurnStep)> f) { return turn_.subscribe(std::move(f)); }
    // Turns of an automatic run past the last day counted rather than played: each would
    // have been announced as its three steps and changed nothing. Whoever follows the
    // turns hears how many.
    [[nodiscard]] Subscription onTurnsRepeated(std::function<void(std::uint64_t)> f) {
        return turnsRepeated_.subscribe(std::move(f));
    }

    // The board has been reset for a new simulation.
    void startNewGame();
    // Takes over the state of a game played elsewhere (a saved game replayed in memory):
    // its seed word, decimal mark and log. Its fields are copied with copyFields.
    void takeOver(const GameContext& other);
    // Called by the day step: before its first write, then with its record at its end.
    // Inline for the games nobody logs, which the lab plays by the thousand.
    std::uint32_t beginDay() { return logging_ ? beginLoggedDay() : 0; }
    void recordDay(const DayRecord& day) {
        if (logging_) {
            recordLoggedDay(day);
        } else {
            dayRecorded_(day);
        }
    }
    // Called by the handlers and the automatic run.
    void actionStarted(UserAction action, char32_t key) {
        if (logging_) play_.actionStarted(action, key, fields_);
        actionStarted_(action, key);
    }
    void actionEnded() {
        if (logging_) play_.actionEnded(fields_);
        actionEnded_();
    }
    void turn(TurnStep step) {
        if (logging_) play_.turn(step);
        turn_(step);
    }
    void turnsRepeated(std::uint64_t turns) { turnsRepeated_(turns); }

private:
    std::uint32_t beginLoggedDay();
    void recordLoggedDay(const DayRecord& day);

    Fields& fields_;
    Services& services_;
    std::unique_ptr<Clock> clock_;
    Random random_;
    std::optional<std::uint32_t> queuedClockWord_;
    char mark_ = '.';
    bool logging_ = true;
    GameLog log_;
    PlayWatch play_;                   // how the days were played, for the log
    DayPlay dayPlay_ = DayPlay::hand;  // of the day under way

    Announcer<const GameLog&> newGame_;
    Announcer<std::uint32_t> seedSet_;
    Announcer<std::uint32_t> reseeded_;
    Announcer<const DayRecord&> dayRecorded_;
    Announcer<UserAction, char32_t> actionStarted_;
    Announcer<> actionEnded_;
    Announcer<TurnStep> turn_;
    Announcer<std::uint64_t> turnsRepeated_;
};

}  // namespace fornaval

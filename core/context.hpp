#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/fields.hpp"
#include "core/random.hpp"
#include "core/record.hpp"
#include "core/services.hpp"

namespace fornaval {

// Hears what happens in a game. The history window and the recorder of saved games are
// observers; none of them reads field texts back to learn what happened.
class GameObserver {
public:
    virtual ~GameObserver() = default;
    // A new simulation: the board has been reset and the log is empty again, or a game
    // has been taken over whole, and the log holds its days so far.
    virtual void newGame(const GameLog&) {}
    // A day step has run to its end; the record is already in the log.
    virtual void dayRecorded(const DayRecord&) {}
    // The generator has been reseeded from the clock with this seed word.
    virtual void reseeded(std::uint32_t) {}
};

// Everything one game changes, besides its fields: the seed word, the decimal mark, the
// clock behind the reseeds and the log of the current simulation. Two contexts share
// nothing, so games can run side by side on different threads.
class GameContext {
public:
    // The clock defaults to the monotonic one.
    GameContext(Fields& fields, Services& services, std::unique_ptr<Clock> clock = nullptr);
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    Fields& fields() const { return fields_; }
    Services& services() const { return services_; }

    // The demand generator.
    std::uint32_t seed() const { return random_.seed(); }
    void setSeed(std::uint32_t word) { random_.setSeed(word); }
    std::uint32_t draw(std::uint32_t range) { return random_.draw(range); }
    // Replaces the seed word with the clock's count, or with the word set by
    // setNextReseed if one is pending (only for this one reseed).
    void reseedFromClock();
    void setNextReseed(std::uint32_t word) { nextReseed_ = word; }
    void setClock(std::unique_ptr<Clock> clock);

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
    // Whether day steps keep their records in the log; observers hear of them either way.
    void setLogging(bool on) { logging_ = on; }
    bool logging() const { return logging_; }

    void addObserver(GameObserver& o);
    void removeObserver(GameObserver& o);

    // The board has been reset for a new simulation.
    void startNewGame();
    // Takes over the state of a game played elsewhere (a saved game replayed in memory):
    // its seed word, decimal mark and log. Its fields are copied with copyFields.
    void takeOver(const GameContext& other);
    // Called by the day step: before its first write, then with its record at its end.
    std::uint32_t beginDay();
    void recordDay(const DayRecord& day);

private:
    Fields& fields_;
    Services& services_;
    std::unique_ptr<Clock> clock_;
    Random random_;
    std::optional<std::uint32_t> nextReseed_;
    char mark_ = '.';
    bool logging_ = true;
    GameLog log_;
    std::vector<GameObserver*> observers_;
};

}  // namespace fornaval

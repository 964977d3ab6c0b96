#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/context.hpp"
#include "core/error.hpp"
#include "core/fields.hpp"
#include "core/value.hpp"

namespace fornaval {
// Failed checks show an amount as its text.
inline void PrintTo(Money m, std::ostream* os) { *os << moneyText(m, ',') << " (count " << m.count() << ")"; }
}  // namespace fornaval

namespace fornaval::test {

// Money texts with the comma, as every game reads and writes them once its board is up.
inline Money toMoney(std::string_view text) { return fornaval::toMoney(text, ','); }
inline std::string moneyText(Money m) { return fornaval::moneyText(m, ','); }
inline std::string profitText(Money m) { return fornaval::profitText(m, ','); }

// Services that record what the user would have seen.
class RecordingServices final : public Services {
public:
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void showError(std::string_view text) override { errors.emplace_back(text); }
    void showParameters() override { shown = true; }
    void closeParameters() override { shown = false; }
    bool parametersShown() const override { return shown; }
    bool processEvents() override {
        ++eventRounds;
        if (onEvents) onEvents();
        return !ending;
    }

    std::vector<std::string> messages;
    std::vector<std::string> errors;
    bool shown = false;
    bool ending = false;  // the main window has closed
    int eventRounds = 0;
    std::function<void()> onEvents;  // what the user does between two turns of a run
};

// A clock that gives the words it was handed, one per reseed, then repeats the last.
class ListClock final : public Clock {
public:
    explicit ListClock(std::vector<std::uint32_t> words) : words_(std::move(words)) {}
    std::uint32_t ticks() override {
        const std::uint32_t w = words_.empty() ? 0 : words_[next_ < words_.size() ? next_ : words_.size() - 1];
        ++next_;
        return w;
    }

private:
    std::vector<std::uint32_t> words_;
    std::size_t next_ = 0;
};

// Numbers below a bound from a seed, the same on every machine: a linear congruential
// sequence, its low bits dropped.
struct Rng {
    std::uint32_t state;
    std::uint32_t operator()(std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }
};

// A clock whose words no replay could guess: a saved game must carry them.
class CountingClock final : public Clock {
public:
    explicit CountingClock(std::uint32_t start) : next_(start) {}
    std::uint32_t ticks() override { return next_ = next_ * 2654435761u + 12345u; }

private:
    std::uint32_t next_;
};

// A board in memory with the parameter defaults confirmed by hand: the state right
// after "conferma dati" with the defaults. Its game starts from the seed word 0.
struct Board {
    // The reseeds from the clock take the clock's words, if it is given.
    explicit Board(std::unique_ptr<Clock> clock = nullptr) : game(fields, services, std::move(clock)) {
        game.setDecimalMark(',');
        set({{BoardField::Pos_M, "120"},
             {BoardField::Ven_F, "180"},
             {BoardField::Qm_M, "218"},
             {BoardField::Qm_N, "14"}});
    }
    Board(const Board&) = delete;

    void set(std::initializer_list<std::pair<BoardField, const char*>> texts) {
        for (const auto& [field, text] : texts) fields.setText(field, text);
    }
    void set(std::initializer_list<std::pair<ParamField, const char*>> texts) {
        for (const auto& [field, text] : texts) fields.setText(field, text);
    }
    std::string operator[](BoardField b) const { return fields.text(b); }
    std::string operator[](ParamField d) const { return fields.text(d); }

    // Every text, bar and truck, to compare whole states.
    std::vector<std::string> snapshot() const {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < kBoardCount; ++i) all.push_back(fields.text(static_cast<BoardField>(i)));
        for (std::size_t i = 0; i < kParamCount; ++i) all.push_back(fields.text(static_cast<ParamField>(i)));
        for (Node r : kNodes) {
            all.push_back(std::to_string(fields.barPosition(r)));
            all.push_back(std::to_string(fields.truckLeft(r)));
        }
        return all;
    }

    // Sets the first seed word from which the next draws with this range give these demands.
    std::uint32_t seedGiving(std::initializer_list<std::uint32_t> demands, std::uint32_t range) {
        for (std::uint32_t s = 0;; ++s) {
            Random r;
            r.setSeed(s);
            bool all = true;
            for (std::uint32_t d : demands) all = all && r.draw(range) == d;
            if (all) {
                game.setSeed(s);
                return s;
            }
        }
    }

    MemoryFields fields;
    RecordingServices services;
    GameContext game;
};

// Every node starts differently and the warehouse's pieces are worth less than the
// shops', so a figure taken from the wrong node shows. Shop 2's shipment arrives on the
// first day, shop 3 is nearly empty, and orders wait for every node but shop 2.
struct DistinctBoard : Board {
    explicit DistinctBoard(std::unique_ptr<Clock> clock = nullptr) : Board(std::move(clock)) {
        set({{BoardField::Pos_M, "124"},
             {BoardField::Pos_N1, "21"},
             {BoardField::Pos_N2, "22"},
             {BoardField::Pos_N3, "3"},
             {BoardField::inv_N2, "5"},
             {BoardField::gg_N2, "1"},
             {BoardField::inv_M, "30"},
             {BoardField::gg_M, "3"},
             {BoardField::ordine_N1, "6"},
             {BoardField::ordine_N3, "8"},
             {BoardField::ordine_M, "50"}});
        set({{ParamField::C_pezzo_M, "60"}});
    }
};

// The message of the Error that the action raises, or "(no error)".
template <class Action>
std::string errorOf(Action&& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return "(no error)";
}

}  // namespace fornaval::test

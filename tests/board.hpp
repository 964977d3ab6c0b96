#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "core/fields.hpp"
#include "core/random.hpp"
#include "core/services.hpp"
#include "core/value.hpp"

namespace fornaval::test {

// Services that record what the user would have seen.
class RecordingServices final : public Services {
public:
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void showError(std::string_view text) override { errors.emplace_back(text); }
    void showParameters() override { shown = true; }
    void closeParameters() override { shown = false; }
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

// A board in memory with the parameter defaults confirmed by hand: the state right
// after "conferma dati" with the defaults.
struct Board {
    Board() {
        setDecimalMark(',');
        set({{BoardField::Pos_M, "120"}, {BoardField::Ven_F, "180"}, {BoardField::Qm_M, "218"}, {BoardField::Qm_N, "14"}});
    }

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
        for (Route r : {Route::M, Route::N1, Route::N2, Route::N3}) {
            all.push_back(std::to_string(fields.barPosition(r)));
            all.push_back(std::to_string(fields.truckLeft(r)));
        }
        return all;
    }

    MemoryFields fields;
    RecordingServices services;
};

// Sets the first seed word from which the next draws with this range give these demands.
inline std::uint32_t seedGiving(std::initializer_list<std::uint32_t> demands, std::uint32_t range) {
    for (std::uint32_t s = 0;; ++s) {
        random::setSeed(s);
        bool all = true;
        for (std::uint32_t d : demands) all = all && random::draw(range) == d;
        if (all) {
            random::setSeed(s);
            return s;
        }
    }
}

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

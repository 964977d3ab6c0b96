#pragma once

#include <array>
#include <string>

#include "core/fields.hpp"

namespace fornaval {

// The fields in memory, for games played by the thousand. Each field keeps the typed
// value it was last written with beside its text, and formats the text only when
// someone reads it as text; a reading of a value it already knows converts nothing.
// Every answer, a failure's message included, is the one its text would give: where the
// value cannot vouch for that, the text is formatted and converted as usual.
class FastFields final : public StoredChain {
public:
    FastFields();
    // Takes over the texts, bars, trucks and flags of any store.
    explicit FastFields(const Fields& from);

    std::string text(BoardField f) const override { return textOf(board_[idx(f)]); }
    void setText(BoardField f, std::string_view t) override { board_[idx(f)].setText(t); }
    std::string text(ParamField f) const override { return textOf(params_[idx(f)]); }
    void setText(ParamField f, std::string_view t) override { params_[idx(f)].setText(t); }

    Quantity quantity(BoardField f) const override { return board_[idx(f)].quantity(); }
    Quantity quantity(ParamField f) const override { return params_[idx(f)].quantity(); }
    Money money(BoardField f, char mark) const override { return board_[idx(f)].money(mark); }
    Money money(ParamField f, char mark) const override { return params_[idx(f)].money(mark); }
    void setQuantity(BoardField f, Quantity v) override { board_[idx(f)].setQuantity(v); }
    void setMoney(BoardField f, Money v, char mark) override { board_[idx(f)].setMoney(v, mark); }
    void setProfit(BoardField f, Money v, char mark) override { board_[idx(f)].setProfit(v, mark); }
    bool textIs(BoardField f, std::string_view t) const override { return board_[idx(f)].textIs(t); }
    bool textIs(ParamField f, std::string_view t) const override { return params_[idx(f)].textIs(t); }
    void copyText(BoardField from, BoardField to) override { board_[idx(to)] = board_[idx(from)]; }
    void copyText(ParamField from, BoardField to) override { board_[idx(to)] = params_[idx(from)]; }

private:
    // One field: its text, or the value it will be formatted from, and what its text has
    // been read as so far.
    class Slot {
    public:
        void setText(std::string_view t);
        void setQuantity(Quantity v);
        void setMoney(Money v, char mark);
        void setProfit(Money v, char mark);

        const std::string& text() const;
        bool textIs(std::string_view t) const;
        // The readings a day step makes again and again answer from what is known.
        Quantity quantity() const { return knowsQuantity_ ? quantity_ : learnQuantity(); }
        Money money(char mark) const { return knowsMoney_ && moneyMark_ == mark ? money_ : learnMoney(mark); }

    private:
        enum class Source : std::uint8_t { Text, Quantity, Money, Profit };

        Quantity learnQuantity() const;
        Money learnMoney(char mark) const;

        mutable std::string text_;
        mutable bool textValid_ = true;
        Source source_ = Source::Text;
        char mark_ = ',';         // of the money or profit written
        std::int64_t value_ = 0;  // the quantity, or the money's count, written
        mutable bool knowsQuantity_ = false;
        mutable Quantity quantity_ = 0;
        mutable bool knowsMoney_ = false;
        mutable char moneyMark_ = ',';
        mutable Money money_;
    };

    static std::string textOf(const Slot& s) { return s.text(); }

    std::array<Slot, kBoardCount> board_;
    std::array<Slot, kParamCount> params_;
};

}  // namespace fornaval

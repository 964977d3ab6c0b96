#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fields.hpp"

namespace fornaval {

// The fields in memory, for games played by the thousand. Each field keeps the typed
// value it was last written with beside its text, and formats the text only when
// someone reads it as text; a reading of a value it already knows converts nothing.
// Every answer, a failure's message included, is the one its text would give: where the
// value cannot vouch for that, the text is formatted and converted as usual.
//
// The class is final and its typed paths are inline, so that the rules compiled for it
// (dayStep<FastFields> and the planning aids) call them directly.
class FastFields final : public StoredChain {
public:
    FastFields();
    // Takes over the texts, bars, trucks and flags of any store.
    explicit FastFields(const Fields& from);

    std::string text(BoardField f) const override { return board_[idx(f)].text(); }
    void setText(BoardField f, std::string_view t) override { board_[idx(f)].setText(t); }
    std::string text(ParamField f) const override { return params_[idx(f)].text(); }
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
    void copyText(BoardField from, BoardField to) override { board_[idx(to)].copy(board_[idx(from)]); }
    void copyText(ParamField from, BoardField to) override { board_[idx(to)].copy(params_[idx(from)]); }

private:
    // One field: its text, or the value it will be formatted from, and what its text has
    // been read as so far. Flags and marks are kept wider than a char: a store to a char
    // may alias any object, and the compiler would reload everything around each write.
    class Slot {
    public:
        void setText(std::string_view t) {
            text_.assign(t);
            state_ = kTextValid;
            moneyMark_ = kNoMark;
        }
        void setQuantity(Quantity v) {
            quantity_ = v;
            state_ = kFromQuantity | kKnowsQuantity;
            moneyMark_ = kNoMark;
        }
        void setMoney(Money v, char mark) {
            money_ = v.count();
            mark_ = markCode(mark);
            state_ = kFromMoney;
            moneyMark_ = readsBackExactly(v, mark) ? markCode(mark) : kNoMark;
        }
        void setProfit(Money v, char mark) {
            money_ = v.count();
            mark_ = markCode(mark);
            state_ = kFromProfit;
            moneyMark_ = kNoMark;
        }
        // The value, its text and all it is known to read as, without the text when the
        // text is not yet formatted.
        void copy(const Slot& from) {
            money_ = from.money_;
            quantity_ = from.quantity_;
            mark_ = from.mark_;
            moneyMark_ = from.moneyMark_;
            state_ = from.state_;
            if (state_ & kTextValid) text_ = from.text_;
        }

        const std::string& text() const {
            if (!(state_ & kTextValid)) [[unlikely]]
                format();
            return text_;
        }
        bool textIs(std::string_view t) const {
            // "0" is the one text the day step and the suggestion compare with; it is the
            // text of the quantity 0 and of the amount 0, and of no other value.
            if (!(state_ & kTextValid) && t == "0") {
                if (state_ & kFromQuantity) return quantity_ == 0;
                if (state_ & kFromMoney) return money_ == 0;
            }
            return text() == t;
        }
        Quantity quantity() const {
            if (state_ & kKnowsQuantity) [[likely]]
                return quantity_;
            return learnQuantity();
        }
        Money money(char mark) const {
            if (moneyMark_ == markCode(mark)) [[likely]]
                return Money::fromCount(money_);
            // An integer text reads as that many units with any decimal mark: the digits
            // take it all before a mark could count.
            if (state_ & kFromQuantity) return Money::fromCount(std::int64_t{quantity_} * Money::kCountsPerUnit);
            return learnMoney(mark);
        }

    private:
        // Where the text comes from, and what is known.
        enum : std::uint16_t {
            kTextValid = 1,
            kFromQuantity = 2,  // quantity_
            kFromMoney = 4,     // money_ with mark_
            kFromProfit = 8,    // money_ with mark_
            kKnowsQuantity = 16,
        };
        // The mark of no reading: money_ is not known as read with any mark.
        static constexpr std::uint16_t kNoMark = 0x100;

        // A money text below 10^15 in magnitude reads back as its count: its fifteen
        // digits and the scaling stay exact in a double (below 2^49 is tested, which is
        // less). Any mark but a digit, which the digits before it would take for one of
        // theirs, reads back as the mark.
        static bool readsBackExactly(Money v, char mark) {
            const bool digit = static_cast<unsigned char>(mark - '0') <= 9;
            return !digit && static_cast<std::uint64_t>((v.count() >> 49) + 1) <= 1;
        }
        static std::uint16_t markCode(char mark) { return static_cast<unsigned char>(mark); }
        static char markOf(std::uint16_t code) { return static_cast<char>(static_cast<unsigned char>(code)); }

        void format() const;
        Quantity learnQuantity() const;
        Money learnMoney(char mark) const;

        mutable std::int64_t money_ = 0;  // the amount written, or what the text reads as
        mutable Quantity quantity_ = 0;   // the quantity written, or what the text reads as
        mutable std::uint16_t state_ = kTextValid;
        mutable std::uint16_t moneyMark_ = kNoMark;  // money_ is the text read with this mark
        std::uint16_t mark_ = ',';                   // of the amount written
        mutable std::string text_;
    };

    std::array<Slot, kBoardCount> board_;
    std::array<Slot, kParamCount> params_;
};

}  // namespace fornaval

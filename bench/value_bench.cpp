/*
 * Times the value layer's frequent steps: parsing quantity and money texts, formatting amounts as
 * money and profit texts, and drawing random numbers.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "core/random.hpp"
#include "core/value.hpp"

using namespace fornaval;

namespace {

void BM_IntegerConversion(benchmark::State& state) {
    const std::string text = "120";
    for (auto _ : state) benchmark::DoNotOptimize(toQuantity(text));
}
BENCHMARK(BM_IntegerConversion);

void BM_MoneyConversion(benchmark::State& state, const char* input) {
    const std::string text = input;
    for (auto _ : state) benchmark::DoNotOptimize(toMoney(text, ','));
}
BENCHMARK_CAPTURE(BM_MoneyConversion, small, "0,21");
BENCHMARK_CAPTURE(BM_MoneyConversion, tenths, "14,7");

// Texts of amounts that change every iteration, as a day's accounts do.
void BM_AmountText(benchmark::State& state, std::string (*format)(Money, char)) {
    // The count rises by 7 on each pass, so no amount is formatted twice in a row.
    std::int64_t count = 325930249;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(Money::fromCount(count), ','));
        count += 7;
    }
}
BENCHMARK_CAPTURE(BM_AmountText, money, moneyText);
BENCHMARK_CAPTURE(BM_AmountText, profit, profitText);

void BM_Draw(benchmark::State& state) {
    Random r;
    // One generator drawn repeatedly, so each call advances its state.
    for (auto _ : state) benchmark::DoNotOptimize(r.draw(5));
}
BENCHMARK(BM_Draw);

}  // namespace

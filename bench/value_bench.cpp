#include <benchmark/benchmark.h>

#include <string>

#include "random.hpp"
#include "value.hpp"

using namespace fornaval;

namespace {

void BM_IntegerConversion(benchmark::State& state) {
    const std::string text = "120";
    for (auto _ : state) benchmark::DoNotOptimize(toQuantity(text));
}
BENCHMARK(BM_IntegerConversion);

void BM_MoneyConversion(benchmark::State& state, const char* input) {
    setDecimalMark(',');
    const std::string text = input;
    for (auto _ : state) benchmark::DoNotOptimize(toMoney(text));
}
BENCHMARK_CAPTURE(BM_MoneyConversion, small, "0,21");
BENCHMARK_CAPTURE(BM_MoneyConversion, tenths, "14,7");

void BM_MoneyText(benchmark::State& state) {
    setDecimalMark(',');
    Money m = 1234567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(moneyText(m));
        m += 7;
    }
}
BENCHMARK(BM_MoneyText);

void BM_ProfitText(benchmark::State& state) {
    setDecimalMark(',');
    Money m = 325930249;
    for (auto _ : state) {
        benchmark::DoNotOptimize(profitText(m));
        m += 7;
    }
}
BENCHMARK(BM_ProfitText);

void BM_Draw(benchmark::State& state) {
    random::setSeed(0);
    for (auto _ : state) benchmark::DoNotOptimize(random::draw(5));
}
BENCHMARK(BM_Draw);

}  // namespace

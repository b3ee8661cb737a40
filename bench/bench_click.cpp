// The work behind one click, beside the same work done by the standard
// library alone: text to float, the formula, float to text, and the whole
// calculate command on an offscreen window. The locale is Italian as a user in
// Italy has it: the system locale, which Qt reads through QSystemLocale.
#include "Form1Widget.h"
#include "kgm.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

void parseNumber(benchmark::State &state, const char *text)
{
    const std::u16string input = QString::fromUtf8(text).toStdU16String();
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::parseNumber(input));
}

void fromCharsFloor(benchmark::State &state, const char *text)
{
    const size_t length = std::strlen(text);
    for (auto _ : state) {
        float value;
        benchmark::DoNotOptimize(text);
        std::from_chars(text, text + length, value);
        benchmark::DoNotOptimize(value);
    }
}

// What a conversion pays before any work of its own: reading the default
// locale and one of its symbols.
void localeRead(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QLocale().decimalPoint());
}

void computeKgm(benchmark::State &state)
{
    float velocity = 200.0f, weight = 0.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velocity);
        benchmark::DoNotOptimize(weight);
        benchmark::DoNotOptimize(calc::computeKgm(velocity, weight));
    }
}

void formulaFloor(benchmark::State &state)
{
    float velocity = 200.0f, weight = 0.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velocity);
        benchmark::DoNotOptimize(weight);
        benchmark::DoNotOptimize(float(double(velocity) * velocity * weight / 19620.0));
    }
}

void formatNumber(benchmark::State &state, float value)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::formatNumber(value));
}

void toCharsFloor(benchmark::State &state, float value)
{
    char buffer[32];
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, value));
    }
}

void calculateCommand(benchmark::State &state)
{
    ui::qt::Form1Widget form;
    form.control<QLineEdit>(ui::ControlId::Velocity)->setText(QStringLiteral("200"));
    form.control<QLineEdit>(ui::ControlId::Weight)->setText(QStringLiteral("0,5"));
    for (auto _ : state)
        ui::calculate(form);
}

} // namespace

BENCHMARK_CAPTURE(parseNumber, 200, "200");
BENCHMARK_CAPTURE(fromCharsFloor, 200, "200");
BENCHMARK_CAPTURE(parseNumber, 0_5, "0,5");
BENCHMARK_CAPTURE(fromCharsFloor, 0_5, "0.5");
BENCHMARK_CAPTURE(parseNumber, 1000_5_grouped, "1.000,5");
BENCHMARK_CAPTURE(fromCharsFloor, 1000_5_grouped, "1000.5");
BENCHMARK(localeRead);
BENCHMARK(computeKgm);
BENCHMARK(formulaFloor);
BENCHMARK_CAPTURE(formatNumber, energy, 1.0193679f);
BENCHMARK_CAPTURE(toCharsFloor, energy, 1.0193679f);
BENCHMARK(calculateCommand);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "it_IT.UTF-8");
    QApplication app(argc, argv);
    if (QLocale().name() != QLatin1String("it_IT")
        || QLocale().decimalPoint() != QLatin1String(",")) {
        std::fprintf(stderr, "bench_click: the locale is %s, not it_IT\n",
                     qPrintable(QLocale().name()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "core/perception/Vision.h"
#include "lib/sexp/SexpReader.h"

namespace {

/** The "See" list of the first recorded message, as its own text; empty when the file is absent. */
std::string firstSeeList() {
    const std::string line = bench::sampleLine("left-beam.txt");
    const std::size_t start = line.find("(See ");
    if (start == std::string::npos)
        return {};
    int depth = 0;
    for (std::size_t i = start; i < line.size(); ++i) {
        depth += line[i] == '(' ? 1 : line[i] == ')' ? -1 : 0;
        if (depth == 0)
            return line.substr(start, i - start + 1);
    }
    return {};
}

/** Parsing the list with sfsexp and reading it into a vision, as the sense thread does once a cycle. */
void BM_VisionFromFirstSampleSeeList(benchmark::State& state) {
    const std::string text = firstSeeList();
    if (text.empty()) {
        state.SkipWithError("no recorded server messages");
        return;
    }
    for (auto _ : state) {
        parser::SexpReader reader(text);
        const parser::SexpPtr list = reader.next();
        perception::Vision vision;
        vision.update(parser::nextOf(parser::firstOf(list.get())));
        benchmark::DoNotOptimize(vision.mObjectPol.size());
    }
}
BENCHMARK(BM_VisionFromFirstSampleSeeList);

/** Reading an already parsed list into a vision: the perceptor's own share. */
void BM_VisionUpdateOnly(benchmark::State& state) {
    const std::string text = firstSeeList();
    if (text.empty()) {
        state.SkipWithError("no recorded server messages");
        return;
    }
    parser::SexpReader reader(text);
    const parser::SexpPtr list = reader.next();
    const sexp_t* first = parser::nextOf(parser::firstOf(list.get()));
    for (auto _ : state) {
        perception::Vision vision;
        vision.update(first);
        benchmark::DoNotOptimize(vision.mObjectPol.size());
    }
}
BENCHMARK(BM_VisionUpdateOnly);

}  // namespace

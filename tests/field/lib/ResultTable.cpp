/*
 * Judges trials over all their runs and prints the verdicts as one aligned text table. A trial has
 * to pass twice: enough runs must pass on their own samples, and the samples of all runs pooled
 * together must meet the enforced bars. Printing first turns the outcomes into rows of finished
 * text, then measures the columns, then writes, because a width is known only once the last row
 * exists. The closing count asks for each verdict afresh instead of reading it from the rows.
 */
#include "field/lib/ResultTable.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace field {

int TrialOutcome::passes() const {
    return static_cast<int>(
        std::count_if(runs.begin(), runs.end(), [](const RunResult& r) { return r.passed(); }));
}

std::vector<RunResult::Series> TrialOutcome::pooled() const {
    std::vector<RunResult::Series> all;
    for (const RunResult& run : runs) {
        for (const RunResult::Series& series : run.series()) {
            // Figures match by name, not by pointer, so runs that hold separate copies of the
            // definitions still pool together.
            auto same = std::find_if(all.begin(), all.end(), [&series](const RunResult::Series& s) {
                return s.figure->name == series.figure->name && s.qualifier == series.qualifier;
            });
            if (same == all.end())
                all.push_back(series);
            else
                same->samples.insert(same->samples.end(), series.samples.begin(), series.samples.end());
        }
    }
    return all;
}

bool TrialOutcome::passed() const {
    // Without the check for no runs, needed would come out as 0 and a trial that measured nothing
    // would pass.
    if (!skipped.empty() || runs.empty() || !spec)
        return false;
    // The small subtraction keeps rounding noise from demanding one run more: 0.55 * 100 comes out
    // just above 55 in floating point, and ceil alone would ask for 56. A real fraction still
    // rounds up, so 0.75 of 10 runs needs 8.
    const int needed =
        static_cast<int>(std::ceil(spec->requiredPassRatio * static_cast<double>(runs.size()) - 1e-9));
    if (passes() < needed)
        return false;
    for (const RunResult::Series& series : pooled()) {
        const Summary summary = summarize(series.samples, series.figure->better);
        for (const Bar& bar : series.figure->bars)
            if (bar.enforced && !bar.holds(summary, series.figure->better))
                return false;
    }
    return true;
}

namespace {

std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

struct Row {
    std::string trial, runs, passes, figure, median, worst, bars;
};

}  // namespace

void printResultTable(std::ostream& out, const std::vector<TrialOutcome>& outcomes) {
    std::vector<Row> rows;
    rows.push_back(Row{"trial", "runs", "passes", "figure", "median", "worst", "bar"});
    for (const TrialOutcome& outcome : outcomes) {
        // The spec must be set even for a skipped trial, since its name is read before the skip is
        // looked at.
        Row first{outcome.spec->name,
                  std::to_string(outcome.runs.size()),
                  std::to_string(outcome.passes()),
                  "",
                  "",
                  "",
                  ""};
        if (!outcome.skipped.empty()) {
            first.runs = "-";
            first.passes = "-";
            first.figure = "skipped: " + outcome.skipped;
            rows.push_back(first);
            continue;
        }
        const std::vector<RunResult::Series> series = outcome.pooled();
        // No run recorded a sample, so no bar can be missed and the share of runs without a failed
        // check decides alone.
        if (series.empty()) {
            first.figure = outcome.passed() ? "(no figures)" : "no figures: see the failures above";
            rows.push_back(first);
            continue;
        }
        bool firstRow = true;
        for (const RunResult::Series& s : series) {
            // Later figures of the same trial start from a blank row, so the trial's name and
            // counts appear once per group.
            Row row = firstRow ? first : Row{};
            firstRow = false;
            const FigureDef& figure = *s.figure;
            // Summarized from the same pooled samples as in passed(), so a MISSED mark here goes
            // with a failed trial.
            const Summary summary = summarize(s.samples, figure.better);
            row.figure = seriesLabel(figure, s.qualifier) + " (" + figure.unit + ")";
            row.median = fixed(summary.median, figure.decimals);
            row.worst = fixed(summary.worst, figure.decimals);
            std::string bars;
            for (const Bar& bar : figure.bars) {
                if (!bars.empty())
                    bars += ", ";
                std::string text = bar.text(figure.better);
                if (!bar.enforced)
                    text = "(" + text + ")";
                else if (!bar.holds(summary, figure.better))
                    text += " MISSED";
                bars += text;
            }
            row.bars = bars;
            rows.push_back(row);
        }
    }
    // The bars column comes last and is not padded, so it needs no width.
    std::size_t width[6] = {0, 0, 0, 0, 0, 0};
    for (const Row& row : rows) {
        const std::string* cells[6] = {&row.trial,  &row.runs,   &row.passes,
                                       &row.figure, &row.median, &row.worst};
        for (int i = 0; i < 6; ++i)
            width[i] = std::max(width[i], cells[i]->size());
    }
    for (const Row& row : rows) {
        std::ostringstream line;
        // setw holds for one field only, while left and right stay in force until changed; hence a
        // width before each cell but an alignment only where it switches.
        line << std::left << std::setw(static_cast<int>(width[0])) << row.trial << "  " << std::right
             << std::setw(static_cast<int>(width[1])) << row.runs << "  "
             << std::setw(static_cast<int>(width[2])) << row.passes << "  " << std::left
             << std::setw(static_cast<int>(width[3])) << row.figure << "  " << std::right
             << std::setw(static_cast<int>(width[4])) << row.median << "  "
             << std::setw(static_cast<int>(width[5])) << row.worst << "  " << row.bars;
        std::string text = line.str();
        // Cuts the padding that empty last cells leave behind. For an all-blank line the search
        // gives npos, and adding 1 wraps to 0, which clears the text.
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    }
    int passedTrials = 0;
    int ranTrials = 0;
    std::string failed;
    for (const TrialOutcome& outcome : outcomes) {
        // Skipped trials enter neither number: five outcomes with one skipped and one failed print
        // as 3 of 4.
        if (!outcome.skipped.empty())
            continue;
        ++ranTrials;
        if (outcome.passed())
            ++passedTrials;
        else
            failed += " " + outcome.spec->name;
    }
    out << passedTrials << " of " << ranTrials << " trials passed";
    if (!failed.empty())
        out << "; failed:" << failed;
    out << " (bars in parentheses are measured, not enforced)\n";
}

}  // namespace field

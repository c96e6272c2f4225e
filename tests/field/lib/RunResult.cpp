/*
 * Gathers one run's samples into series keyed by figure name and qualifier, and checks each series
 * against the enforced bars of its figure. A series is created together with its first sample, so
 * the bar check never summarizes an empty one.
 */
#include "field/lib/RunResult.h"

#include <sstream>
#include <stdexcept>

namespace field {

std::string seriesLabel(const FigureDef& figure, const std::string& qualifier) {
    return qualifier.empty() ? figure.name : figure.name + ", " + qualifier;
}

void RunResult::add(const std::string& figure, const std::string& qualifier, double value) {
    for (Series& series : mSeries) {
        if (series.figure->name == figure && series.qualifier == qualifier) {
            series.samples.push_back(value);
            return;
        }
    }
    for (const FigureDef& def : *mFigures) {
        if (def.name == figure) {
            // The series points into the vector of definitions given to the constructor, so that
            // vector must outlive this result and must not reallocate.
            mSeries.push_back(Series{&def, qualifier, {value}});
            return;
        }
    }
    throw std::logic_error("the trial reports a figure it did not declare: " + figure);
}

void RunResult::fail(const std::string& reason) {
    mFailures.push_back(reason);
}

void RunResult::note(const std::string& line) {
    mNotes.push_back(line);
}

std::vector<std::string> RunResult::missedBars() const {
    std::vector<std::string> missed;
    for (const Series& series : mSeries) {
        const Summary summary = summarize(series.samples, series.figure->better);
        for (const Bar& bar : series.figure->bars) {
            if (!bar.enforced || bar.holds(summary, series.figure->better))
                continue;
            std::ostringstream line;
            // Shows the statistic the bar is set on, at the stream's default precision: 0.1004
            // against a limit of 0.1 stays visible, where three decimals would print 0.100.
            line << seriesLabel(*series.figure, series.qualifier) << ": "
                 << (bar.of == Bar::Of::Median ? summary.median : summary.worst) << ' ' << series.figure->unit
                 << " misses " << bar.text(series.figure->better);
            missed.push_back(line.str());
        }
    }
    return missed;
}

}  // namespace field

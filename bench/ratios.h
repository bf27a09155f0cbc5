// A console reporter that keeps each benchmark's time, for the ratios printed after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// Keeps the real time per iteration of every benchmark (the median when repeated), to print the
// ratios at the end; prints the table unless told to be quiet.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(bool quiet) : quiet_(quiet) {}
    bool ReportContext(const Context& context) override { return quiet_ || ConsoleReporter::ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred && !medians.count(name)) {
                times[name] = r.GetAdjustedRealTime() * nanosecondsPer(r.time_unit);
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                name.resize(name.size() - std::strlen("_median"));
                times[name] = r.GetAdjustedRealTime() * nanosecondsPer(r.time_unit);
                medians.insert(name);
            }
        }
        if (!quiet_) ConsoleReporter::ReportRuns(runs);
    }
    // Nanoseconds of a benchmark, or 0 when it did not run.
    double ns(const std::string& name) const {
        auto it = times.find(name);
        return it == times.end() ? 0 : it->second;
    }

private:
    static double nanosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kSecond: return 1e9;
            default: return 1;
        }
    }
    bool quiet_;
    std::set<std::string> medians;
    std::map<std::string, double> times;
};

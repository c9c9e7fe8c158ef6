// The goals a benchmark program is held to: after Google Benchmark's usual table, each goal is printed
// with the figure measured and whether it is met, one line a goal, so a run of tools/run-bench reads as
// a checklist. A goal is on a counter of a run, or on a run's time against another run's of the same
// program (ours against the reference it is measured beside).
//
// A run repeated (Repetitions, kFastestOf) counts by its fastest repetition: on a shared machine a
// neighbour's burst only ever makes a repetition slower, so the fastest is the one least disturbed, and
// two sides compared that way do not swing with whichever of them a burst happened to hit.
#pragma once

#include "tests/support/ScratchHome.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// How many times a run is repeated where its time is compared with another's, and how long each
// repetition runs at the least.
constexpr int kFastestOf = 5;
constexpr double kComparedRunSeconds = 0.1;

// Registers a benchmark whose time is compared with another's: repeated (in short runs, so that the
// whole takes no longer than one long run did), and counted by its fastest.
template <class... Args> benchmark::internal::Benchmark* registerCompared(const std::string& name, Args&&... args)
{
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->Repetitions(kFastestOf)
        ->MinTime(kComparedRunSeconds);
}

// Besides the run's own counters, a goal may name the run's time per iteration, in microseconds.
inline const std::string kCpuMicroseconds = "time.cpu_us";
inline const std::string kRealMicroseconds = "time.real_us";

struct Goal {
    std::string benchmark; // the run's name, or the start of it
    std::string counter;   // the counter that holds the figure, or kCpuMicroseconds / kRealMicroseconds
    double target;
    bool atMost;      // true: the figure must not exceed the target; false: must stay below it
    std::string what; // what the figure is, for the reader
};

// The time per iteration of one run over another's (each named by its start, the first run that matches).
struct RatioGoal {
    std::string numerator;
    std::string denominator;
    bool cpuTime; // processor time, which a busy machine sways less; else wall time
    double target;
    bool atMost;
    std::string what;
};

class GoalReporter : public benchmark::ConsoleReporter {
public:
    explicit GoalReporter(std::vector<Goal> goals, std::vector<RatioGoal> ratios = {})
        : goals(std::move(goals)), ratios(std::move(ratios))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            // Every repetition under the run's own name, without the "min_time:" and "repeats:" parts.
            benchmark::BenchmarkName key = run.run_name;
            key.min_time.clear();
            key.repetitions.clear();
            const std::string name = key.str();
            const double iterations = static_cast<double>(run.iterations);
            const Times measuredTimes{run.cpu_accumulated_time / iterations, run.real_accumulated_time / iterations};
            const auto [time, first] = times.try_emplace(name, measuredTimes);
            if (first) {
                order.push_back(name);
            } else {
                time->second.cpuSeconds = std::min(time->second.cpuSeconds, measuredTimes.cpuSeconds);
                time->second.realSeconds = std::min(time->second.realSeconds, measuredTimes.realSeconds);
            }
            for (std::size_t i = 0; i < goals.size(); ++i) {
                double value = 0;
                if (name.rfind(goals[i].benchmark, 0) == 0 && figure(run, goals[i].counter, value))
                    measured[i].push_back({name, value});
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printSummary();
        std::printf("\nGoals:\n");
        for (std::size_t i = 0; i < goals.size(); ++i) {
            const Goal& goal = goals[i];
            if (measured[i].empty()) {
                notMeasured(goal.what, goal.atMost, goal.target);
                continue;
            }
            for (const auto& [name, value] : measured[i])
                printGoal(goal.what, value, goal.atMost, goal.target, name);
        }
        for (const RatioGoal& goal : ratios) {
            const Times* over = find(goal.numerator);
            const Times* under = find(goal.denominator);
            const double denominator = under == nullptr ? 0 : goal.cpuTime ? under->cpuSeconds : under->realSeconds;
            if (over == nullptr || denominator <= 0) {
                notMeasured(goal.what, goal.atMost, goal.target);
                continue;
            }
            const double numerator = goal.cpuTime ? over->cpuSeconds : over->realSeconds;
            printGoal(goal.what, numerator / denominator, goal.atMost, goal.target,
                      goal.numerator + " / " + goal.denominator + (goal.cpuTime ? ", CPU time" : ", wall time"));
        }
        std::fflush(stdout);
    }

protected:
    // A run's time per iteration (its fastest repetition's).
    struct Times {
        double cpuSeconds = 0;
        double realSeconds = 0;
    };

    // A table of the program's own, printed between Google Benchmark's and the goals.
    virtual void printSummary() {}
    // Every run's time, by the run's name.
    const std::map<std::string, Times>& runTimes() const { return times; }

private:
    static bool figure(const Run& run, const std::string& counter, double& value)
    {
        const double iterations = static_cast<double>(run.iterations);
        if (counter == kCpuMicroseconds) {
            value = run.cpu_accumulated_time / iterations * 1e6;
            return true;
        }
        if (counter == kRealMicroseconds) {
            value = run.real_accumulated_time / iterations * 1e6;
            return true;
        }
        const auto found = run.counters.find(counter);
        if (found == run.counters.end())
            return false;
        value = found->second.value;
        return true;
    }

    const Times* find(const std::string& start) const
    {
        for (const std::string& name : order)
            if (name.rfind(start, 0) == 0)
                return &times.at(name);
        return nullptr;
    }

    static void printGoal(const std::string& what, double value, bool atMost, double target, const std::string& name)
    {
        const bool met = atMost ? value <= target : value < target;
        std::printf("  %-48s %8.2f  goal %s %.2f: %s  (%s)\n", what.c_str(), value, atMost ? "<=" : "<", target,
                    met ? "met" : "NOT met", name.c_str());
    }

    static void notMeasured(const std::string& what, bool atMost, double target)
    {
        std::printf("  %-48s goal %s %.2f: not measured\n", what.c_str(), atMost ? "<=" : "<", target);
    }

    std::vector<Goal> goals;
    std::vector<RatioGoal> ratios;
    std::map<std::size_t, std::vector<std::pair<std::string, double>>> measured;
    std::map<std::string, Times> times;
    std::vector<std::string> order; // the runs' names as they ran
};

// BENCHMARK_MAIN with the reporter's goals printed after the table. The benchmarks run with a home of
// their own, and so do the games they start, which inherit it.
inline int runWithReporter(int argc, char** argv, GoalReporter& reporter)
{
    static testsupport::ScratchHome home("bench");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

inline int runWithGoals(int argc, char** argv, std::vector<Goal> goals, std::vector<RatioGoal> ratios = {})
{
    GoalReporter reporter(std::move(goals), std::move(ratios));
    return runWithReporter(argc, argv, reporter);
}

} // namespace bench

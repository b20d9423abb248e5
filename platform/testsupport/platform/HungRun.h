// Whole-program runs a test starts in processes of their own share one rule: a run that does not
// end within its limit is named as the one that hung, and the runs the same test starts after it
// are not waited for, so a table of runs ends at its first hang, well inside the test runner's own
// limit, with that run named.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace testsupport {

class HungRun {
public:
    using Clock = std::chrono::steady_clock;

    // A run that starts now: its number in the test, and its deadline, `limit` on (now when a
    // run of this test hung).
    static Clock::time_point Start(Clock::duration limit, int* number = nullptr) {
        ++State().started;
        if (number) *number = State().started;
        return State().hung ? Clock::now() : Clock::now() + limit;
    }

    // Reports run `number` of this test as the one that hung, with what it last wrote; a run
    // started after a hang was not waited for and is reported as such.
    static void Report(int number, const std::string& lastOutput) {
        const size_t keep = 600;
        const std::string tail = lastOutput.size() > keep ? lastOutput.substr(lastOutput.size() - keep) : lastOutput;
        if (State().hung) {
            ADD_FAILURE() << "run " << number << " of this test was not waited for: run " << State().hung
                          << " hung";
            return;
        }
        State().hung = number;
        ADD_FAILURE() << "run " << number << " of this test hung (it did not end within its limit); it last wrote:\n"
                      << tail;
    }

    // Each test starts with no run and no hang (the test main calls it).
    static void Forget() { State() = {}; }

private:
    struct Runs {
        int started = 0;
        int hung = 0;  // the run that hung, 0 for none
    };
    static Runs& State() {
        static Runs runs;
        return runs;
    }
};

}  // namespace testsupport

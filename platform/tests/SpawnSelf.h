// This test binary started again in a process of its own, running the child role `role` (see
// ChildRole.h), with an environment entry added to this process's environment.
#pragma once

#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

// The test runner's own variables (GTEST_*: sharding, filter, output) are this process's, not the
// child's: under sharding a child that kept them would run none of the tests it was started for.
inline bool IsTestRunnerVariable(const char* entry) { return strncmp(entry, "GTEST_", 6) == 0; }

// Drops them from this process's environment: for a forked child before it starts this binary again.
inline void DropTestRunnerVariables() {
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e)
        if (IsTestRunnerVariable(*e)) names.emplace_back(*e, strcspn(*e, "="));
    for (const std::string& name : names) unsetenv(name.c_str());
}

// The child's process id, or -1 when it could not be started.
inline pid_t SpawnSelf(const std::string& role, const std::string& environmentEntry,
                       const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!IsTestRunnerVariable(*e)) env.emplace_back(*e);
    env.push_back(environmentEntry);
    env.push_back("PELVATRO_TEST_ROLE=" + role);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), nullptr};
    pid_t child = -1;
    return posix_spawn(&child, self.c_str(), actions, nullptr, argv, envp.data()) == 0 ? child : -1;
}

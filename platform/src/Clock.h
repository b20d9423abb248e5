// The platform clock's internals the waits use (all with the kernel lock held, but
// VirtualClockOn). Internal to the platform library.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform::kernel {

using SteadyClock = std::chrono::steady_clock;

// The machine's calendar time, in ms since 1970.
int64_t MachineCalendarMs();
// On the virtual clock, the calendar it keeps: the machine's calendar time when the virtual clock
// started, moved on by the virtual time run since, so it reads alike however fast the machine
// runs. On the real clock, nothing: the calendar is the machine's.
std::optional<int64_t> VirtualCalendarMs();
// True while the virtual clock runs.
bool VirtualClockOn();
// The real clock in the platform clock's ms, and the real time of such a value.
uint64_t RealNow();
SteadyClock::time_point RealTimeOf(uint64_t ms);
// Moves the virtual clock forward to `to` (never back).
void MoveVirtualLocked(uint64_t to);
// Wakes the waiters on the platform clock whose deadline passed.
void WakeDueLocked();
// On the virtual clock: when no known thread runs, jumps to the earliest deadline.
void MaybeAdvanceLocked();
// How long a waiter on the virtual clock sleeps before it looks whether the clock stalled.
std::chrono::milliseconds StallCheckPeriod();
// Names, on stderr, the threads the virtual clock waits for, once it has stood still for the
// report period while some thread waits for a deadline.
void CheckStallLocked();

}  // namespace platform::kernel

// Threads kept for the rest of the process: a task runs on a thread an
// earlier task left idle, or on a new one when none is idle, so every task
// handed over starts at once and none waits behind another. The threads are
// joined when the process ends, after main returns; a task still running
// then delays the exit until it returns. Should the system refuse a new
// thread, the caller runs the tasks that lack one itself before returning.
//
// A thread that has run a task stays awake for the next one for a couple of
// milliseconds before it sleeps, so that batches handed over one after
// another do not wait for sleeping threads to be woken.
//
// A batch of short jobs would otherwise spend as long starting and ending
// its threads (mapping their stacks, and unmapping them with a TLB flush on
// every core) as it spends on some of its jobs.
#pragma once

#include "base/channel.h"

#include <functional>
#include <variant>
#include <vector>

namespace kelmor {

// Runs task on a cached thread; the channel returned is closed once task
// has returned and what it captured is destroyed. Nothing is ever sent on it.
Channel<std::monostate> RunOnCachedThread(std::function<void()> task);

// As RunOnCachedThread for each task, handed over together so that they all
// start at once; the channels are in the order of the tasks.
std::vector<Channel<std::monostate>> RunOnCachedThreads(std::vector<std::function<void()>> tasks);

}  // namespace kelmor

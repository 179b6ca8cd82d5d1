#pragma once

#include <mutex>
#include <set>
#include <thread>

#include <juce_events/juce_events.h>
#include <juce_data_structures/juce_data_structures.h>

/*  Records every change of a tree (a property, a child added or removed,
    anywhere below it) with the thread that made it, for tests that show a
    worker never touches a tree the message thread owns. */
namespace yev::test
{
struct TreeChangeThreads : juce::ValueTree::Listener
{
    explicit TreeChangeThreads (juce::ValueTree t) : tree (t) { tree.addListener (this); }
    ~TreeChangeThreads() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { record(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { record(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { record(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { record(); }

    std::set<std::thread::id> getThreads()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return threads;
    }

    int getNumChanges()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return changes;
    }

    int getNumChangesOffTheMessageThread()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return offMessageThread;
    }

private:
    void record()
    {
        const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        const std::lock_guard<std::mutex> lock (mutex);
        threads.insert (std::this_thread::get_id());
        ++changes;
        offMessageThread += onMessageThread ? 0 : 1;
    }

    juce::ValueTree tree;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    int changes = 0;
    int offMessageThread = 0;
};
} // namespace yev::test

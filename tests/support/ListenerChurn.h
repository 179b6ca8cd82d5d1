#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "TestPlayHead.h"

namespace yev::test
{
/** Runs an "audio" thread that notifies block after block through a play
    head whose tempo alternates, against an "editor" thread that adds and
    removes the listeners in turn (each listener needs an atomic `listed`,
    set while it is registered) and now and then calls editorStep (round).
    The editor starts only once audio runs, so the two really overlap; the
    audio thread is bounded even if the editor stalls. */
template <typename Listener, typename NotifyBlock, typename AddListener, typename RemoveListener, typename EditorStep>
void churnListeners (std::vector<std::unique_ptr<Listener>>& listeners, int editorRounds,
                     NotifyBlock notifyBlock, AddListener add, RemoveListener remove, EditorStep editorStep)
{
    std::atomic<bool> editorDone { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        TestPlayHead host (120.0);

        for (int i = 0; i < 5'000'000 && ! editorDone.load(); ++i)
        {
            host.bpm = (i % 2 == 0) ? 121.0 : 122.0;
            notifyBlock (host);
            blocks.fetch_add (1);
        }
    });

    std::thread editor ([&]
    {
        while (blocks.load() == 0)
            std::this_thread::yield();

        for (int round = 0; round < editorRounds; ++round)
        {
            auto& l = *listeners[(size_t) round % listeners.size()];

            if (l.listed.load())
            {
                remove (l);
                l.listed.store (false);
            }
            else
            {
                l.listed.store (true);
                add (l);
            }

            editorStep (round);
        }

        editorDone.store (true);
    });

    editor.join();
    audio.join();
}
} // namespace yev::test

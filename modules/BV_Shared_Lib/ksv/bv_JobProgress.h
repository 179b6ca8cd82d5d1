#pragma once

/*  What a long library job (refresh, collection import, collection rename)
    needs of whoever runs it: a place to report progress and a way to learn
    that it should stop. The GUI's worker-thread alert implements it; tests
    implement it directly. A job given nullptr runs to its end silently.
    Both calls come from the job's own thread. */
namespace brenvo::ksv
{
class JobProgress
{
public:
    virtual ~JobProgress() = default;

    /** 0 to 1. */
    virtual void setProgress (double progress) = 0;

    /** True once the job should stop at its next chance. */
    virtual bool shouldExit() const = 0;
};
} // namespace brenvo::ksv

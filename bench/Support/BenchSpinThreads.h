#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

// The ceiling a job system is measured against: worker threads started once
// that spin on an atomic for work and never sleep. A run hands out indices
// 0 .. count: index i belongs to thread i modulo the thread count (the
// workers, then the calling thread last), so a thread meets the same indices
// from run to run; a thread done with its own takes those of the others not
// started yet. A run is over when all its indices are done, whether or not
// every worker has looked in: a worker that lost its processor holds up
// nothing it has not started. Only for benchmarks: the workers keep their
// processors busy for as long as the team lives.
class SpinThreadTeam
{
public:
    using Body = void (*)(void* userData, unsigned index);

    explicit SpinThreadTeam(int workers);
    ~SpinThreadTeam();
    SpinThreadTeam(const SpinThreadTeam&) = delete;
    SpinThreadTeam& operator=(const SpinThreadTeam&) = delete;

    // Begin starts the workers on body(userData, index); Join runs the
    // calling thread's indices and the ones left, then waits until all are done.
    void Begin(Body body, void* userData, unsigned count);
    void Join();
    void Run(Body body, void* userData, unsigned count)
    {
        Begin(body, userData, count);
        Join();
    }
    template <class F>
    void Run(unsigned count, F& body)
    {
        Run([](void* userData, unsigned index) { (*static_cast<F*>(userData))(index); }, &body, count);
    }
    unsigned ThreadCount() const { return m_ThreadCount; }

private:
    // The run's number in the high half, the owner's indices taken in the low.
    struct alignas(64) Share
    {
        std::atomic<uint64_t> taken{0};
    };
    void WorkerLoop(unsigned slot);
    void RunShares(unsigned slot, uint32_t run);
    void RunShare(unsigned owner, uint32_t run);

    unsigned m_ThreadCount;
    std::unique_ptr<Share[]> m_Shares;
    Body m_Body = nullptr;
    void* m_UserData = nullptr;
    std::atomic<unsigned> m_Count{0};
    alignas(64) std::atomic<uint32_t> m_Run{0};
    alignas(64) std::atomic<unsigned> m_Done{0};
    std::atomic<bool> m_Quit{false};
    std::vector<std::thread> m_Threads;
};

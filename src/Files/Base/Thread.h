#pragma once
// Threads and the named locks that guard what they share with the main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// A lock known by its name: every CMutex of one name in the process is the same lock.
// Its owner may take it again (each Lock is matched by an Unlock).
class CMutex {
public:
    explicit CMutex(const char* name);
    bool Lock();
    void Unlock();

private:
    std::shared_ptr<std::recursive_mutex> m_lock;
};

class CThread {
public:
    using Function = void (*)(CThread* thread);

    CThread();
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Runs function(this) on a new thread; unused is kept for the callers' shape.
    bool Start(Function function, void* argument, void* unused = nullptr);
    void Join();
    static void Sleep(int milliseconds);

    void* Argument() const { return m_argument; }
    bool IsRunning() const { return m_running.load(); }
    int LastError() const { return m_lastError; }
    // The stop request travels under the "TermMutex" lock.
    void RequestStop();
    bool StopRequested();

private:
    std::thread m_thread;
    int m_lastError = 0;
    bool m_stopRequested = false;
    std::atomic<bool> m_running{false};
    void* m_argument = nullptr;
    Function m_function = nullptr;
    CMutex m_stopLock{"TermMutex"};
};

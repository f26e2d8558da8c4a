/*
 * Wraps std::thread and recursive mutexes that are shared by name. Start stores what the thread
 * needs before it begins, and the thread clears the running flag when its function returns.
 * Stopping is cooperative: RequestStop only sets a flag, which the function has to poll through
 * StopRequested.
 */
#include "Files/Base/Thread.h"

#include <cerrno>
#include <chrono>
#include <map>
#include <string>
#include <system_error>

namespace {

std::shared_ptr<std::recursive_mutex> NamedLock(const char* name) {
    static std::mutex registryLock;
    // Weak references let a lock die with its last CMutex; the map itself is never destroyed, so
    // it stays usable during static destruction.
    static auto* registry = new std::map<std::string, std::weak_ptr<std::recursive_mutex>>;
    std::lock_guard guard(registryLock);
    auto& slot = (*registry)[name ? name : ""];
    auto lock = slot.lock();
    if (!lock) {
        lock = std::make_shared<std::recursive_mutex>();
        slot = lock;
    }
    return lock;
}

}  // namespace

CMutex::CMutex(const char* name) : m_lock(NamedLock(name)) {}

bool CMutex::Lock() {
    m_lock->lock();
    return true;
}

void CMutex::Unlock() { m_lock->unlock(); }

CThread::CThread() = default;

CThread::~CThread() {
    if (m_thread.joinable()) m_thread.join();
}

bool CThread::Start(Function function, void* argument, void*) {
    m_function = function;
    m_argument = argument;
    // Set before the thread exists, or a function that ends at once would have its false
    // overwritten.
    m_running = true;
    try {
        m_thread = std::thread([this] {
            m_function(this);
            m_running = false;
        });
    } catch (const std::system_error& error) {
        m_lastError = error.code().value();
        m_running = false;
        return false;
    }
    return true;
}

void CThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void CThread::Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void CThread::RequestStop() {
    m_stopLock.Lock();
    m_stopRequested = true;
    m_stopLock.Unlock();
}

bool CThread::StopRequested() {
    m_stopLock.Lock();
    bool requested = m_stopRequested;
    m_stopLock.Unlock();
    return requested;
}

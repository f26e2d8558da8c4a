#pragma once
// The two kinds of holder the library runs: a callback, registered for its record's id while it
// lives, and a call result, armed with the handle of one asynchronous call at a time.
#include "Host/Steam/HostSteam.h"

namespace HostSteam {

template <class Target, class Record>
class CCallback final : public CallbackBase {
public:
    using Handler = void (Target::*)(Record* record);
    CCallback(const EntryPoints& api, Target* target, Handler handler)
        : m_api(api), m_target(target), m_handler(handler) {
        callbackId = Record::kId;
        m_api.RegisterCallback(this, Record::kId);
    }
    ~CCallback() override { m_api.UnregisterCallback(this); }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;

    void Run(void* record, bool, CallHandle) override { Run(record); }
    void Run(void* record) override { (m_target->*m_handler)(static_cast<Record*>(record)); }
    int32_t RecordSize() override { return int32_t(sizeof(Record)); }

private:
    const EntryPoints& m_api;
    Target* m_target;
    Handler m_handler;
};

// The handler runs with the holder already disarmed, so it may arm it again or delete it.
template <class Target, class Record>
class CCallResult final : public CallbackBase {
public:
    using Handler = void (Target::*)(Record* record, bool ioFailure);
    explicit CCallResult(const EntryPoints& api) : m_api(api) { callbackId = Record::kId; }
    ~CCallResult() override { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    // Arms the holder for the call (a call already armed is disarmed first); a call of 0 only
    // disarms it.
    void Set(CallHandle call, Target* target, Handler handler) {
        Cancel();
        m_target = target;
        m_handler = handler;
        m_call = call;
        if (call) m_api.RegisterCallResult(this, call);
    }
    void Cancel() {
        if (m_call) m_api.UnregisterCallResult(this, m_call);
        m_call = 0;
    }
    bool IsActive() const { return m_call != 0; }

    void Run(void* record, bool ioFailure, CallHandle call) override {
        if (call != m_call) return;
        m_call = 0;
        (m_target->*m_handler)(static_cast<Record*>(record), ioFailure);
    }
    void Run(void* record) override { Run(record, false, m_call); }
    int32_t RecordSize() override { return int32_t(sizeof(Record)); }

private:
    const EntryPoints& m_api;
    Target* m_target = nullptr;
    Handler m_handler = nullptr;
    CallHandle m_call = 0;
};

}  // namespace HostSteam

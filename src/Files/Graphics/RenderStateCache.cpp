// The render-state cache in front of the device layer's own shadows.
#include "Files/Graphics/RenderStateCache.h"

#include <bit>
#include <cstring>

#include "Files/Graphics_API/Graphics_API.h"

CRenderStateCache g_RenderStateCache;

namespace {

// States are stored as plain 32-bit values, so a float goes in by its bit pattern: 1.0f is
// 0x3F800000.
constexpr uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

// Indexed by render id. Being a compile-time constant, it is ready when the global cache's
// constructor copies it.
constexpr uint32_t kInitialRender[CRenderStateCache::kRenderStates] = {
    0,  // 0: unused
    0, 3, 1, 1, 0, 5, 6, 0, 4, 1, 5, 1, 0, 0, 0, 1,  // 1..16
    0, FloatBits(1.0f), 0, 0, 0, 0, 3, 15,           // 17..24
    0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu,      // 25..32
};

}  // namespace

// Applied and pending start equal and the masks empty, so the first Flush sends only what has been
// changed since.
CRenderStateCache::CRenderStateCache() {
    std::memcpy(m_renderApplied, kInitialRender, sizeof m_renderApplied);
    std::memcpy(m_renderPending, kInitialRender, sizeof m_renderPending);
    std::memcpy(m_renderSaved, kInitialRender, sizeof m_renderSaved);
    std::memset(m_samplerApplied, 0, sizeof m_samplerApplied);
    std::memset(m_samplerPending, 0, sizeof m_samplerPending);
    std::memset(m_samplerSaved, 0, sizeof m_samplerSaved);
}

// Compares with the applied value as well as the pending one, so a change that is undone costs
// nothing: with 1 applied, setting 3 marks the bit and setting 1 again clears it. Returns whether
// the pending value changed.
bool CRenderStateCache::Set(uint32_t& pending, uint32_t applied, uint64_t& mask, int bit, uint32_t value) {
    if (value == pending) return false;
    if (value != applied)
        mask |= uint64_t(1) << bit;
    else
        mask &= ~(uint64_t(1) << bit);
    pending = value;
    return true;
}

void CRenderStateCache::SetRenderState(int id, uint32_t value) {
    if (id < 0 || id >= kRenderStates) return;
    Set(m_renderPending[id], m_renderApplied[id], m_renderDirty, id, value);
}

void CRenderStateCache::SetSamplerState(int stage, int kind, uint32_t value) {
    if (stage < 0 || stage >= kStages || kind < 0 || kind >= kSamplerKinds) return;
    // Stage 2, kind 3 is slot 11. The 32 slots, like the 33 render ids, fit the 64-bit masks.
    int slot = stage * kSamplerKinds + kind;
    Set(m_samplerPending[slot], m_samplerApplied[slot], m_samplerDirty, slot, value);
}

uint32_t CRenderStateCache::GetRenderState(int id) const {
    return id >= 0 && id < kRenderStates ? m_renderPending[id] : 0;
}

uint32_t CRenderStateCache::GetSamplerState(int stage, int kind) const {
    if (stage < 0 || stage >= kStages || kind < 0 || kind >= kSamplerKinds) return 0;
    return m_samplerPending[stage * kSamplerKinds + kind];
}

// Keeps the pending values, including those not yet flushed. There is one saved set, so a second
// Save replaces the first.
void CRenderStateCache::Save() {
    std::memcpy(m_renderSaved, m_renderPending, sizeof m_renderSaved);
    std::memcpy(m_samplerSaved, m_samplerPending, sizeof m_samplerSaved);
}

// Goes through the setters, so only states that differ from the applied values become dirty, and
// nothing reaches the device before the next Flush.
void CRenderStateCache::Restore() {
    for (int id = 0; id < kRenderStates; ++id) SetRenderState(id, m_renderSaved[id]);
    for (int slot = 0; slot < kStages * kSamplerKinds; ++slot)
        SetSamplerState(slot / kSamplerKinds, slot % kSamplerKinds, m_samplerSaved[slot]);
}

void CRenderStateCache::Flush() {
    if (m_renderDirty) {
        for (int id = 0; id < kRenderStates; ++id)
            if (m_renderDirty & uint64_t(1) << id) {
                GraphicsAPI_SetRenderState(id, m_renderPending[id]);
                // Recorded as applied along with the send, since later setters compare against it
                // to decide what is dirty.
                m_renderApplied[id] = m_renderPending[id];
            }
        m_renderDirty = 0;
    }
    if (m_samplerDirty) {
        for (int slot = 0; slot < kStages * kSamplerKinds; ++slot)
            if (m_samplerDirty & uint64_t(1) << slot) {
                GraphicsAPI_SetSamplerState(slot / kSamplerKinds, slot % kSamplerKinds, m_samplerPending[slot]);
                m_samplerApplied[slot] = m_samplerPending[slot];
            }
        m_samplerDirty = 0;
    }
}

void CRenderStateCache::ForceDefaults() {
    uint64_t mask = 0;
    for (int id = 1; id <= 32; ++id)
        if (id != 14 && id != 19 && id != 22 && (id < 25 || id > 31)) mask |= uint64_t(1) << id;
    m_renderDirty = mask;
    // Slots 0 to 9: all four kinds of stages 0 and 1, and the two filters of stage 2. Other
    // sampler slots already dirty stay so and are sent too.
    m_samplerDirty |= 0x3FF;
    Flush();
}

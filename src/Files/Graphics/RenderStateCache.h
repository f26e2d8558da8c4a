#pragma once
// The engine's render-state cache: setters record a pending value per state and mark it dirty
// only while it differs from the value last applied; a flush (after the batch has drawn) sends
// exactly the dirty states to the device layer. Render ids 1 to 32 and sampler slots
// stage × 4 + kind (0 magnification, 1 minification filter, 2 wrap u, 3 wrap v).
#include <cstdint>

class CRenderStateCache {
public:
    static constexpr int kRenderStates = 33;
    static constexpr int kStages = 8;
    static constexpr int kSamplerKinds = 4;

    CRenderStateCache();

    void SetRenderState(int id, uint32_t value);
    void SetSamplerState(int stage, int kind, uint32_t value);
    // Pending values; 0 for ids above 32, stages above 7 or kinds above 3.
    uint32_t GetRenderState(int id) const;
    uint32_t GetSamplerState(int stage, int kind) const;
    // Whether anything waits to be applied (the batch stops growing while it does).
    bool HasPending() const { return (m_renderDirty | m_samplerDirty) != 0; }
    uint64_t RenderDirtyMask() const { return m_renderDirty; }
    uint64_t SamplerDirtyMask() const { return m_samplerDirty; }

    void Save();
    void Restore();
    void Flush();
    // Sends the pending values of the usual states again, whatever the device holds.
    void ForceDefaults();

private:
    static bool Set(uint32_t& pending, uint32_t applied, uint64_t& mask, int bit, uint32_t value);

    uint64_t m_renderDirty = 0;
    uint32_t m_renderApplied[kRenderStates];
    uint32_t m_renderPending[kRenderStates];
    uint64_t m_samplerDirty = 0;
    uint32_t m_samplerApplied[kStages * kSamplerKinds];
    uint32_t m_samplerPending[kStages * kSamplerKinds];
    uint32_t m_renderSaved[kRenderStates];
    uint32_t m_samplerSaved[kStages * kSamplerKinds];
};

// The one cache of the run.
extern CRenderStateCache g_RenderStateCache;

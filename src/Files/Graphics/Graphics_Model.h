#pragma once
// d3d models: lists of drawing commands (primitive begins and ends, vertices, shapes) built by
// scripts, kept in a small text file, and drawn through a recording per texture that later draws
// replay (recoloured when the draw colour changed). Models are named by their table index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GraphicsRecorder;

// Command kinds: 0 primitive begin, 1 end, 2..9 the vertex kinds (texture, normal and colour
// combinations), 10 block, 11 cylinder, 12 cone, 13 ellipsoid, 14 wall, 15 floor.
struct SModelCommand {
    int32_t kind = 0;
    float f[10] = {};  // integer-held fields keep a 32-bit integer in the same bits
};

// Whether field i (0-based) of a command of the kind holds an integer.
bool Model_IsIntegerField(int32_t kind, int i);
int32_t Model_GetInt(const SModelCommand& command, int i);
void Model_SetInt(SModelCommand& command, int i, int32_t value);

class C3DModel {
public:
    ~C3DModel() { Clear(); }
    void Clear();
    // Appends the command; recordings are dropped so that the next draw shows it.
    void AddCommand(const SModelCommand& command);
    // Replaces the commands with those of the text; false (and an empty model) when it is no
    // model text.
    bool LoadFromText(const char* text, size_t size);
    bool Load(const char* path);
    std::string SaveToText() const;
    bool Save(const char* path) const;
    void Draw(float x, float y, float z, int32_t texture);

    const std::vector<SModelCommand>& Commands() const { return m_commands; }
    size_t RecordingCount() const { return m_recordings.size(); }

private:
    struct SRecording {
        int32_t texture;
        GraphicsRecorder* recorder;
    };
    void ReleaseRecordings();
    void Replay(int32_t texture, bool* drawColoured) const;

    std::vector<SModelCommand> m_commands;
    std::vector<SRecording> m_recordings;
};

int32_t Model_Create();
void Model_Destroy(int32_t index);
void Model_Clear(int32_t index);
// Destroys every model (at shutdown; models outlive rooms and are otherwise freed only by scripts).
void Model_FreeAll();
// The model of an index, null for one outside the table or an empty slot.
C3DModel* Model_Get(int32_t index);

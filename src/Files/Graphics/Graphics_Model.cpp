/*
 * Keeps 3D models as lists of drawing commands and turns them into recorded geometry when first
 * drawn. Commands are added singly or parsed from text, each a kind with ten four-byte fields,
 * some of which carry raw integers. Drawing replays the list through the primitive and shape
 * builders into a recorder kept for each texture; later draws reuse it at a new position and
 * recolour it when the draw colour has changed. Adding a command or clearing the model discards
 * its recordings. Models sit in a table whose index is their id.
 */
#include "Files/Graphics/Graphics_Model.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Files/Code/Code_Arguments.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Prim3D.h"
#include "Files/Graphics/Graphics_Shapes3D.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/GraphicsRecorder.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kFields = 10;
constexpr int kKinds = 16;
constexpr int32_t kFormatVersion = 100;

// A null entry is a free slot that Model_Create fills again.
std::vector<C3DModel*> g_models;

// A recording whose key colour has bit 0 set is never recoloured.
constexpr uint32_t kNeverRecolour = 1;

// One line: leading CR, LF and NUL skipped, then up to the next of them or the end.
bool ReadLine(const char* text, size_t size, size_t* position, std::string* line) {
    // A run of terminators counts as one, so blank lines vanish and CR LF needs no special care.
    size_t p = *position;
    while (p < size && (text[p] == '\r' || text[p] == '\n' || text[p] == '\0')) ++p;
    // At the end of the text neither the position nor the line is changed.
    if (p >= size) return false;
    size_t end = p;
    while (end < size && text[end] != '\r' && text[end] != '\n' && text[end] != '\0') ++end;
    line->assign(text + p, end - p);
    *position = end;
    return true;
}

// The leading decimal integer of the text, saturated to the 32-bit range; 0 when there is none.
int32_t LeadingInt(const char* text, const char** end) {
    errno = 0;
    char* stop = nullptr;
    // Values beyond 64 bits come back as the nearest 64-bit limit, so the two comparisons below
    // catch them too.
    long long value = std::strtoll(text, &stop, 10);
    if (end) *end = stop;
    if (stop == text) return 0;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

// A command line: the kind, then up to ten numbers; fields missing from the line stay 0.
// False for a kind outside the known ones.
bool ParseCommand(const std::string& line, SModelCommand* command) {
    const char* p = line.c_str();
    const char* stop = nullptr;
    command->kind = LeadingInt(p, &stop);
    // An unmoved end pointer means there was no number, which a returned 0 alone could not tell
    // from kind 0.
    if (stop == p || command->kind < 0 || command->kind >= kKinds) return false;
    p = stop;
    for (int i = 0; i < kFields; ++i) {
        char* next = nullptr;
        const float value = std::strtof(p, &next);
        // The first thing that is not a number ends the line's fields without rejecting the
        // command.
        if (next == p) break;
        command->f[i] = value;
        p = next;
    }
    // Text holds integers as ordinary numbers, so these fields are read as floats and then stored
    // again as integer bits. A float is exact for whole numbers up to 16777216, enough for a
    // 24-bit colour.
    for (int i = 0; i < kFields; ++i)
        if (Model_IsIntegerField(command->kind, i))
            Model_SetInt(*command, i, Real_TruncateToInt32(double(command->f[i])));
    return true;
}

// The colour of a vertex command with its own colour: its colour field and the alpha after it.
uint32_t OwnColour(const SModelCommand& c, int colourField) {
    return Prim_OwnColour(Model_GetInt(c, colourField), c.f[colourField + 1]);
}

// Even kinds take the draw colour and odd kinds their own, which follows the coordinates and so
// starts at field 3, 5, 6 or 8. The default case covers 8 and 9, as Replay passes only kinds 2 to
// 9.
void ReplayVertex(const SModelCommand& c) {
    const float* f = c.f;
    float u, v;
    switch (c.kind) {
    case 2: return Prim_Vertex(f[0], f[1], f[2], 0, 0, 0, 0, 0, Prim_DrawColour());
    case 3: return Prim_Vertex(f[0], f[1], f[2], 0, 0, 0, 0, 0, OwnColour(c, 3));
    case 4:
    case 5:
        u = f[3], v = f[4];
        // Changes the local copies, so the stored command keeps its original coordinates for other
        // textures.
        Prim_MapUV(u, v);
        return Prim_Vertex(f[0], f[1], f[2], 0, 0, 0, u, v, c.kind == 4 ? Prim_DrawColour() : OwnColour(c, 5));
    case 6: return Prim_Vertex(f[0], f[1], f[2], f[3], f[4], f[5], 0, 0, Prim_DrawColour());
    case 7: return Prim_Vertex(f[0], f[1], f[2], f[3], f[4], f[5], 0, 0, OwnColour(c, 6));
    default:
        u = f[6], v = f[7];
        Prim_MapUV(u, v);
        return Prim_Vertex(f[0], f[1], f[2], f[3], f[4], f[5], u, v,
                           c.kind == 8 ? Prim_DrawColour() : OwnColour(c, 8));
    }
}

// Serves kinds 10 to 15, the default being 15. Kinds 11 and 12 share one argument list, hence the
// choice of function inside the call.
void ReplayShape(const SModelCommand& c, int32_t texture) {
    const float* f = c.f;
    switch (c.kind) {
    case 10: return Shape_DrawBlock(f[0], f[1], f[2], f[3], f[4], f[5], texture, f[6], f[7]);
    case 11:
    case 12:
        return (c.kind == 11 ? Shape_DrawCylinder : Shape_DrawCone)(f[0], f[1], f[2], f[3], f[4], f[5], texture, f[6],
                                                                    f[7], Model_GetInt(c, 8) != 0, Model_GetInt(c, 9));
    case 13: return Shape_DrawEllipsoid(f[0], f[1], f[2], f[3], f[4], f[5], texture, f[6], f[7], Model_GetInt(c, 8));
    case 14: return Shape_DrawWall(f[0], f[1], f[2], f[3], f[4], f[5], texture, f[6], f[7]);
    default: return Shape_DrawFloor(f[0], f[1], f[2], f[3], f[4], f[5], texture, f[6], f[7]);
    }
}

}  // namespace

// The parser and the writer both rely on this table, and it must agree with the fields that
// ReplayVertex and ReplayShape read through Model_GetInt.
bool Model_IsIntegerField(int32_t kind, int i) {
    switch (kind) {
    case 3: return i == 3;
    case 5: return i == 5;
    case 7: return i == 6;
    case 9: return i == 8;
    case 11:
    case 12: return i == 8 || i == 9;
    case 13: return i == 8;
    default: return false;
    }
}

// Copies the bits without conversion: a stored 255 is not the float 255.0, and must be read back
// this way.
int32_t Model_GetInt(const SModelCommand& command, int i) { return std::bit_cast<int32_t>(command.f[i]); }

void Model_SetInt(SModelCommand& command, int i, int32_t value) { command.f[i] = std::bit_cast<float>(value); }

void C3DModel::Clear() {
    m_commands.clear();
    ReleaseRecordings();
}

// The recorder's contents are released before the object itself is deleted.
void C3DModel::ReleaseRecordings() {
    for (SRecording& recording : m_recordings) {
        GraphicsRecorder_Release(recording.recorder);
        delete recording.recorder;
    }
    m_recordings.clear();
}

void C3DModel::AddCommand(const SModelCommand& command) {
    if (m_commands.capacity() == 0) m_commands.reserve(32);
    m_commands.push_back(command);
    // Existing recordings lack the new command, so they are dropped and the next draw builds them
    // again.
    ReleaseRecordings();
}

bool C3DModel::LoadFromText(const char* text, size_t size) {
    // The old commands go first, so a text with a wrong version leaves the model empty.
    Clear();
    size_t position = 0;
    std::string line;
    if (!ReadLine(text, size, &position, &line) || line != "100") return false;
    // A version line with nothing after it is a valid, empty model.
    if (!ReadLine(text, size, &position, &line)) return true;
    // The count bounds the lines read; the commands grow only as lines arrive.
    const int32_t count = LeadingInt(line.c_str(), nullptr);
    // A line that fails to parse is skipped but still counts towards the total.
    for (int32_t i = 0; i < count && ReadLine(text, size, &position, &line); ++i) {
        SModelCommand command;
        if (ParseCommand(line, &command)) m_commands.push_back(command);
    }
    return true;
}

bool C3DModel::Load(const char* path) {
    int size = 0;
    void* block = LoadSave_ReadFile(path, &size);
    if (!block) {
        Clear();
        return false;
    }
    const bool loaded = size > 0 && LoadFromText(static_cast<const char*>(block), size_t(size));
    MemoryManager::Free(block);
    return loaded;
}

// Writes the form that LoadFromText reads: version, count, then one line per command with all ten
// fields, used or not. Four decimals are kept, so 0.00004 is saved as 0.
std::string C3DModel::SaveToText() const {
    std::string text = std::to_string(kFormatVersion) + "\n" + std::to_string(m_commands.size()) + "\n";
    // The longest float needs 39 digits before the point, so 64 characters are enough.
    char field[64];
    for (const SModelCommand& c : m_commands) {
        text += std::to_string(c.kind);
        for (int i = 0; i < kFields; ++i) {
            const double value = Model_IsIntegerField(c.kind, i) ? double(Model_GetInt(c, i)) : double(c.f[i]);
            std::snprintf(field, sizeof field, " %10.4f", value);
            text += field;
        }
        text += "\n";
    }
    return text;
}

bool C3DModel::Save(const char* path) const {
    std::FILE* file = std::fopen(path, "w");
    if (!file) return false;
    const std::string text = SaveToText();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The close comes first in the expression so that it happens even after a failed write; it can
    // itself report a failure of buffered data.
    return std::fclose(file) == 0 && written;
}

// Sets the flag when something used the draw colour: an even vertex kind or any shape. It is never
// set back to false, so the caller must start it so.
void C3DModel::Replay(int32_t texture, bool* drawColoured) const {
    for (const SModelCommand& c : m_commands) {
        if (c.kind == 0) {
            Prim_Begin(Real_RoundToInt32(double(c.f[0])), texture);
        } else if (c.kind == 1) {
            Prim_End();
        } else if (c.kind <= 9) {
            ReplayVertex(c);
            if (c.kind % 2 == 0) *drawColoured = true;
        } else {
            ReplayShape(c, texture);
            *drawColoured = true;
        }
    }
}

void C3DModel::Draw(float x, float y, float z, int32_t texture) {
    // The draw colour at this moment is the key that tells whether a recording is up to date.
    const uint32_t key = Prim_DrawColour();
    for (SRecording& recording : m_recordings) {
        if (recording.texture != texture) continue;
        // Recolours only when the colour differs and the recording depends on it.
        if (recording.recorder->keyColour != kNeverRecolour && recording.recorder->keyColour != key)
            GraphicsRecorder_Recolour(recording.recorder, key);
        GraphicsRecorder_Draw(recording.recorder, x, y, z);
        return;
    }
    auto* recorder = new GraphicsRecorder;
    recorder->texture = GR_Texture_From_Handle(texture);
    recorder->keyColour = key;
    m_recordings.push_back({texture, recorder});
    // While this pointer is set, the replayed primitives go into the recorder. It is cleared again
    // before the drawing below.
    g_PrimitiveBuilder.recorder = recorder;
    bool drawColoured = false;
    Replay(texture, &drawColoured);
    // Known only after the replay: if nothing used the draw colour, later colour changes can leave
    // the recording alone.
    if (!drawColoured) recorder->keyColour = kNeverRecolour;
    g_PrimitiveBuilder.recorder = nullptr;
    GraphicsRecorder_Draw(recorder, x, y, z);
}

// The lowest free slot is used first, so the id of a destroyed model can come to mean a new one.
int32_t Model_Create() {
    for (size_t i = 0; i < g_models.size(); ++i)
        if (!g_models[i]) {
            g_models[i] = new C3DModel;
            return int32_t(i);
        }
    if (g_models.size() == g_models.capacity()) g_models.reserve(g_models.size() + 16);
    g_models.push_back(new C3DModel);
    return int32_t(g_models.size() - 1);
}

// Returns null both for an index outside the table and for a destroyed model, so callers need one
// test.
C3DModel* Model_Get(int32_t index) {
    return index >= 0 && size_t(index) < g_models.size() ? g_models[size_t(index)] : nullptr;
}

void Model_Destroy(int32_t index) {
    if (!Model_Get(index)) return;
    delete g_models[size_t(index)];
    // The slot is emptied rather than removed, which keeps the ids of the other models valid.
    g_models[size_t(index)] = nullptr;
}

void Model_FreeAll() {
    for (size_t i = 0; i < g_models.size(); ++i) Model_Destroy(int32_t(i));
    // Swapping with an empty vector also gives back the table's memory, and ids start from 0
    // again.
    std::vector<C3DModel*>().swap(g_models);
}

void Model_Clear(int32_t index) {
    if (C3DModel* model = Model_Get(index)) model->Clear();
}

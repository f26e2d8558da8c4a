#pragma once
// A room: the resource read from the "ROOM" chunk with its settings and stored instance and tile
// records, and the running copy that holds the live instances and tiles.
#include <cstdint>

#include "Files/Object/Instance_Class.h"

class CBufferValueStream;
class CCode;
class CPhysicsWorld;
class GameImage;

struct RoomBackground {
    uint8_t visible, foreground;
    int32_t index;
    float x, y;
    uint8_t htiled, vtiled;
    float hspeed, vspeed;
    float xscale, yscale;
    uint32_t blend;
    float alpha;
};

struct RoomView {
    uint8_t visible;
    float xview, yview, wview, hview;
    int32_t xport, yport, wport, hport;
    float angle;
    int32_t hborder, vborder;
    int32_t hspeed, vspeed;  // -1 unlimited
    int32_t object;          // an object index, an instance id or -1
    int32_t surface_id;
};

struct RoomTile {
    float x, y;
    int32_t background;
    int32_t left, top, width, height;
    float depth;
    int32_t id;
    float xscale, yscale;
    uint32_t blend;
    float alpha;
    uint8_t visible;
};

// A stored instance record (36 bytes in the file): the creation-code word holds the index of
// the record's entry in the creation-code table once loaded.
struct RoomInstanceRecord {
    int32_t x, y, object, id, code;
    float xscale, yscale;
    uint32_t colour;
    float rotation;
};
// A stored tile record (48 bytes in the file).
struct RoomTileRecord {
    int32_t x, y, background, left, top, width, height, depth, id;
    float xscale, yscale;
    uint32_t colour;
};

// What a room was made from: its stored instance and tile records. Records read from the game
// file are copied out of it, so that a run-time record list can grow the same way.
struct RoomRecord {
    int32_t instanceCount;
    RoomInstanceRecord* instances;  // owned block, null when none
    int32_t tileCount;
    RoomTileRecord* tiles;
    int32_t references;  // rooms sharing the record
};

class CRoom {
public:
    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // Reads a ROOM entry at offset; false (damage reported on the image) when anything in it lies
    // outside the image.
    bool LoadFromChunk(GameImage& image, uint32_t entry, int version);
    void Assign(const CRoom* source, bool fromRecords);
    void Reset();
    void Clear();
    void SetName(const char* text);
    void SetCaption(const char* text);
    void SetCode(const char* text);
    int32_t AddInstanceRecord(int32_t x, int32_t y, int32_t object);
    void ClearInstanceRecords();
    int32_t AddTileRecord(int32_t background, int32_t left, int32_t top, int32_t width, int32_t height, int32_t x,
                          int32_t y, int32_t depth, float xscale, float yscale, uint32_t colour);
    void ScrollBackgrounds();

    // The room's record in a saved game: settings, backgrounds, views, tiles, then the active and
    // the inactive instances.
    void WriteState(CBufferValueStream& stream);
    // Fills a new, empty room from its record. The instances join no object list and no id map
    // (JoinWorld does that when the room becomes current); the tile id counter is left as it
    // was. False when the record is cut short or damaged.
    bool ReadState(CBufferValueStream& stream);
    // The room's instances enter the id map, and those not deactivated their objects' lists.
    void JoinWorld();

    // Instance lists.
    CInstance* AddInstance(float x, float y, int32_t objectIndex);
    void RemoveInstance(CInstance* instance);
    void RemoveMarked();
    void UpdateActivation();
    void DestroyActiveInstances();
    void DestroyInactiveInstances();

    // Tiles.
    int32_t AddTile(const RoomTile& tile);
    int32_t FindTile(int32_t id);
    int32_t FindTileAt(int32_t x, int32_t y, bool foreground);
    int32_t FindTileInLayer(float depth, int32_t x, int32_t y);
    void HideTileLayer(float depth);
    void ShowTileLayer(float depth);
    void ShiftTileLayer(float depth, float dx, float dy);
    void SetTileLayerDepth(float depth, float newDepth);
    void DeleteTile(int32_t index);
    void DeleteTilesAt(int32_t x, int32_t y, bool foreground);
    void DeleteTileLayer(float depth);
    void DeleteTileLayerAt(float depth, int32_t x, int32_t y);
    void ClearTiles();
    void SortTiles();

    int32_t tile_cache = -1;
    CRoom* self;
    char* caption = nullptr;
    int32_t speed = 30;
    int32_t width = 640, height = 480;
    uint8_t persistent = 0;
    uint32_t colour = 0xC0C0C0;
    uint8_t show_colour = 1;
    RoomBackground* backgrounds[8];
    uint8_t views_enabled = 0;
    uint8_t clear_view_background = 0;
    uint8_t clear_display_buffer = 0;
    RoomView* views[8];
    char* code_text = nullptr;
    CCode* code = nullptr;  // shared by copies; owned by the creation-code objects of the game
    uint8_t physics_enabled = 0;
    int32_t gravity_x = 0, gravity_y = 0;
    float pixels_to_metres = 0;
    CPhysicsWorld* physics_world = nullptr;  // owned; null when the room has none
    SInstanceList active;
    SInstanceList inactive;
    int32_t* new_ids = nullptr;
    int32_t new_id_count = 0;
    RoomRecord* record = nullptr;
    int32_t tile_count = 0;
    int32_t tile_capacity = 0;
    RoomTile* tiles = nullptr;
    char* name = nullptr;
    uint8_t created_at_run_time = 0;

private:
    void Defaults();
    void RemoveTiles(bool (*matches)(const RoomTile& tile, const void* context), const void* context);
};

// The last tile id used (a tile added at run time takes the next one).
extern int32_t Tile_LastId;
void Tile_SetIdCounter(int32_t lastId);
// Advances the counter and returns the new tile id.
int32_t Tile_NextId();

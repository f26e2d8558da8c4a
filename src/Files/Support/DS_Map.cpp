/*
 * Keeps pairs of script values in a chained hash and reaches them by key, by place in the walk or
 * through a map handle. Keyed access goes through KeyHash and FindNode; Add, Set and Replace
 * search first and call Append only for a missing key. The neighbour functions leave the hash
 * aside and scan the walk with SameKey. The by-name functions build temporary script values from C
 * texts and reals, then use the same methods.
 */
#include "Files/Support/DS_Map.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/Support_CRC32.h"

namespace {

using Node = Hash<MapEntry>::Node;

// Larger requests get this many buckets (16 MiB of chain heads).
constexpr uint32_t kMaxBuckets = 1u << 20;

// A request of 1000 gives 1024 buckets, 1024 stays as it is, and 0 or less gives 4096.
uint32_t BucketsFor(int32_t requested) {
    if (requested < 1) return CDS_Map::kDefaultBuckets;
    uint32_t buckets = 1;
    while (buckets < uint32_t(requested) && buckets < kMaxBuckets) buckets <<= 1;
    return buckets;
}

// The exact key match of the walk's neighbours.
bool SameKey(const ScriptValue& entryKey, const ScriptValue& key) {
    if (entryKey.Kind() != key.kind) return false;
    if (key.kind == VALUE_REAL) return entryKey.real == key.real;
    if (key.kind == VALUE_STRING) {
        // A null text matches only another null text, and strcmp never sees one.
        if (!entryKey.str || !key.str) return entryKey.str == key.str;
        return std::strcmp(entryKey.str, key.str) == 0;
    }
    return false;
}

}  // namespace

MapEntry::~MapEntry() {
    ScriptValue_Free(key);
    ScriptValue_Free(value);
}

CDS_Map::CDS_Map(int32_t bucketCount) : m_hash(BucketsFor(bucketCount)) {}

CDS_Map::~CDS_Map() { Clear(); }

// Texts hash by content, other kinds by the eight payload bytes. The kind itself is not hashed, so
// the equality test after the lookup has to tell kinds apart.
uint32_t CDS_Map::KeyHash(const ScriptValue& key) {
    if (key.kind == VALUE_STRING) return CRC32_String(key.str);
    return CRC32_Buffer(&key.v64, sizeof key.v64);
}

Node* CDS_Map::FindNode(const ScriptValue& key) const {
    uint32_t hash = KeyHash(key);
    for (Node* node = m_hash.FindNode(hash); node; node = node->next)
        if (node->key == hash && ScriptValue_Equals(node->value->key, key)) return node;
    return nullptr;
}

MapEntry* CDS_Map::Find(const ScriptValue& key) const {
    Node* node = FindNode(key);
    return node ? node->value : nullptr;
}

// Makes no search, so a caller that wants unique keys must have looked first. The map stores its
// own copies and the caller keeps ownership of both arguments.
void CDS_Map::Append(const ScriptValue& key, const ScriptValue& value) {
    auto* entry = new MapEntry{};
    ScriptValue_Copy(entry->key, key);
    ScriptValue_Copy(entry->value, value);
    m_hash.Insert(KeyHash(entry->key), entry);
}

bool CDS_Map::Add(const ScriptValue& key, const ScriptValue& value) {
    if (Find(key)) return false;
    Append(key, value);
    return true;
}

void CDS_Map::Set(const ScriptValue& key, const ScriptValue& value, ScriptValue* old) {
    MapEntry* entry = Find(key);
    if (!entry) {
        if (old) ScriptValue_Copy(*old, value);
        Append(key, value);
        return;
    }
    // The old value has to be copied out before the entry is overwritten below. The new key has
    // the hash of the one it replaces, so the entry may stay in its chain.
    if (old) ScriptValue_Copy(*old, entry->value);
    ScriptValue_Copy(entry->key, key);
    ScriptValue_Copy(entry->value, value);
}

// Unlike Set, a match keeps the stored key and changes only the value.
bool CDS_Map::Replace(const ScriptValue& key, const ScriptValue& value) {
    if (MapEntry* entry = Find(key)) {
        ScriptValue_Copy(entry->value, value);
        return true;
    }
    Append(key, value);
    return false;
}

// For a missing key FindNode gives null, which is handed to DeleteNode as it is.
bool CDS_Map::Delete(const ScriptValue& key) { return m_hash.DeleteNode(FindNode(key), DisposeMode::DeleteObject); }

void CDS_Map::Release() { m_hash.Clear(DisposeMode::DeleteObject); }

void CDS_Map::Clear() {
    // Destroying a nested container can lead back here when maps name each other in a circle. The
    // flag ends that second call while the outer loop is still walking the entries.
    if (m_clearing) return;
    m_clearing = true;
    // Only values are checked for marks, not keys. The entries must outlast this loop, so Release
    // comes after it.
    for (auto it = m_hash.Begin(); !it.AtEnd(); it.Next()) DS_DestroyMarked(it.Value()->value);
    Release();
    m_clearing = false;
}

void CDS_Map::CopyFrom(const CDS_Map& other) {
    // Release would otherwise empty the source before it is read.
    if (&other == this) return;
    Release();
    // Append keeps repeated keys. This map keeps its own bucket count, so the walk order can
    // differ from the source's.
    for (auto it = other.m_hash.Begin(); !it.AtEnd(); it.Next()) Append(it.Value()->key, it.Value()->value);
}

MapEntry* CDS_Map::FindFirst() const { return m_hash.Begin().Value(); }

MapEntry* CDS_Map::FindLast() const {
    MapEntry* last = nullptr;
    for (auto it = m_hash.Begin(); !it.AtEnd(); it.Next()) last = it.Value();
    return last;
}

// Scans from the first entry on each call, so stepping through a map of 4 entries compares 1 + 2 +
// 3 + 4 = 10 keys.
MapEntry* CDS_Map::FindNext(const ScriptValue& key) const {
    for (auto it = m_hash.Begin(); !it.AtEnd(); it.Next()) {
        if (!SameKey(it.Value()->key, key)) continue;
        it.Next();
        return it.Value();
    }
    return nullptr;
}

// Null means either that the key is the first entry or that it was not found.
MapEntry* CDS_Map::FindPrevious(const ScriptValue& key) const {
    MapEntry* previous = nullptr;
    for (auto it = m_hash.Begin(); !it.AtEnd(); it.Next()) {
        if (SameKey(it.Value()->key, key)) return previous;
        previous = it.Value();
    }
    return nullptr;
}

namespace {

// A text key and a text value (when one is given, else the real), freed with the pair.
struct NamedPair {
    ScriptValue key{}, value{};
    NamedPair(const char* name, double real, const char* text) {
        // The value slot owns its text and the destructor frees it, so the caller's text is
        // duplicated.
        ScriptValue_SetString(key, String_Duplicate(name));
        if (text)
            ScriptValue_SetString(value, String_Duplicate(text));
        else
            ScriptValue_SetReal(value, real);
    }
    ~NamedPair() {
        ScriptValue_Free(key);
        ScriptValue_Free(value);
    }
};

}  // namespace

bool CDS_Map::AddByName(const char* key, double real, const char* text) {
    NamedPair pair(key, real, text);
    return Add(pair.key, pair.value);
}

void CDS_Map::SetByName(const char* key, double real, const char* text) {
    NamedPair pair(key, real, text);
    Set(pair.key, pair.value, nullptr);
}

// The result points into the map's entry and must not be used after that entry is removed. The 0
// in the pair is filler, as only the key is searched.
const ScriptValue* CDS_Map::FindByName(const char* key) const {
    NamedPair pair(key, 0, nullptr);
    const MapEntry* entry = Find(pair.key);
    return entry ? &entry->value : nullptr;
}

int32_t DsMap_BuildFromArgs(int32_t count, const DsMapArg* pairs) {
    auto* map = new CDS_Map();
    for (int32_t i = 0; i < count; ++i) map->AddByName(pairs[i].key, pairs[i].real, pairs[i].text);
    return DsMaps.Add(map);
}

bool DsMap_AddTextReal(int32_t handle, const char* key, double real) {
    CDS_Map* map = DsMaps.Get(handle);
    return map && map->AddByName(key, real, nullptr);
}

bool DsMap_FindReal(int32_t handle, const char* key, double* real) {
    CDS_Map* map = DsMaps.Get(handle);
    if (!map) return false;
    ScriptValue keyValue{};
    ScriptValue_SetString(keyValue, String_Duplicate(key));
    const MapEntry* entry = map->Find(keyValue);
    // The entry belongs to the map, so freeing the search key leaves it valid.
    ScriptValue_Free(keyValue);
    // The mask drops the top eight bits of the kind, so a real with flags there still counts.
    if (!entry || (entry->value.kind & 0xFFFFFF) != VALUE_REAL) return false;
    *real = entry->value.real;
    return true;
}

// A null text stores the real 0 instead.
bool DsMap_AddTextText(int32_t handle, const char* key, const char* text) {
    CDS_Map* map = DsMaps.Get(handle);
    return map && map->AddByName(key, 0.0, text);
}

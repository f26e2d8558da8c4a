#pragma once
// ds_map: script-value keys to script values in a chained hash over the keys' CRC-32. Entries
// are appended to their bucket's chain, so the walk (buckets in order, each chain from its head)
// follows the keys' hashes and, within a bucket, the order of insertion. A map owns the lists
// and maps that its marked values name and destroys them when it is cleared or destroyed.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"
#include "Platform/Hash.h"

struct MapEntry {
    ScriptValue key;
    ScriptValue value;
    ~MapEntry();
};

class CDS_Map {
public:
    static constexpr uint32_t kDefaultBuckets = 4096;

    // Rounds the bucket count up to a power of two; below 1 gives the default.
    explicit CDS_Map(int32_t bucketCount = int32_t(kDefaultBuckets));
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    static uint32_t KeyHash(const ScriptValue& key);

    int32_t Size() const { return m_hash.Count(); }
    bool Empty() const { return m_hash.Count() == 0; }
    uint32_t BucketCount() const { return m_hash.BucketCount(); }
    bool IsClearing() const { return m_clearing; }

    // The entry whose key has the same hash and is equal (ScriptValue_Equals), else null.
    MapEntry* Find(const ScriptValue& key) const;
    bool Exists(const ScriptValue& key) const { return Find(key) != nullptr; }
    // False, changing nothing, when the key is present.
    bool Add(const ScriptValue& key, const ScriptValue& value);
    // Overwrites the matching entry's key and value (the out value, when given, receives the old
    // value), else adds the pair (the out value receives the given value).
    void Set(const ScriptValue& key, const ScriptValue& value, ScriptValue* old);
    // True when the key was present and its value replaced; false when the pair was added.
    bool Replace(const ScriptValue& key, const ScriptValue& value);
    // Removes the matching entry; a container its value names stays.
    bool Delete(const ScriptValue& key);
    // Destroys the containers that marked values name, then releases every entry.
    void Clear();
    // Copies of the other map's entries, marks included (the copy names the same containers);
    // this map's own entries are released without destroying nested containers.
    void CopyFrom(const CDS_Map& other);

    // The walk: first and last entries, and the entries around the first whose key is exactly
    // the given one (same kind, reals ==, texts byte-equal; other kinds never match).
    MapEntry* FindFirst() const;
    MapEntry* FindLast() const;
    MapEntry* FindNext(const ScriptValue& key) const;
    MapEntry* FindPrevious(const ScriptValue& key) const;

    // The text form: entries in walk order as "kinds:key:value", separated by ','. ReadText
    // empties the map and appends each entry as it comes (equal keys twice stay twice); a text
    // the writer cannot have made is refused (false) and the map is left as it was.
    char* WriteText() const;
    bool ReadText(const char* text);

    // Adds a text key with a text value when one is given, else the real.
    bool AddByName(const char* key, double real, const char* text);
    // Sets a text key to a text value when one is given, else to the real.
    void SetByName(const char* key, double real, const char* text);
    // The value of a text key, else null.
    const ScriptValue* FindByName(const char* key) const;

    // Appends an entry without looking for an equal key (the text form's reader).
    void Append(const ScriptValue& key, const ScriptValue& value);
    Hash<MapEntry>::Iterator Begin() const { return m_hash.Begin(); }

private:
    Hash<MapEntry>::Node* FindNode(const ScriptValue& key) const;
    void Release();

    Hash<MapEntry> m_hash;
    bool m_clearing = false;
};

// One pair of an asynchronous result: a text key with a text value when one is given, else the
// real.
struct DsMapArg {
    const char* key;
    double real;
    const char* text;
};

// A new map (default buckets) holding the pairs in order (of two equal keys the first wins), in a
// free slot of the map table; returns its handle.
int32_t DsMap_BuildFromArgs(int32_t count, const DsMapArg* pairs);
// Adds a pair to the map of a handle the caller knows to be valid.
bool DsMap_AddTextReal(int32_t handle, const char* key, double real);
bool DsMap_AddTextText(int32_t handle, const char* key, const char* text);
// The real under a text key of a map; false when the handle, the key or a real value is missing.
bool DsMap_FindReal(int32_t handle, const char* key, double* real);

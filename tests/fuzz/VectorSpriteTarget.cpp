// A ".vns" vector sprite file: read as sprite_add reads it; what loads is drawn-ready data
// whose every index names something that exists.
#include <cstdint>
#include <cstdlib>

#include "FuzzRunner.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Vector_Data.h"

// Loads each input as a sprite and, if that succeeds, checks frames and then items down to their
// parts, aborting so that the fuzzer reports a broken rule.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSprite sprite;
    if (!sprite.LoadVectorData(data, size, 0, 0)) return 0;
    const CVectorData& v = *sprite.vectorData;
    for (const SVectorFrame& frame : v.frames)
        for (const SVectorObject& object : frame.objects)
            if (object.item < 0 || size_t(object.item) >= v.items.size()) std::abort();
    for (const SVectorItem& item : v.items)
        for (const SVectorSubShape& shape : item.subShapes)
            for (const SVectorPart& part : shape.parts) {
                // An index counts pairs of entries in fillPoints: with 6 entries, index 2 passes
                // (4 < 6) and index 3 aborts (6 >= 6).
                for (uint16_t index : part.fillTriangles)
                    if (2 * size_t(index) >= part.fillPoints.size()) std::abort();
                for (uint16_t index : part.lineTriangles)
                    if (2 * size_t(index) >= part.linePoints.size()) std::abort();
                // A part may have no edges; with edges, edgeOffsets must be exactly as long as
                // fillPoints.
                if (!part.edges.empty() && part.edgeOffsets.size() != part.fillPoints.size()) std::abort();
            }
    return 0;
}

#include "Files/Sound/Audio_Maps.h"

// SEAM: the containers' map builder (DsMap_BuildFromArgs) is not in this tree yet; until it is,
// no map can be made and the queries answer -1.
int32_t Audio_BuildMap(const AudioMapEntry*, int32_t) { return -1; }

#include "GameWriter/ChunkLayouts.h"

#include "Files/Option/Option.h"
#include "Files/Runner/GameHeader.h"

void WriteGeneralHeader(GameFileWriter& writer, const HeaderSpec& spec) {
    int orderWord = GameHeader_RoomOrderWord(spec.version);
    writer.BeginChunk(spec.tag);
    for (int word = 0; word < orderWord; ++word) {
        switch (word) {
        case 0: writer.U32(spec.release | uint32_t(spec.version) << 8); break;
        case 1: writer.NameRef(spec.displayName); break;
        case 2: writer.NameRef(spec.configName); break;
        case 3: writer.U32(spec.lastInstanceId); break;
        case 4: writer.U32(spec.lastTileId); break;
        case 5: writer.I32(spec.gameId); break;
        case 10: writer.NameRef(spec.gameName); break;
        case 15: writer.U32(spec.windowWidth); break;
        case 16: writer.U32(spec.windowHeight); break;
        case 17: writer.U32(spec.windowFlags); break;
        case 25: writer.NameRef(spec.caption); break;
        case 26: writer.U32(uint32_t(spec.value64)); break;
        case 27: writer.U32(uint32_t(spec.value64 >> 32)); break;
        case 28: writer.U32(uint32_t(spec.featureFlags)); break;
        case 29: writer.U32(uint32_t(spec.featureFlags >> 32)); break;
        case 30: writer.U32(spec.steamAppId); break;
        default: writer.U32(0); break;
        }
    }
    writer.U32(uint32_t(spec.roomOrder.size()));
    for (uint32_t room : spec.roomOrder) writer.U32(room);
    // Before version 8 the game name's word is also the first room's: keep it present.
    if (orderWord == 9 && spec.roomOrder.empty()) writer.NameRef(spec.gameName);
    writer.EndChunk();
}

void WriteOptions(GameFileWriter& writer, const OptionsSpec& spec) {
    int words = spec.newLayout ? kOptionsNewConstantsWord : kOptionsOldConstantsWord;
    std::vector<uint32_t> layout(size_t(words), 0);
    if (spec.newLayout) {
        layout[0] = uint32_t(-1);
        layout[1] = spec.layoutVersion;
        layout[kOptionsNewFlagsWord] = spec.flags;
    } else {
        for (int i = 0; i < kOptionFlagWordCount; ++i)
            layout[kOptionFlagWords[i].oldWord] = (spec.flags & kOptionFlagWords[i].flag) ? 1 : 0;
    }
    for (int i = 0; i < kOptionValueWordCount; ++i) {
        const OptionValueWord& entry = kOptionValueWords[i];
        auto it = spec.values.find(entry.newWord);
        if (it != spec.values.end()) layout[spec.newLayout ? entry.newWord : entry.oldWord] = uint32_t(it->second);
    }
    writer.BeginChunk("OPTN");
    for (uint32_t word : layout) writer.U32(word);
    writer.U32(uint32_t(spec.constants.size()));
    for (const auto& [name, value] : spec.constants) {
        writer.NameRef(name);
        writer.NameRef(value);
    }
    writer.EndChunk();
}

namespace {

// A table of entries written right after it: count, offsets, then each entry by write().
template <class Entry, class Write>
void WriteDebugTable(GameFileWriter& writer, const char* tag, const std::vector<Entry>& entries,
                     Write write) {
    std::vector<int> labels;
    for (const Entry& entry : entries) labels.push_back(entry.empty() ? -1 : writer.NewLabel());
    writer.BeginChunk(tag);
    writer.ListOfLabels(labels);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (labels[i] < 0) continue;
        writer.Bind(labels[i]);
        write(entries[i]);
    }
    writer.EndChunk();
}

}  // namespace

void WriteDebugInfo(GameFileWriter& writer, const DebugInfoSpec& spec) {
    WriteDebugTable(writer, "DBGI", spec.lines, [&](const std::vector<uint32_t>& lines) {
        writer.U32(uint32_t(lines.size()));
        for (uint32_t line : lines) writer.U32(line);
    });
    auto text = [&](const std::string& source) {
        writer.U32(writer.Position() + 4);
        writer.InlineText(source);
    };
    WriteDebugTable(writer, "SCPT", spec.sources, text);
    WriteDebugTable(writer, "INST", spec.instances, text);
}

void WriteScripts(GameFileWriter& writer, const std::vector<ScriptSpec>& scripts) {
    std::vector<int> labels;
    for (const ScriptSpec& script : scripts) labels.push_back(script.name.empty() ? -1 : writer.NewLabel());
    writer.BeginChunk("SCPT");
    writer.ListOfLabels(labels);
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (labels[i] < 0) continue;
        writer.Bind(labels[i]);
        writer.NameRef(scripts[i].name.c_str());
        writer.I32(scripts[i].codeIndex);
    }
    writer.EndChunk();
}

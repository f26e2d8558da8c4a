/*
 * Turns plain spec structs into chunks of a game file, sending words to a GameFileWriter in the
 * exact order of the layout. Most chunks start with a count and one offset per slot; a slot's
 * label is bound just before its entry is written, and the offsets are filled in when the writer
 * finishes. The header and options chunks are flat runs of words instead. Lists inside an entry
 * repeat the count-and-offsets scheme. Positions, labels and pooled texts live in the writer,
 * which must have no chunk open when a chunk function is called.
 */
#include "GameWriter/ChunkLayouts.h"

#include <cstring>

#include "Files/Option/Option.h"
#include "Files/Runner/GameHeader.h"

// GameHeader_RoomOrderWord gives the number of words ahead of the room count, so the version
// decides how far the loop runs. A field whose case lies past that point is left out without
// notice, and word numbers with no case are filled with 0 to keep later fields in place.
void WriteGeneralHeader(GameFileWriter& writer, const HeaderSpec& spec) {
    int orderWord = GameHeader_RoomOrderWord(spec.version);
    writer.BeginChunk(spec.tag);
    for (int word = 0; word < orderWord; ++word) {
        switch (word) {
        // The release takes the low byte and the version the next one: release 0 with version 13
        // gives 0x0D00.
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
        // 64-bit values take two words, low half first.
        case 26: writer.U32(uint32_t(spec.value64)); break;
        case 27: writer.U32(uint32_t(spec.value64 >> 32)); break;
        case 28: writer.U32(uint32_t(spec.featureFlags)); break;
        case 29: writer.U32(uint32_t(spec.featureFlags >> 32)); break;
        case 30: writer.U32(uint32_t(spec.steamAppId)); break;
        default: writer.U32(0); break;
        }
    }
    // With orderWord 9 the loop stops after word 8, so this count is word 9 and the first room is
    // word 10, the word that case 10 fills in longer headers.
    writer.U32(uint32_t(spec.roomOrder.size()));
    for (uint32_t room : spec.roomOrder) writer.U32(room);
    // Before version 8 the game name's word is also the first room's: keep it present.
    if (orderWord == 9 && spec.roomOrder.empty()) writer.NameRef(spec.gameName);
    writer.EndChunk();
}

// The words ahead of the constants are built in memory first, because the option tables give
// positions and not a writing order. Words that nothing sets stay 0.
void WriteOptions(GameFileWriter& writer, const OptionsSpec& spec) {
    // The count of constants sits at this word, so it is also the size of the array. The word
    // numbers used from both tables must stay below it.
    int words = spec.newLayout ? kOptionsNewConstantsWord : kOptionsOldConstantsWord;
    std::vector<uint32_t> layout(size_t(words), 0);
    if (spec.newLayout) {
        layout[0] = uint32_t(-1);
        layout[1] = spec.layoutVersion;
        layout[kOptionsNewFlagsWord] = spec.flags;
    } else {
        // The old layout has one word per switch: a set bit becomes 1 and a clear one 0, in the
        // word the table row names. Bits without a row are dropped.
        for (int i = 0; i < kOptionFlagWordCount; ++i)
            layout[kOptionFlagWords[i].oldWord] = (spec.flags & kOptionFlagWords[i].flag) ? 1 : 0;
    }
    for (int i = 0; i < kOptionValueWordCount; ++i) {
        const OptionValueWord& entry = kOptionValueWords[i];
        // Values are keyed by new-layout word even when the old layout is written; the row
        // translates the key to oldWord. Keys that match no row are ignored.
        auto it = spec.values.find(entry.newWord);
        if (it != spec.values.end()) layout[spec.newLayout ? entry.newWord : entry.oldWord] = uint32_t(it->second);
    }
    writer.BeginChunk("OPTN");
    for (uint32_t word : layout) writer.U32(word);
    writer.U32(uint32_t(spec.constants.size()));
    // Constants follow their count directly, two words each, with no offsets.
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
    // Labels are made first because the offsets come ahead of the entries. An empty entry gets -1,
    // which is written as offset 0 and skipped below, so the other indices do not shift: {a,
    // empty, b} gives count 3 and the offsets of a, 0 and b.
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
    // An entry is a word with the file offset of the text, then the text itself: at position 100
    // the word holds 104 and the characters start at 104. The text stays out of the pool, so a
    // file made of these chunks alone gets no string table.
    auto text = [&](const std::string& source) {
        writer.U32(writer.Position() + 4);
        writer.InlineText(source);
    };
    WriteDebugTable(writer, "SCPT", spec.sources, text);
    WriteDebugTable(writer, "INST", spec.instances, text);
}

// ScriptSpec has no present flag, so the labels are made here and not by BeginListChunk. The
// layout differs from the SCPT chunk of WriteDebugInfo: an entry here is two words, the name's
// offset and the code index.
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

namespace {

// Copies the float's bits unchanged, so 1.0f is stored as 0x3F800000. A plain cast to uint32_t
// would convert the value and store 1.
void F32(GameFileWriter& writer, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    writer.U32(bits);
}

// A list {count, offsets} whose entries are written by entry(i) right after it.
template <class Entry>
void LabelledList(GameFileWriter& writer, size_t count, Entry entry) {
    // Unlike the resource lists, this one has no empty slots, and a count of 0 leaves a lone zero
    // word. entry(i) may call LabelledList again, since the inner list has its own labels and
    // offsets count from the start of the file.
    std::vector<int> labels;
    for (size_t i = 0; i < count; ++i) labels.push_back(writer.NewLabel());
    writer.ListOfLabels(labels);
    for (size_t i = 0; i < count; ++i) {
        writer.Bind(labels[i]);
        entry(i);
    }
}

// Must stay above 15, the index of the source word in WriteActionList, or that word would not be
// written.
constexpr int kActionRecordWords = 16;

// An action list of one action record whose code words hold the CODE index and the source.
void WriteActionList(GameFileWriter& writer, int32_t codeIndex, const char* source) {
    // Starting at position 200, this writes the count 1 at 200, the offset 208 at 204, and the
    // record's 16 words in bytes 208 to 271.
    LabelledList(writer, 1, [&](size_t) {
        for (int word = 0; word < kActionRecordWords; ++word) {
            if (word == 8) writer.I32(codeIndex);
            else if (word == 15) writer.NameRef(source);
            else writer.U32(0);
        }
    });
}

}  // namespace

void WriteTimeLines(GameFileWriter& writer, const std::vector<TimeLineSpec>& timeLines) {
    std::vector<int> labels = writer.BeginListChunk("TMLN", timeLines);
    for (size_t i = 0; i < timeLines.size(); ++i) {
        if (labels[i] < 0) continue;
        const TimeLineSpec& line = timeLines[i];
        writer.Bind(labels[i]);
        writer.NameRef(line.name.c_str());
        writer.U32(uint32_t(line.moments.size()));
        // Moments are a table of step and offset pairs, which LabelledList cannot write. The table
        // must be complete before the first action list, hence two loops. With two moments, an
        // entry at P has its pairs at P+8 and P+16 and its first list at P+24.
        std::vector<int> lists;
        for (const MomentSpec& moment : line.moments) {
            lists.push_back(writer.NewLabel());
            writer.I32(moment.step);
            writer.LabelRef(lists.back());
        }
        for (size_t k = 0; k < line.moments.size(); ++k) {
            writer.Bind(lists[k]);
            WriteActionList(writer, line.moments[k].codeIndex, line.moments[k].source);
        }
    }
    writer.EndChunk();
}

void WriteShaders(GameFileWriter& writer, const std::vector<ShaderSpec>& shaders) {
    std::vector<int> labels = writer.BeginListChunk("SHDR", shaders);
    for (size_t i = 0; i < shaders.size(); ++i) {
        if (labels[i] < 0) continue;
        const ShaderSpec& shader = shaders[i];
        writer.Bind(labels[i]);
        writer.NameRef(shader.name.c_str());
        writer.U32(shader.kind);
        // Eight words are written whatever the spec holds, so no count goes with them. An empty
        // text is passed as null because NameRef would otherwise pool it and write an offset.
        for (const std::string& text : shader.texts) writer.NameRef(text.empty() ? nullptr : text.c_str());
        writer.U32(uint32_t(shader.attributes.size()));
        for (const std::string& attribute : shader.attributes) writer.NameRef(attribute.c_str());
    }
    writer.EndChunk();
}

void WritePaths(GameFileWriter& writer, const std::vector<PathSpec>& paths) {
    std::vector<int> labels = writer.BeginListChunk("PATH", paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (labels[i] < 0) continue;
        const PathSpec& path = paths[i];
        writer.Bind(labels[i]);
        writer.NameRef(path.name.c_str());
        writer.I32(path.kind);
        writer.U32(path.closed ? 1 : 0);
        writer.I32(path.precision);
        // Points follow the count directly at 12 bytes each, so three points take 36 bytes.
        writer.U32(uint32_t(path.points.size()));
        for (const PathPointSpec& point : path.points) {
            F32(writer, point.x);
            F32(writer, point.y);
            F32(writer, point.speed);
        }
    }
    writer.EndChunk();
}

namespace {

// Groups the flat event list by type: the outer list has one entry per event type, and an inner
// list holds the matching events in spec order. With 12 types and events of types 0, 0 and 3, list
// 0 has two entries, list 3 has one and the other ten are a zero count. An event whose type is
// negative or not below eventTypes matches no list and is not written.
void WriteEventTable(GameFileWriter& writer, const ObjectSpec& object) {
    LabelledList(writer, object.eventTypes, [&](size_t type) {
        std::vector<const EventSpec*> events;
        for (const EventSpec& event : object.events)
            if (size_t(event.type) == type) events.push_back(&event);
        LabelledList(writer, events.size(), [&](size_t k) {
            writer.I32(events[k]->subtype);
            WriteActionList(writer, events[k]->codeIndex, events[k]->source);
        });
    });
}

// Takes one word either way, so the fields after it keep their places. Action records differ: they
// hold both forms at once.
void CodeWord(GameFileWriter& writer, bool sourceText, int32_t codeIndex, const char* source) {
    if (sourceText) writer.NameRef(source);
    else writer.I32(codeIndex);
}

}  // namespace

void WriteObjects(GameFileWriter& writer, const std::vector<ObjectSpec>& objects, int version) {
    std::vector<int> labels = writer.BeginListChunk("OBJT", objects);
    for (size_t i = 0; i < objects.size(); ++i) {
        const ObjectSpec& object = objects[i];
        // The same flag made BeginListChunk hand out -1, so this skips exactly the slots that have
        // no label to bind.
        if (!object.present) continue;
        writer.Bind(labels[i]);
        writer.NameRef(object.name);
        writer.U32(object.spriteWord);
        writer.U32(object.visible);
        writer.U32(object.solid);
        writer.I32(object.depth);
        writer.U32(object.persistent);
        writer.I32(object.parent);
        writer.I32(object.mask);
        // For versions below 6 the event table follows the mask directly.
        if (version >= 6) {
            writer.U32(object.usesPhysics);
            writer.U32(object.sensor);
            writer.I32(object.shape);
            F32(writer, object.density);
            F32(writer, object.restitution);
            writer.I32(object.group);
            F32(writer, object.linearDamping);
            F32(writer, object.angularDamping);
            // The count stands apart from its points: from version 9 on, three more words come
            // between them.
            writer.U32(uint32_t(object.points.size()));
            if (version >= 9) {
                F32(writer, object.friction);
                writer.U32(object.awake);
                writer.U32(object.kinematic);
            }
            for (const auto& [x, y] : object.points) {
                F32(writer, x);
                F32(writer, y);
            }
        }
        WriteEventTable(writer, object);
    }
    writer.EndChunk();
}

void WriteRooms(GameFileWriter& writer, const std::vector<RoomSpec>& rooms, bool sourceText, int version) {
    std::vector<int> labels = writer.BeginListChunk("ROOM", rooms);
    for (size_t r = 0; r < rooms.size(); ++r) {
        const RoomSpec& room = rooms[r];
        if (!room.present) continue;
        // The order is backgrounds, views, instances, tiles. It fixes which offset word belongs to
        // which list, so the Bind calls below must use the same indices.
        int lists[4] = {writer.NewLabel(), writer.NewLabel(), writer.NewLabel(), writer.NewLabel()};
        writer.Bind(labels[r]);
        writer.NameRef(room.name);
        writer.NameRef(room.caption);
        writer.I32(room.width);
        writer.I32(room.height);
        writer.I32(room.speed);
        writer.U32(room.persistent);
        writer.U32(room.colour);
        writer.U32(room.showColour);
        CodeWord(writer, sourceText, room.codeIndex, room.source);
        writer.U32(room.flags);
        for (int list : lists) writer.LabelRef(list);
        // These eight words lie between the four offsets and the lists. They move the background
        // list from 56 to 88 bytes after the room's start, and the offsets follow by themselves
        // because they are labels.
        if (version >= 6) {
            writer.U32(room.physics);
            for (int word = 0; word < 4; ++word) writer.U32(0);
            F32(writer, room.gravityX);
            F32(writer, room.gravityY);
            F32(writer, room.pixelsToMetres);
        }
        writer.Bind(lists[0]);
        LabelledList(writer, room.backgrounds.size(), [&](size_t i) {
            const RoomBackgroundSpec& b = room.backgrounds[i];
            // A range-for over a braced list needs one element type, hence the casts of the bools.
            // The order in the braces is the order in the file, ten words per background.
            for (int32_t word : {int32_t(b.visible), int32_t(b.foreground), b.index, b.x, b.y, int32_t(b.htiled),
                                 int32_t(b.vtiled), b.hspeed, b.vspeed, int32_t(b.stretch)})
                writer.I32(word);
        });
        writer.Bind(lists[1]);
        LabelledList(writer, room.views.size(), [&](size_t i) {
            const RoomViewSpec& v = room.views[i];
            for (int32_t word : {int32_t(v.visible), v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport,
                                 v.hport, v.hborder, v.vborder, v.hspeed, v.vspeed, v.object})
                writer.I32(word);
        });
        writer.Bind(lists[2]);
        LabelledList(writer, room.instances.size(), [&](size_t i) {
            const RoomInstanceSpec& n = room.instances[i];
            writer.I32(n.x);
            writer.I32(n.y);
            writer.I32(n.object);
            writer.I32(n.id);
            // The creation code takes the same form as the room's own code word, since sourceText
            // holds for the whole chunk.
            CodeWord(writer, sourceText, n.codeIndex, n.source);
            F32(writer, n.xscale);
            F32(writer, n.yscale);
            writer.U32(n.colour);
            F32(writer, n.rotation);
        });
        writer.Bind(lists[3]);
        LabelledList(writer, room.tiles.size(), [&](size_t i) {
            const RoomTileSpec& t = room.tiles[i];
            // Nine integers, then two scales and the colour, make 48 bytes per tile.
            for (int32_t word : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id})
                writer.I32(word);
            F32(writer, t.xscale);
            F32(writer, t.yscale);
            writer.U32(t.colour);
        });
    }
    writer.EndChunk();
}

void WriteSounds(GameFileWriter& writer, const std::vector<SoundSpec>& sounds) {
    std::vector<int> labels = writer.BeginListChunk("SOND", sounds);
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (labels[i] < 0) continue;
        const SoundSpec& sound = sounds[i];
        writer.Bind(labels[i]);
        writer.NameRef(sound.name.c_str());
        writer.I32(sound.kind);
        writer.NameRef(sound.type.c_str());
        writer.NameRef(sound.fileName.c_str());
        writer.I32(sound.effects);
        F32(writer, sound.volume);
        F32(writer, sound.pan);
        writer.U32(sound.preload ? 1 : 0);
        // Slots in WriteAudioFiles follow the vector with no gaps, so 2 means files[2]. The caller
        // has to keep the two in step.
        writer.I32(sound.audioIndex);
    }
    writer.EndChunk();
}

// A file of zero bytes still gets a slot, with a size of 0. Entries are packed without padding: a
// 5-byte file takes 9 bytes, so the next offset need not be a multiple of 4.
void WriteAudioFiles(GameFileWriter& writer, const std::vector<std::vector<uint8_t>>& files) {
    std::vector<int> labels;
    for (size_t i = 0; i < files.size(); ++i) labels.push_back(writer.NewLabel());
    writer.BeginChunk("AUDO");
    writer.ListOfLabels(labels);
    for (size_t i = 0; i < files.size(); ++i) {
        writer.Bind(labels[i]);
        writer.U32(uint32_t(files[i].size()));
        writer.Bytes(files[i].data(), files[i].size());
    }
    writer.EndChunk();
}

namespace {

// Passing null makes the word 0 and adds nothing to the pool.
void OptionalName(GameFileWriter& writer, const std::string& text) { writer.NameRef(text.empty() ? nullptr : text.c_str()); }

// The caller must have bound the file's label at the current position. Function entries vary in
// length, six words plus one per argument type, so two arguments make 32 bytes; the offsets let a
// reader find the next one.
void WriteExtensionFile(GameFileWriter& writer, const ExtensionFileSpec& file) {
    OptionalName(writer, file.fileName);
    OptionalName(writer, file.finalName);
    OptionalName(writer, file.initName);
    writer.I32(file.kind);
    std::vector<int> labels;
    for (size_t i = 0; i < file.functions.size(); ++i) labels.push_back(writer.NewLabel());
    writer.ListOfLabels(labels);
    for (size_t i = 0; i < file.functions.size(); ++i) {
        const ExtensionFunctionSpec& function = file.functions[i];
        writer.Bind(labels[i]);
        OptionalName(writer, function.name);
        writer.I32(function.id);
        writer.I32(function.callKind);
        writer.I32(function.returnType);
        OptionalName(writer, function.externalName);
        writer.U32(uint32_t(function.argTypes.size()));
        for (int32_t type : function.argTypes) writer.I32(type);
    }
}

}  // namespace

void WriteExtensions(GameFileWriter& writer, const std::vector<ExtensionPackageSpec>& packages) {
    std::vector<int> labels = writer.BeginListChunk("EXTN", packages);
    for (size_t p = 0; p < packages.size(); ++p) {
        const ExtensionPackageSpec& package = packages[p];
        if (!package.present) continue;
        writer.Bind(labels[p]);
        OptionalName(writer, package.folderName);
        OptionalName(writer, package.name);
        OptionalName(writer, package.extraName);
        // Runs parallel to package.files, with -1 for an absent file, so f indexes both below. A
        // file's functions are written in full before the next file's label is bound.
        std::vector<int> files;
        for (const ExtensionFileSpec& file : package.files) files.push_back(file.present ? writer.NewLabel() : -1);
        writer.ListOfLabels(files);
        for (size_t f = 0; f < package.files.size(); ++f) {
            if (!package.files[f].present) continue;
            writer.Bind(files[f]);
            WriteExtensionFile(writer, package.files[f]);
        }
    }
    writer.EndChunk();
}

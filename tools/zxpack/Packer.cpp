/*
 * Turns a loaded project into the bytes of a game file and, on request, a debug file. Pack builds
 * a Packer whose Run registers the project's names with the compiler's global tables, compiles all
 * code into a list of entries, then writes the chunks through a GameFileWriter. Compiling comes
 * before writing because the script, time line, object and room records hold indices into that
 * list, kept in tables shaped like the project's own lists. In source text mode the code is still
 * compiled, so that errors are found, but the records carry the text and no code chunks are
 * written. The name tables are process-wide, so Pack_RegisterRunnerNames has to fill in the
 * built-in names before the first Pack.
 */
#include "Packer.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "Files/Code/Code_Compile.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Groups.h"
#include "Files/Code/Code_Error.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"
#include "GameWriter/ChunkLayouts.h"
#include "GameWriter/GameFileWriter.h"
#include "Images.h"
#include "Platform/MemoryManager.h"

namespace {

// Goes into the header and is also handed to the object and room writers, so all three must agree
// on one version.
constexpr uint8_t kHeaderVersion = 13;
// The counters are raised before use, so the first instance gets 100001, and this value plus the
// number of instances is the last id in use.
constexpr uint32_t kFirstInstanceId = 100000;
// Same scheme as the instance ids: the first tile gets 10000001.
constexpr uint32_t kFirstTileId = 10000000;

// One compiled piece of code: its CODE entry name and the bytecode with named references.
struct CodeEntry {
    std::string name;
    // Moved out when Run writes the code chunks; the other fields stay valid after that.
    Assembly assembly;
    // For the debug information: {code offset, source position} pairs and the source text.
    std::vector<uint32_t> lines;
    std::string source;
    // Elements of variables named without an instance: where the default instance is pushed.
    std::vector<std::pair<uint32_t, int32_t>> defaultInstanceWords;  // offset, variable id
};

// Gives the name behind a function index, or null when there is none. The extension range is
// tested before the script range, since an extension's index would pass the script test too.
// Script names come from the global Scripts table, so RegisterResourceNames must have run.
const char* FunctionName(const Project& project, int32_t index) {
    if (index >= FUNCTION_EXTENSION_BASE) {
        for (const ProjectExtension& extension : project.extensions)
            for (const ProjectExtensionFile& file : extension.files)
                for (const ProjectExtensionFunction& function : file.functions)
                    if (function.id == index - FUNCTION_EXTENSION_BASE) return function.name.c_str();
        return nullptr;
    }
    // No upper bound is checked here: the index must be one the compiler took from the same
    // Scripts table.
    if (index >= FUNCTION_SCRIPT_BASE) return Scripts.names[index - FUNCTION_SCRIPT_BASE];
    return index >= 0 && index < BuiltinFunctions.count ? BuiltinFunctions.entries[index].name : nullptr;
}

// Used twice, for the list the compiler reads back and for the chunk in the game file, so both
// describe the same functions with the same ids.
std::vector<ExtensionPackageSpec> ExtensionSpecs(const Project& project) {
    std::vector<ExtensionPackageSpec> packages;
    for (const ProjectExtension& extension : project.extensions) {
        ExtensionPackageSpec package;
        package.folderName = extension.folder;
        package.name = extension.name;
        for (const ProjectExtensionFile& source : extension.files) {
            ExtensionFileSpec file;
            file.fileName = source.fileName;
            file.initName = source.init;
            file.finalName = source.final;
            file.kind = source.kind;
            for (const ProjectExtensionFunction& from : source.functions) {
                ExtensionFunctionSpec function;
                function.name = from.name;
                function.externalName = from.externalName;
                function.id = from.id;
                // For example, a stdcall function that returns a string and takes a string and a
                // number becomes call kind 11, return type 1 and argument types 1, 2.
                function.callKind = from.stdcall ? 11 : 12;
                function.returnType = from.returnsString ? 1 : 2;
                for (bool isString : from.stringArguments) function.argTypes.push_back(isString ? 1 : 2);
                file.functions.push_back(function);
            }
            package.files.push_back(file);
        }
        packages.push_back(package);
    }
    return packages;
}

// The compiler finds extension functions where the runner does: in the packages read from a
// game file's "EXTN" chunk. A file holding only that chunk is made and read for it.
void LoadExtensions(const Project& project) {
    // Writes the extension chunk to memory, reads it back through the global game image and clears
    // the image again. This has to happen before any code is compiled, or calls to extension
    // functions would not be found.
    GameFileWriter writer;
    WriteExtensions(writer, ExtensionSpecs(project));
    std::vector<uint8_t> file = writer.Finish();
    GameImage& image = g_GameFile.image;
    image.Set(file.data(), uint32_t(file.size()), "Extension list");
    // Chunks start after the first 8 bytes of the file; NextChunk moves the position on from
    // there.
    uint32_t position = 8;
    GameChunk chunk{};
    if (image.NextChunk(&position, &chunk)) Extension_Load(chunk.payload, chunk.size);
    image.Clear();
}

// "FILE:LINE: message" from the compiler's error text ("Error in code at line N:...at position C: message").
std::string CompileErrorText(const SourceCode& code) {
    std::string text = Code_ErrorText ? Code_ErrorText : "the code does not compile";
    // Stays 1 when the text does not start with the expected words, since sscanf then leaves it
    // alone.
    int line = 1;
    std::sscanf(text.c_str(), "Error in code at line %d", &line);
    // The last "position " is taken, so the same word earlier in the message does no harm. With
    // "...at position 14: Unknown symbol" the column becomes "14" and the message "Unknown
    // symbol".
    size_t at = text.rfind("position ");
    std::string message = text;
    size_t colon = at == std::string::npos ? std::string::npos : text.find(": ", at);
    if (colon != std::string::npos) message = text.substr(colon + 2);
    // 9 is the length of "position ". Without a colon after it the length wraps to a huge number
    // and substr stops at the end of the text; without "position " the column is empty.
    std::string column = at == std::string::npos ? "" : text.substr(at + 9, colon - at - 9);
    // Code that sits inside another file has a place in it, and the line then counts from the
    // start of that code, not of the file; so it is spelled out instead of written as FILE:LINE.
    if (!code.where.empty())
        return code.file + ": " + code.where + ": line " + std::to_string(line) + ", column " + column + ": " + message;
    return code.file + ":" + std::to_string(line) + ":" + column + ": " + message;
}

// The state of one packing run. The code list and the id counters only grow, and Run moves the
// bytecode out at the end, so each object is good for a single Run.
class Packer {
public:
    // Project and options are kept by reference and must outlive the packer; the error pointer is
    // written through on failure and must not be null.
    Packer(const Project& project, const PackOptions& options, std::string* error)
        : m_project(project), m_options(options), m_error(error) {}

    bool Run(std::vector<uint8_t>* gameFile, std::vector<uint8_t>* debugFile);

private:
    bool RegisterResourceNames();
    // Compiles the code (checking it in both modes) and gives its CODE index, or -1 for none.
    bool Compile(const SourceCode& code, const std::string& name, int32_t* codeIndex);
    bool CompileAll();
    void RouteGlobalVars();
    // The word a record holds for code: a CODE index, or the source text's offset (0 none).
    void CodeWord(GameFileWriter& writer, const SourceCode& code, int32_t codeIndex);
    void WriteScripts(GameFileWriter& writer);
    void WritePaths(GameFileWriter& writer);
    void WriteShaders(GameFileWriter& writer);
    void WriteTimeLines(GameFileWriter& writer);
    bool WriteObjects(GameFileWriter& writer);
    bool WriteRooms(GameFileWriter& writer);
    // "SOND" now; the embedded files are kept for "AUDO".
    bool WriteSounds(GameFileWriter& writer, std::vector<std::vector<uint8_t>>* embedded);
    // The room's views, background layers and tiles with their names resolved.
    bool RoomLayers(const ProjectRoom& room, RoomSpec* spec);
    // Returns false so that a caller can store the message and leave in one statement.
    bool Fail(const std::string& message) {
        *m_error = message;
        return false;
    }

    const Project& m_project;
    const PackOptions& m_options;
    std::string* m_error;
    // In CODE order: an entry's position here is the index that records refer to.
    std::vector<CodeEntry> m_code;
    // These tables run parallel to the project's lists, with -1 where an item has no code. This
    // one is indexed by script.
    std::vector<int32_t> m_scriptCode;
    // Indexed by object, then by event within the object.
    std::vector<std::vector<int32_t>> m_eventCode;
    // Indexed by time line, then by moment.
    std::vector<std::vector<int32_t>> m_momentCode;
    std::vector<int32_t> m_roomCode;
    // Indexed by room, then by instance within the room.
    std::vector<std::vector<int32_t>> m_instanceCode;
    // The last id given out, not the next free one; it runs on from room to room.
    uint32_t m_lastInstanceId = kFirstInstanceId;
    uint32_t m_lastTileId = kFirstTileId;
};

// Fills the global Scripts table and adds the other resources as constants, so that code can name
// them. Fails when a name is already taken, because one name in code can only mean one thing.
bool Packer::RegisterResourceNames() {
    Script_Free();
    int32_t count = int32_t(m_project.scripts.size());
    // The extra slot keeps the request above zero bytes for a project without scripts.
    Scripts.names = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * size_t(count + 1), __FILE__, __LINE__, true));
    Scripts.count = count;
    for (int32_t i = 0; i < count; ++i) {
        const std::string& name = m_project.scripts[size_t(i)].name;
        // The table gets its own copies, terminator included, so it does not depend on the project
        // staying in memory.
        Scripts.names[i] = static_cast<char*>(MemoryManager::Alloc(name.size() + 1, __FILE__, __LINE__, false));
        std::memcpy(Scripts.names[i], name.c_str(), name.size() + 1);
    }
    // Resource names read as their indices in code; every resource name is one name.
    std::set<std::string> names;
    // Script names go in first, so a later resource with a script's name is refused by the insert
    // below.
    for (const ProjectScript& script : m_project.scripts) names.insert(script.name);
    auto add = [&](const std::string& name, int32_t index, const char* what) {
        if (!names.insert(name).second)
            return Fail("project.json: " + std::string(what) + " \"" + name + "\" has the name of another resource");
        ScriptValue existing{};
        bool taken = Constant_Resolve(name.c_str(), existing);
        // Packing the same project again finds its own names with the same indices.
        bool same = taken && existing.Kind() == VALUE_REAL && existing.real == index;
        // Freed only after the comparison above has read its value.
        ScriptValue_Free(existing);
        int32_t function;
        // A constant with another value is a clash, and so is any function of that name, even when
        // the constant itself matches.
        if ((taken && !same) || Function_Find(name.c_str(), &function))
            return Fail("project.json: " + std::string(what) + " \"" + name + "\" has the name of another resource, a function or a constant");
        if (!same) Constant_AddReal(name.c_str(), index);
        return true;
    };
    // The constant's value is the position in the project's list, so the third object reads as 2.
    // The chunk writers keep the same order; sorting or skipping items in one place only would
    // make code refer to the wrong resource.
    for (size_t i = 0; i < m_project.objects.size(); ++i)
        if (!add(m_project.objects[i].name, int32_t(i), "object")) return false;
    for (size_t i = 0; i < m_project.sprites.size(); ++i)
        if (!add(m_project.sprites[i].name, int32_t(i), "sprite")) return false;
    for (size_t i = 0; i < m_project.backgrounds.size(); ++i)
        if (!add(m_project.backgrounds[i].name, int32_t(i), "background")) return false;
    for (size_t i = 0; i < m_project.sounds.size(); ++i)
        if (!add(m_project.sounds[i].name, int32_t(i), "sound")) return false;
    for (size_t i = 0; i < m_project.paths.size(); ++i)
        if (!add(m_project.paths[i].name, int32_t(i), "path")) return false;
    for (size_t i = 0; i < m_project.shaders.size(); ++i)
        if (!add(m_project.shaders[i].name, int32_t(i), "shader")) return false;
    for (size_t i = 0; i < m_project.fonts.size(); ++i)
        if (!add(m_project.fonts[i].name, int32_t(i), "font")) return false;
    for (size_t i = 0; i < m_project.timelines.size(); ++i)
        if (!add(m_project.timelines[i].name, int32_t(i), "time line")) return false;
    for (size_t i = 0; i < m_project.rooms.size(); ++i)
        if (!add(m_project.rooms[i].name, int32_t(i), "room")) return false;
    // The game's own constants compile to their numbers.
    for (const auto& [name, value] : m_project.constants) Constant_AddReal(name.c_str(), std::strtod(value.c_str(), nullptr));
    return true;
}

// Parses the text to a tree, generates bytecode from it and turns the references from ids into
// names. On failure the index stays -1, the error is set and nothing is added to the code list.
bool Packer::Compile(const SourceCode& source, const std::string& name, int32_t* codeIndex) {
    *codeIndex = -1;
    // Missing code is no error: the caller stores -1 and the item is written without code.
    if (!source.present) return true;
    CodeText code{source.text.c_str(), 1};
    SyntaxNode tree{};
    bool ok = Code_CompileSource(code, tree);
    VMWriteBuffer* bytecode = nullptr;
    VMWriteBuffer* debug = nullptr;
    std::vector<CodeReference> references;
    // A debuggable game's line tables go into its debug information.
    if (ok) ok = Code_GenerateCode(code, tree, &bytecode, &debug, &references, m_project.debuggable);
    // Freed before the result is looked at, so that success and failure both release it.
    SyntaxTree_Free(tree);
    if (!ok) {
        // Either buffer may exist even though generation failed; deleting a null pointer does
        // nothing.
        delete bytecode;
        delete debug;
        return Fail(CompileErrorText(source));
    }
    CodeEntry entry{name, {}, {}, source.text, {}};
    if (bytecode) entry.assembly.bytes.assign(bytecode->Data(), bytecode->Data() + bytecode->Size());
    // Read as 32-bit words, two to a pair: 16 bytes of debug data give four words, that is two
    // pairs. There is no debug buffer when the generator made none, and the list then stays empty.
    for (int32_t at = 0; debug && at + 4 <= debug->Size(); at += 4) entry.lines.push_back(ReadU32(debug->Data() + at));
    delete bytecode;
    delete debug;
    // The compiler's ids are only meaningful in this process, so each reference is stored with its
    // name and the writer can number them anew.
    for (const CodeReference& reference : references) {
        switch (reference.kind) {
        case CodeReferenceKind::Variable:
            entry.assembly.references.push_back({reference.offset, AsmReferenceKind::Variable, Variable_GetName(reference.id)});
            // Only some variable references have a separate word that pushes the instance; its
            // offset is kept for RouteGlobalVars.
            if (reference.instanceWord != CodeReference::kNoInstanceWord)
                entry.defaultInstanceWords.emplace_back(reference.instanceWord, reference.id);
            break;
        case CodeReferenceKind::Function: {
            const char* function = FunctionName(m_project, reference.id);
            // Here the buffers are already released and the entry is a local, so leaving early
            // loses nothing but this piece of code.
            if (!function) return Fail(source.file + ": calls a function the game file cannot name");
            entry.assembly.references.push_back({reference.offset, AsmReferenceKind::Function, function});
            break;
        }
        case CodeReferenceKind::String:
            entry.assembly.references.push_back({reference.offset, AsmReferenceKind::String, reference.text});
            break;
        }
    }
    *codeIndex = int32_t(m_code.size());
    // The index was taken from the size before this push, so it is the new entry's position.
    m_code.push_back(std::move(entry));
    return true;
}

// Used only to build readable code entry names; the position in the table is the event type. Type
// 3, number 0 of an object "player" gives "Object.player.Step.0"; a type outside 0 to 10 reads
// "Event".
const char* EventName(int32_t type) {
    static const char* const kNames[] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard",
                                         "Mouse", "Other", "Draw", "KeyPress", "KeyRelease"};
    return type >= 0 && type < 11 ? kNames[type] : "Event";
}

// Fixes the CODE order: scripts, time line moments, object events, then each room's creation code
// followed by that of its instances. Items without code take no index: with three scripts of which
// the second is empty, the indices are 0, -1, 1. The first error ends it.
bool Packer::CompileAll() {
    for (const ProjectScript& script : m_project.scripts) {
        int32_t index;
        if (!Compile(script.code, "Script." + script.name, &index)) return false;
        m_scriptCode.push_back(index);
    }
    for (const ProjectTimeLine& line : m_project.timelines) {
        // Added before the moments are compiled, so that a time line without moments still has its
        // own empty list and later ones keep their position.
        m_momentCode.emplace_back();
        for (const ProjectMoment& moment : line.moments) {
            int32_t index;
            if (!Compile(moment.code, "Timeline." + line.name + "." + std::to_string(moment.step), &index)) return false;
            m_momentCode.back().push_back(index);
        }
    }
    for (const ProjectObject& object : m_project.objects) {
        // An object without events needs its empty list too, since WriteObjects looks up by object
        // position.
        m_eventCode.emplace_back();
        for (const ProjectEvent& event : object.events) {
            int32_t index;
            std::string name = "Object." + object.name + "." + EventName(event.type) + "." + std::to_string(event.number);
            if (!Compile(event.code, name, &index)) return false;
            m_eventCode.back().push_back(index);
        }
    }
    for (const ProjectRoom& room : m_project.rooms) {
        int32_t index;
        if (!Compile(room.creation, "Room." + room.name, &index)) return false;
        m_roomCode.push_back(index);
        m_instanceCode.emplace_back();
        for (size_t i = 0; i < room.instances.size(); ++i) {
            // Instances are named by their position in the room, as they have no name of their
            // own.
            if (!Compile(room.instances[i].creation, "Instance." + room.name + "." + std::to_string(i), &index))
                return false;
            m_instanceCode.back().push_back(index);
        }
    }
    return true;
}

// Compiled code does not carry globalvar declarations to the runner: a name declared with
// globalvar anywhere in the game is addressed as a global in every piece of code instead, plain
// or as an array element.
void Packer::RouteGlobalVars() {
    // Runs once everything is compiled, because a globalvar in the last piece of code also changes
    // how the first one must address the name.
    for (CodeEntry& entry : m_code) {
        for (const AsmReference& reference : entry.assembly.references) {
            if (reference.kind != AsmReferenceKind::Variable) continue;
            // The offset is that of the instruction; the operand with the variable's id and flag
            // bits is the word after it.
            uint8_t* at = entry.assembly.bytes.data() + reference.offset;
            uint32_t word = ReadU32(at);
            uint32_t operand = ReadU32(at + 4);
            int32_t id = int32_t(operand & kVarRefIdMask);
            // The low 16 bits hold the instance as a signed number: 0xFFFA is -6 and 0xFFFB is -5.
            // They count only when the operand says the instance is in the word and carries no
            // instance id itself. Then 0x1234FFFA becomes 0x1234FFFB, with the upper half kept.
            if ((operand & kVarRefInstanceInWord) && (operand & kVarRefInstanceId) == 0 && (word & 0xFFFF) == 0xFFFA &&
                Variable_IsGlobalVar(id))
                WriteU32(at, (word & 0xFFFF0000u) | 0xFFFBu);
        }
        // An element's instance is pushed before its index: the same -6 becomes -5 there.
        for (const auto& [offset, id] : entry.defaultInstanceWords) {
            // This offset points at the instruction that pushes the instance, which has no
            // variable operand to read; hence the id stored beside it.
            uint8_t* at = entry.assembly.bytes.data() + offset;
            uint32_t word = ReadU32(at);
            if ((word & 0xFFFF) == 0xFFFA && Variable_IsGlobalVar(id)) WriteU32(at, (word & 0xFFFF0000u) | 0xFFFBu);
        }
    }
}

// Writes exactly one word in each case, so the record keeps its size whichever mode is used. An
// index of -1 is written as it is.
void Packer::CodeWord(GameFileWriter& writer, const SourceCode& code, int32_t codeIndex) {
    if (!m_options.sourceText) writer.I32(codeIndex);
    else if (code.present) writer.NameRef(code.text.c_str());
    else writer.U32(0);
}

// Copies the project's shaders into the writer's records. The leading :: in the call below is
// needed in these methods, as the plain name would find the member itself.
void Packer::WriteShaders(GameFileWriter& writer) {
    std::vector<ShaderSpec> shaders;
    for (const ProjectShader& shader : m_project.shaders) {
        ShaderSpec spec;
        spec.name = shader.name;
        spec.kind = uint32_t(shader.kind);
        for (int i = 0; i < 8; ++i) spec.texts[i] = shader.texts[i];
        spec.attributes = shader.attributes;
        shaders.push_back(spec);
    }
    ::WriteShaders(writer, shaders);
}

void Packer::WritePaths(GameFileWriter& writer) {
    std::vector<PathSpec> paths;
    for (const ProjectPath& path : m_project.paths) {
        PathSpec spec;
        spec.name = path.name;
        // Smooth paths are kind 1, straight ones kind 0.
        spec.kind = path.smooth ? 1 : 0;
        spec.closed = path.closed;
        spec.precision = path.precision;
        for (const ProjectPathPoint& point : path.points) spec.points.push_back({point.x, point.y, point.speed});
        paths.push_back(spec);
    }
    ::WritePaths(writer, paths);
}

// Relies on m_momentCode having the same shape as the project's time lines, which CompileAll
// ensures by going through them in the same order.
void Packer::WriteTimeLines(GameFileWriter& writer) {
    std::vector<TimeLineSpec> lines;
    for (size_t i = 0; i < m_project.timelines.size(); ++i) {
        const ProjectTimeLine& line = m_project.timelines[i];
        TimeLineSpec spec;
        spec.name = line.name;
        for (size_t k = 0; k < line.moments.size(); ++k) {
            MomentSpec moment;
            moment.step = line.moments[k].step;
            const SourceCode& code = line.moments[k].code;
            // A moment without code is still written, with a null source here or index -1 in the
            // other mode. The pointer leads into the project's own text.
            if (m_options.sourceText) moment.source = code.present ? code.text.c_str() : nullptr;
            else moment.codeIndex = m_momentCode[i][k];
            spec.moments.push_back(moment);
        }
        lines.push_back(spec);
    }
    ::WriteTimeLines(writer, lines);
}

void Packer::WriteScripts(GameFileWriter& writer) {
    std::vector<int> labels;
    // The list at the head of the chunk points to records that come later, so the labels are made
    // first and each is bound when its record is reached.
    for (size_t i = 0; i < m_project.scripts.size(); ++i) labels.push_back(writer.NewLabel());
    writer.BeginChunk("SCPT");
    writer.ListOfLabels(labels);
    for (size_t i = 0; i < m_project.scripts.size(); ++i) {
        writer.Bind(labels[i]);
        writer.NameRef(m_project.scripts[i].name.c_str());
        CodeWord(writer, m_project.scripts[i].code, m_scriptCode[i]);
    }
    writer.EndChunk();
}

// Resolves parents, sprites, masks and collision partners from names to indices, and fails on a
// name that does not exist. Nothing is written until all objects have passed.
bool Packer::WriteObjects(GameFileWriter& writer) {
    std::vector<ObjectSpec> objects(m_project.objects.size());
    for (size_t i = 0; i < m_project.objects.size(); ++i) {
        const ProjectObject& object = m_project.objects[i];
        int32_t parent = -1;
        if (!object.parent.empty()) {
            parent = Project_ObjectIndex(m_project, object.parent);
            if (parent < 0) return Fail(object.file + ": parent \"" + object.parent + "\" is not an object");
            // A parent chain must end: walk it from here.
            int32_t walk = parent;
            // Meeting the starting object again is a loop. The step count catches loops that do
            // not contain it: with three objects where A's parent is B, B's is C and C's is B, the
            // walk from A never returns to A and is stopped at step 4.
            for (size_t steps = 0; walk >= 0; ++steps) {
                if (walk == int32_t(i) || steps > m_project.objects.size())
                    return Fail(object.file + ": parent \"" + object.parent + "\" makes the parent chain a loop");
                const std::string& next = m_project.objects[size_t(walk)].parent;
                // An unknown parent further up gives a negative index and just ends the walk; it
                // is reported when that object's own turn comes.
                walk = next.empty() ? -1 : Project_ObjectIndex(m_project, next);
            }
        }
        ObjectSpec& spec = objects[i];
        spec.name = object.name.c_str();
        // The project may give an index directly; a name, when there is one, replaces it.
        int32_t sprite = object.sprite, mask = object.mask;
        // Sprite and mask follow the same rule, so one loop handles both through pointers to the
        // two locals.
        for (auto [name, index] : {std::pair{&object.spriteName, &sprite}, std::pair{&object.maskName, &mask}}) {
            if (name->empty()) continue;
            *index = Project_SpriteIndex(m_project, *name);
            if (*index < 0) return Fail(object.file + ": no sprite is named \"" + *name + "\"");
        }
        spec.spriteWord = uint32_t(sprite);
        spec.visible = object.visible;
        spec.solid = object.solid;
        spec.depth = object.depth;
        spec.persistent = object.persistent;
        spec.parent = parent;
        spec.mask = mask;
        const ProjectPhysics& physics = object.physics;
        spec.usesPhysics = physics.present;
        spec.sensor = physics.sensor;
        spec.shape = physics.shape;
        spec.density = physics.density;
        spec.restitution = physics.restitution;
        spec.group = physics.group;
        spec.linearDamping = physics.linearDamping;
        spec.angularDamping = physics.angularDamping;
        spec.friction = physics.friction;
        spec.awake = physics.awake;
        spec.kinematic = physics.kinematic;
        spec.points = physics.points;
        for (size_t e = 0; e < object.events.size(); ++e) {
            const ProjectEvent& event = object.events[e];
            EventSpec eventSpec;
            eventSpec.type = event.type;
            eventSpec.subtype = event.number;
            // Type 4 is a collision, whose subtype is the index of the other object instead of the
            // number in the project.
            if (event.type == 4) {
                eventSpec.subtype = Project_ObjectIndex(m_project, event.collisionObject);
                if (eventSpec.subtype < 0)
                    return Fail(object.file + ": collision object \"" + event.collisionObject + "\" is not an object");
            }
            // The e-th event pairs with the e-th index from CompileAll, so events must not be
            // reordered or left out here.
            if (m_options.sourceText) eventSpec.source = event.code.present ? event.code.text.c_str() : nullptr;
            else eventSpec.codeIndex = m_eventCode[i][e];
            spec.events.push_back(eventSpec);
        }
    }
    ::WriteObjects(writer, objects, kHeaderVersion);
    return true;
}

// Must run once per room and in room order, since each tile takes the next id from a counter
// shared by all rooms.
bool Packer::RoomLayers(const ProjectRoom& room, RoomSpec* spec) {
    // Stores the index and reports a missing name with its place, such as "tiles[2].background".
    auto background = [&](const std::string& name, const std::string& where, int32_t* index) {
        *index = Project_BackgroundIndex(m_project, name);
        return *index >= 0 || Fail(room.file + ": " + where + ".background \"" + name + "\" is not a background");
    };
    // Bit 0 says that the room has views, bit 1 that the view background is cleared; a room with
    // both gets 3.
    spec->flags = (room.views.empty() ? 0u : 1u) | (room.clearViewBackground ? 2u : 0u);
    for (size_t k = 0; k < room.views.size(); ++k) {
        const ProjectView& v = room.views[k];
        // The last value, -1, means that the view follows no object; it is replaced below when one
        // is named.
        RoomViewSpec view{v.visible, v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport,
                          v.hborder, v.vborder, v.hspeed, v.vspeed, -1};
        if (!v.object.empty() && (view.object = Project_ObjectIndex(m_project, v.object)) < 0)
            return Fail(room.file + ": views[" + std::to_string(k) + "].object \"" + v.object + "\" is not an object");
        spec->views.push_back(view);
    }
    for (size_t k = 0; k < room.backgrounds.size(); ++k) {
        const ProjectLayer& l = room.backgrounds[k];
        RoomBackgroundSpec layer;
        if (!background(l.background, "backgrounds[" + std::to_string(k) + "]", &layer.index)) return false;
        layer.visible = l.visible, layer.foreground = l.foreground, layer.x = l.x, layer.y = l.y;
        layer.htiled = l.htiled, layer.vtiled = l.vtiled, layer.hspeed = l.hspeed, layer.vspeed = l.vspeed;
        spec->backgrounds.push_back(layer);
    }
    for (size_t k = 0; k < room.tiles.size(); ++k) {
        const ProjectTile& t = room.tiles[k];
        RoomTileSpec tile;
        if (!background(t.background, "tiles[" + std::to_string(k) + "]", &tile.background)) return false;
        tile.x = t.x, tile.y = t.y, tile.left = t.left, tile.top = t.top, tile.width = t.width, tile.height = t.height;
        tile.depth = t.depth;
        // Tiles are numbered through the whole game, not per room, which is what the total in the
        // header counts on.
        tile.id = int32_t(++m_lastTileId);
        spec->tiles.push_back(tile);
    }
    return true;
}

// Builds all room records first and writes them in one go, so a bad name in any room fails before
// the chunk is begun.
bool Packer::WriteRooms(GameFileWriter& writer) {
    std::vector<RoomSpec> rooms(m_project.rooms.size());
    for (size_t r = 0; r < m_project.rooms.size(); ++r) {
        const ProjectRoom& room = m_project.rooms[r];
        RoomSpec& spec = rooms[r];
        spec.name = room.name.c_str();
        // An empty caption is passed as a null pointer, not as an empty string.
        spec.caption = room.caption.empty() ? nullptr : room.caption.c_str();
        spec.width = room.width;
        spec.height = room.height;
        spec.speed = room.speed;
        spec.persistent = room.persistent;
        spec.colour = room.colour;
        spec.showColour = room.showColour;
        if (m_options.sourceText) spec.source = room.creation.present ? room.creation.text.c_str() : nullptr;
        else spec.codeIndex = m_roomCode[r];
        spec.physics = room.physics;
        // Gravity given for a room without physics is dropped and written as 0.
        spec.gravityX = room.physics ? room.gravityX : 0;
        spec.gravityY = room.physics ? room.gravityY : 0;
        spec.pixelsToMetres = room.pixelsToMetres;
        for (size_t k = 0; k < room.instances.size(); ++k) {
            const ProjectInstance& instance = room.instances[k];
            RoomInstanceSpec record;
            record.object = Project_ObjectIndex(m_project, instance.object);
            if (record.object < 0)
                return Fail(room.file + ": instances[" + std::to_string(k) + "].object \"" + instance.object +
                            "\" is not an object");
            record.x = instance.x;
            record.y = instance.y;
            // With two instances in the first room and three in the second, the ids are 100001 to
            // 100002 and 100003 to 100005, and the header's last id is 100005.
            record.id = int32_t(++m_lastInstanceId);
            if (m_options.sourceText) record.source = instance.creation.present ? instance.creation.text.c_str() : nullptr;
            else record.codeIndex = m_instanceCode[r][k];
            spec.instances.push_back(record);
        }
        if (!RoomLayers(room, &spec)) return false;
    }
    ::WriteRooms(writer, rooms, m_options.sourceText, kHeaderVersion);
    return true;
}

// Describes every sound and loads the data of those that have no file of their own next to the
// game.
bool Packer::WriteSounds(GameFileWriter& writer, std::vector<std::vector<uint8_t>>* embedded) {
    std::vector<SoundSpec> sounds;
    for (const ProjectSound& sound : m_project.sounds) {
        std::string fileName = Pack_SoundFileName(sound);
        // The file name is the sound's name plus the extension, so cutting off the name leaves the
        // extension: "snd_theme" from "music/theme.OGG" gives ".OGG", made ".ogg" below. The file
        // name itself keeps its case.
        std::string extension = fileName.substr(sound.name.size());
        // The cast keeps bytes above 127 from reaching tolower as negative numbers, which it does
        // not allow.
        for (char& c : extension) c = char(std::tolower(uint8_t(c)));
        SoundSpec spec;
        spec.name = sound.name;
        // A negative kind means that the project leaves it open; the extension then decides, 102
        // for ".ogg" and 101 for anything else.
        spec.kind = sound.kind >= 0 ? sound.kind : extension == ".ogg" ? 102 : 101;
        spec.type = extension;
        spec.fileName = fileName;
        spec.effects = sound.effects;
        spec.volume = sound.volume;
        spec.pan = sound.pan;
        spec.preload = sound.preload;
        // Opened even when the data is not embedded, so that a missing sound file is reported
        // while packing.
        std::ifstream in(m_project.folder + "/" + sound.source, std::ios::binary);
        if (!in) return Fail(sound.file + ": file " + sound.source + " cannot be read");
        if (!sound.OwnFile()) {
            // The size before adding is the position the data is about to get, and embedded sounds
            // are written in that order.
            spec.audioIndex = int32_t(embedded->size());
            embedded->emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        sounds.push_back(spec);
    }
    ::WriteSounds(writer, sounds);
    return true;
}

// The output vector is assigned only at the very end, so a failure leaves the caller's game file
// data as it was.
bool Packer::Run(std::vector<uint8_t>* gameFile, std::vector<uint8_t>* debugFile) {
    // Extensions and resource names must both be known before CompileAll, which looks them up
    // while compiling.
    LoadExtensions(m_project);
    if (!RegisterResourceNames() || !CompileAll()) return false;
    // Without bytecode in the file there is nothing to rewrite in source text mode.
    if (!m_options.sourceText) RouteGlobalVars();

    GameFileWriter writer;
    // The header comes first in the file but the ids are given out later by WriteRooms, so the
    // totals are counted ahead. They must match what WriteRooms and RoomLayers hand out.
    uint32_t instanceCount = 0;
    uint32_t tileCount = 0;
    for (const ProjectRoom& room : m_project.rooms) {
        instanceCount += uint32_t(room.instances.size());
        tileCount += uint32_t(room.tiles.size());
    }
    HeaderSpec header;
    header.version = kHeaderVersion;
    header.displayName = m_project.displayName.c_str();
    header.configName = "Default";
    header.gameName = m_project.name.c_str();
    header.caption = m_project.caption.c_str();
    header.lastInstanceId = kFirstInstanceId + instanceCount;
    header.lastTileId = kFirstTileId + tileCount;
    header.gameId = m_project.gameId;
    header.windowWidth = m_project.windowWidth;
    header.windowHeight = m_project.windowHeight;
    header.windowFlags = m_project.windowFlags;
    header.steamAppId = m_project.steamAppId;
    header.release = m_project.debuggable ? 0 : 1;
    // Rooms are played in the order in which the project lists them.
    for (size_t i = 0; i < m_project.rooms.size(); ++i) header.roomOrder.push_back(uint32_t(i));
    WriteGeneralHeader(writer, header);

    OptionsSpec options;
    options.flags = m_project.optionFlags;
    // The constants are already compiled into the code as numbers; here they go in as the text
    // from the project.
    for (const auto& [name, value] : m_project.constants) options.constants.emplace_back(name.c_str(), value.c_str());
    WriteOptions(writer, options);
    WriteExtensions(writer, ExtensionSpecs(m_project));
    std::vector<std::vector<uint8_t>> embeddedSounds;
    if (!WriteSounds(writer, &embeddedSounds)) return false;

    PackedImages images;
    if (!Images_Pack(m_project, &images, m_error)) return false;
    // Sprites, backgrounds and fonts refer to texture page entries that are written only after
    // them, so one label per entry is made up front and shared by all these calls.
    std::vector<int> entryLabels = NewEntryLabels(writer, images.entries.size());
    WriteSprites(writer, images.sprites, entryLabels);
    WriteBackgrounds(writer, images.backgrounds, entryLabels);
    WritePaths(writer);
    // Fonts and shaders are written only when the project has some, while the other lists are
    // written even when empty.
    if (!images.fonts.empty()) WriteFonts(writer, images.fonts, entryLabels);
    WriteScripts(writer);
    if (!m_project.shaders.empty()) WriteShaders(writer);
    WriteTimeLines(writer);
    if (!WriteObjects(writer) || !WriteRooms(writer)) return false;
    WriteTexturePageEntries(writer, images.entries, entryLabels);
    WriteTextures(writer, images.pages);
    WriteAudioFiles(writer, embeddedSounds);
    // Cleared in every mode, so a caller never takes an earlier run's data for this one's; a null
    // pointer means that no debug file is wanted.
    if (debugFile) debugFile->clear();
    if (!m_options.sourceText && m_project.debuggable && debugFile) {
        // A debuggable game's lines and sources, for the remote debugger's steps.
        DebugInfoSpec debug;
        // Goes through the code list in CODE order, so the k-th lines and source belong to the
        // k-th code entry.
        for (const CodeEntry& entry : m_code) {
            debug.lines.push_back(entry.lines);
            debug.sources.push_back(entry.source);
        }
        // Debug information is a file of its own, so it gets its own writer and none of the game
        // file's labels or strings.
        GameFileWriter debugWriter;
        WriteDebugInfo(debugWriter, debug);
        *debugFile = debugWriter.Finish();
    }
    if (!m_options.sourceText) {
        std::vector<std::pair<std::string, Assembly>> entries;
        // The assemblies are moved, not copied, which leaves m_code without bytecode from here on.
        for (CodeEntry& entry : m_code) entries.emplace_back(entry.name, std::move(entry.assembly));
        writer.WriteCode(entries);
        writer.WriteVariables();
        writer.WriteFunctions();
    }
    // Comes after all the chunks above, because they go on naming strings until the last of them
    // is written.
    writer.WriteStrings();
    *gameFile = writer.Finish();
    return true;
}

}  // namespace

// Each call uses a fresh Packer, so counters and code lists start anew, while the global name
// tables keep what earlier calls registered. False means that the error text has been set.
bool Pack(const Project& project, const PackOptions& options, std::vector<uint8_t>* gameFile, std::string* error,
          std::vector<uint8_t>* debugFile) {
    return Packer(project, options, error).Run(gameFile, debugFile);
}

// A dot counts as the start of the extension only when it comes after the last slash: "beep" from
// "fx/beep.wav" gives "beep.wav", but from "v1.2/beep" just "beep".
std::string Pack_SoundFileName(const ProjectSound& sound) {
    size_t dot = sound.source.rfind('.');
    size_t slash = sound.source.find_last_of('/');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return sound.name + (hasExtension ? sound.source.substr(dot) : "");
}

// Fills the tables of built-in constants, variables and functions that the compiler and the name
// checks in Packer consult, so it has to come before Pack. Later calls return at once, so each
// table is filled a single time.
void Pack_RegisterRunnerNames() {
    static bool done = false;
    if (done) return;
    done = true;
    Constant_RegisterBuiltins();
    Variable_BuiltIn_Init();
    Function_RegisterGroups();
    Variable_InitGlobals();
}

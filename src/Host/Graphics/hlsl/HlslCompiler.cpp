// HLSL to GLSL: glslang's HLSL front end (the DX9 dialect) makes SPIR-V, SPIRV-Cross writes
// GLSL 330 from it. The constant blocks become uniform blocks filled from the device's
// constant registers, samplers take their stages, vertex inputs take attribute locations by
// usage, and the varyings between the stages are named by their semantics.
#define ENABLE_HLSL 1
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Host/Graphics/hlsl/ShaderCode.h"

namespace HostGraphics {

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Compiles HLSL to GLSL in two steps and records how the device has to feed the result.
// TranslateHlsl sends the text through g_compiler to a child process, which answers with SPIR-V; a
// Translation then renames the resources, hands out registers and writes the GLSL in this process.
// The child runs the same executable, and g_compilerEntry diverts it into ServeCompiles before
// main. Both ends must keep to the same order and width of fields. One child and one socket serve
// all requests, so these must come one at a time; the limit here spans the whole answer to one
// text.
constexpr int kCompileLimitMs = 20000;

struct ExplicitRegister {
    char set;  // 'c' or 's'
    uint32_t index;
};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The register(cN) and register(sN) marks of the text, by the name they follow.
std::map<std::string, ExplicitRegister> ExplicitRegisters(const std::string& text) {
    // A plain text scan: "float4x4 view[2] : register(c10)" yields view -> {'c', 10}. If a name is
    // marked twice, the later mark wins.
    std::map<std::string, ExplicitRegister> found;
    for (size_t at = text.find("register"); at != std::string::npos; at = text.find("register", at + 8)) {
        // Skips identifiers that merely end in the word, such as my_register.
        if (at > 0 && IsNameChar(text[at - 1])) continue;
        size_t p = at + 8;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        if (p >= text.size() || text[p] != '(') continue;
        ++p;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        if (p >= text.size()) continue;
        char set = char(std::tolower(static_cast<unsigned char>(text[p])));
        if (set != 'c' && set != 's') continue;
        uint32_t index = 0;
        // Steps over the set letter and remembers where the number starts, so that "register(c)"
        // with no digits can be told from register c0.
        size_t digits = ++p;
        // The bound stops the number before it can overflow: 99999 may still take one more digit,
        // so the largest result is 999999.
        while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])) && index < 100000)
            index = index * 10 + uint32_t(text[p++] - '0');
        if (p == digits) continue;
        // Back from "register" over the ':' and any array size to the name.
        size_t q = at;
        while (q > 0 && std::isspace(static_cast<unsigned char>(text[q - 1]))) --q;
        if (q == 0 || text[q - 1] != ':') continue;
        --q;
        while (q > 0 && std::isspace(static_cast<unsigned char>(text[q - 1]))) --q;
        // Steps back over one bracket pair per turn: from "m[2][3]" first over [3], then over [2],
        // to reach m.
        while (q > 0 && text[q - 1] == ']') {
            size_t open = text.rfind('[', q - 1);
            if (open == std::string::npos) break;
            q = open;
            while (q > 0 && std::isspace(static_cast<unsigned char>(text[q - 1]))) --q;
        }
        size_t end = q;
        while (q > 0 && IsNameChar(text[q - 1])) --q;
        if (q < end) found[text.substr(q, end - q)] = {set, index};
    }
    return found;
}

// Usage numbers of the semantics.
int UsageOf(const std::string& name) {
    // The place in this table is the usage number, so the order matters: TEXCOORD gives 5, COLOR
    // gives 10. Names must come in upper case, as SplitSemantic delivers them.
    static const char* const kUsages[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE",
                                          "TEXCOORD", "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT",
                                          "COLOR", "FOG", "DEPTH", "SAMPLE"};
    for (int i = 0; i < int(sizeof kUsages / sizeof kUsages[0]); ++i)
        if (name == kUsages[i]) return i;
    return -1;
}

// A semantic split into its upper-case name and index ("TEXCOORD1" -> TEXCOORD, 1).
void SplitSemantic(const char* semantic, std::string* name, uint32_t* index) {
    // A missing semantic becomes an empty name with index 0; a name without digits, such as COLOR,
    // also gets index 0.
    std::string text = semantic ? semantic : "";
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    size_t digits = text.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1]))) --digits;
    *index = 0;
    for (size_t i = digits; i < text.size() && *index < 1000; ++i) *index = *index * 10 + uint32_t(text[i] - '0');
    *name = text.substr(0, digits);
}

// Registers of one set handed out lowest first, explicit ones reserved beforehand.
struct RegisterFile {
    // Registers past the end of the vector count as free.
    std::vector<bool> used;
    // Registers already in use may be reserved again, so explicit marks are allowed to overlap.
    void Reserve(uint32_t first, uint32_t count) {
        if (used.size() < size_t(first) + count) used.resize(size_t(first) + count, false);
        for (uint32_t i = 0; i < count; ++i) used[first + i] = true;
    }
    // Finds the lowest run of count free registers. With 0, 1 and 3 in use, Take(2) returns 4,
    // because 2 has no free neighbour, and a later Take(1) still returns 2. The search ends at the
    // latest past the end of the vector, where everything is free.
    uint32_t Take(uint32_t count) {
        for (uint32_t first = 0;; ++first) {
            bool free = true;
            for (uint32_t i = 0; i < count && free; ++i) free = first + i >= used.size() || !used[first + i];
            if (free) {
                Reserve(first, count);
                return first;
            }
        }
    }
};

// Runs in the child process: parses, links, checks for an entry point and generates SPIR-V. The
// log goes into messages even on success, so warnings reach the caller.
bool CompileHere(bool pixel, const std::string& text, std::vector<uint32_t>* spirv, std::string* messages) {
    EShLanguage stage = pixel ? EShLangFragment : EShLangVertex;
    glslang::TShader shader(stage);
    const char* strings[] = {text.c_str()};
    const int lengths[] = {int(text.size())};
    shader.setStringsWithLengths(strings, lengths, 1);
    shader.setEntryPoint("main");
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    // Makes glslang write the HLSL semantics into the SPIR-V as decorations.
    // Translation::Interface reads them back to name the varyings and place the vertex inputs;
    // without them every semantic would come out empty.
    shader.setEnvTargetHlslFunctionality1();
    auto rules = EShMessages(EShMsgReadHlsl | EShMsgSpvRules | EShMsgVulkanRules | EShMsgHlslDX9Compatible |
                             EShMsgHlslOffsets);
    bool parsed = shader.parse(GetDefaultResources(), 100, false, rules);
    *messages = shader.getInfoLog();
    if (!parsed) return false;
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(rules)) {
        *messages += program.getInfoLog();
        return false;
    }
    // Stops a text without a main here, before SPIR-V is generated from a module with nothing to
    // enter.
    if (program.getIntermediate(stage)->getNumEntryPoints() < 1) {
        *messages += "ERROR: entry point \"main\" not found\n";
        return false;
    }
    glslang::SpvOptions options;
    options.disableOptimizer = true;
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(stage), *spirv, &logger, &options);
    return !spirv->empty();
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a peer that has gone away
// into an error return; otherwise SIGPIPE could end the process. It works on sockets only, which
// the child's descriptors 0 and 1 are.
bool WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t written = send(fd, p, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        p += written;
        size -= size_t(written);
    }
    return true;
}

// Reads exactly `size` bytes; false on the end of the stream, an error or the deadline passing
// (no deadline: wait as long as it takes).
bool ReadAll(int fd, void* data, size_t size, const steady_clock::time_point* deadline = nullptr) {
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        if (deadline) {
            // The deadline is a fixed point in time and the remainder is worked out again on each
            // turn, so neither signals nor an answer arriving in small pieces can stretch it.
            auto left = duration_cast<milliseconds>(*deadline - steady_clock::now()).count();
            pollfd ready{fd, POLLIN, 0};
            int polled = left > 0 ? poll(&ready, 1, int(left)) : 0;
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return false;
        }
        ssize_t got = read(fd, p, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        size -= size_t(got);
    }
    return true;
}

// The front end runs in a process of its own: a text it cannot handle (it has crashed on some
// malformed declarations) or takes too long over then fails to compile instead of taking the
// runner down, and the next text starts a new compiler. That process is this program's own image
// started afresh with kCompilerVariable set, never a bare fork: the copy a fork makes of a
// program with other threads can hold a lock that one of them had taken, and hang on it.
//
// Over the socket on its standard input and output it takes: u8 pixel, u32 text length, the
// text; and answers: u8 compiled, u32 message length, the message, u32 word count, the words.
constexpr char kCompilerVariable[] = "ZORVEX_SHADER_COMPILER";

// Handles one request per turn until the socket closes, which is how the child learns that its
// parent has stopped or gone. It leaves through _exit, so no static destructors or exit handlers
// run in a process that never reached main.
[[noreturn]] void ServeCompiles() {
    // glslang needs this once per process before the first TShader is made.
    glslang::InitializeProcess();
    for (;;) {
        uint8_t pixel = 0;
        uint32_t length = 0;
        if (!ReadAll(0, &pixel, 1) || !ReadAll(0, &length, 4)) _exit(0);
        std::string text(length, '\0');
        if (!ReadAll(0, text.data(), length)) _exit(0);
        std::vector<uint32_t> words;
        std::string log;
        uint8_t compiled = CompileHere(pixel != 0, text, &words, &log) ? 1 : 0;
        auto logLength = uint32_t(log.size());
        auto count = uint32_t(words.size());
        // The order must match the reads in CompilerProcess::Compile. A failed compile also sends
        // its log and a word count, here 0, so the stream stays in step for the next request.
        if (!WriteAll(1, &compiled, 1) || !WriteAll(1, &logLength, 4) || !WriteAll(1, log.data(), log.size()) ||
            !WriteAll(1, &count, 4) || !WriteAll(1, words.data(), words.size() * 4))
            _exit(0);
    }
}

// Runs before main: the compiler's process never leaves ServeCompiles.
struct CompilerEntry {
    CompilerEntry() {
        // Start adds the variable to the child's environment alone and leaves this process's own
        // untouched, which is what tells the two apart.
        if (getenv(kCompilerVariable)) ServeCompiles();
    }
} g_compilerEntry;

// Owns the child process and this side's end of the socket. The child is started by the first
// Compile and serves later texts too, until one of them gets no complete answer.
class CompilerProcess {
public:
    ~CompilerProcess() { Stop(); }

    bool Compile(bool pixel, const std::string& text, std::vector<uint32_t>* spirv, std::string* messages) {
        if (m_socket < 0 && !Start()) {
            *messages = "the shader compiler could not be started";
            return false;
        }
        uint8_t stage = pixel ? 1 : 0;
        auto length = uint32_t(text.size());
        // One deadline for all reads of the answer together, not one for each field.
        auto deadline = steady_clock::now() + milliseconds(kCompileLimitMs);
        uint8_t compiled = 0;
        uint32_t logLength = 0, count = 0;
        bool answered = WriteAll(m_socket, &stage, 1) && WriteAll(m_socket, &length, 4) &&
                        WriteAll(m_socket, text.data(), text.size()) && ReadAll(m_socket, &compiled, 1, &deadline) &&
                        ReadAll(m_socket, &logLength, 4, &deadline);
        if (answered) {
            messages->resize(logLength);
            answered = ReadAll(m_socket, messages->data(), logLength, &deadline) &&
                       ReadAll(m_socket, &count, 4, &deadline);
        }
        if (answered) {
            spirv->resize(count);
            answered = ReadAll(m_socket, spirv->data(), size_t(count) * 4, &deadline);
        }
        // After a broken or late answer nobody knows where in the stream the next field starts, so
        // the child is killed and the next Compile starts another. A text that merely has errors
        // does not come here: its answer is complete and the child lives on.
        if (!answered) {
            Stop();
            *messages = "the shader compiler failed on this text";
            return false;
        }
        // On a refusal messages already holds the compiler's own log, so it is left as it is.
        return compiled == 1 && !spirv->empty();
    }

private:
    bool Start() {
        int ends[2];
        // SOCK_CLOEXEC closes both ends in any program started from here. The child therefore
        // keeps no copy of the parent's end, which would hide the end of the stream from it; the
        // copies made by dup2 below do not carry the flag.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
        std::vector<char*> environment;
        // Only the pointers are copied. The strings, and mark with them, must stay alive until
        // posix_spawn returns.
        for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
        std::string mark = std::string(kCompilerVariable) + "=1";
        environment.push_back(mark.data());
        environment.push_back(nullptr);
        char name[] = "zorvex-shader-compiler";
        char* arguments[] = {name, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both directions use the one socket, so it becomes standard input and output alike. The
        // duplicates have to be made before everything from 3 up is closed, since ends[1] may
        // itself lie there. Standard error stays shared with the parent.
        posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        pid_t child = -1;
        int failed = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        // Were the child's end left open here, a crashed child would not show up as the end of the
        // stream, and Compile would wait out its whole deadline.
        close(ends[1]);
        if (failed != 0) {
            close(ends[0]);
            return false;
        }
        m_pid = child;
        m_socket = ends[0];
        return true;
    }

    // Can be called again at no cost, as the destructor does after a failed Compile. SIGKILL is
    // used because the child may be stuck in a text, and waitpid collects it so that no zombie
    // remains.
    void Stop() {
        if (m_socket >= 0) close(m_socket);
        m_socket = -1;
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
        }
        m_pid = -1;
    }

    // Set together with m_socket by a successful Start, and both are -1 when no child runs.
    pid_t m_pid = -1;
    int m_socket = -1;
};

CompilerProcess g_compiler;

// Translates one SPIR-V module and fills in the ShaderCode it was given; meant for a single Run.
// The explicit marks are taken from the HLSL text when it is constructed. The SPIRV-Cross objects
// belong to m_context and go with it in the destructor.
class Translation {
public:
    Translation(bool pixel, const std::string& text, ShaderCode* code)
        : m_pixel(pixel), m_text(text), m_explicit(ExplicitRegisters(text)), m_code(code) {}
    ~Translation() {
        if (m_context) spvc_context_destroy(m_context);
    }

    bool Run(const std::vector<uint32_t>& spirv, std::string* messages) {
        spvc_parsed_ir ir = nullptr;
        // Each call needs the handle made by the one before, so the chain stops at the first
        // failure.
        if (spvc_context_create(&m_context) != SPVC_SUCCESS ||
            spvc_context_parse_spirv(m_context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
            spvc_context_create_compiler(m_context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                         &m_compiler) != SPVC_SUCCESS ||
            spvc_compiler_create_shader_resources(m_compiler, &m_resources) != SPVC_SUCCESS)
            return Fail(messages);
        // The order counts: sampler marks are reserved before Samplers hands out free stages, and
        // names and decorations must all be changed before the GLSL is written.
        ReserveExplicit();
        Blocks();
        Samplers();
        bool position = Interface();
        spvc_compiler_options options = nullptr;
        if (spvc_compiler_create_compiler_options(m_compiler, &options) != SPVC_SUCCESS) return Fail(messages);
        spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
        // GLSL 330 itself has no binding qualifier for blocks and samplers. With the extension off
        // and the decorations removed, the program is bound by name after linking, using
        // blockNames and samplerNames.
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
        spvc_compiler_install_compiler_options(m_compiler, options);
        const char* glsl = nullptr;
        if (spvc_compiler_compile(m_compiler, &glsl) != SPVC_SUCCESS || !glsl) return Fail(messages);
        // The text belongs to the context, so it is copied before the destructor frees it.
        m_code->glsl = glsl;
        if (!m_pixel) WrapVertexMain(position);
        return true;
    }

private:
    bool Fail(std::string* messages) {
        // There is no context to ask when creating it was the step that failed.
        const char* error = m_context ? spvc_context_get_last_error_string(m_context) : nullptr;
        *messages = error && *error ? error : "the shader could not be translated";
        return false;
    }

    const spvc_reflected_resource* List(spvc_resource_type type, size_t* count) {
        const spvc_reflected_resource* list = nullptr;
        *count = 0;
        spvc_resources_get_resource_list_for_type(m_resources, type, &list, count);
        return list;
    }

    void ReserveExplicit() {
        // A sampler takes one register, so its mark can be reserved before its type is known. File
        // 3 is the one Samplers takes from.
        for (const auto& [name, mark] : m_explicit)
            if (mark.set == 's') m_files[3].Reserve(mark.index, 1);
        // Constants' explicit registers are reserved with their sizes once the blocks are read.
    }

    // The shape of each member of each constant block, then its registers.
    void Blocks() {
        size_t count;
        const spvc_reflected_resource* blocks = List(SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &count);
        struct Member {
            ShaderFeed feed;
            ShaderConstant constant;
            bool fixed;
        };
        // Gathered first and given registers afterwards: all marked constants of all blocks must
        // be reserved before a free one is taken. With "float4 a; float4 b : register(c0);" b gets
        // 0 and a gets 1, although a comes first.
        std::vector<Member> members;
        for (size_t b = 0; b < count; ++b) {
            spvc_type block = spvc_compiler_get_type_handle(m_compiler, blocks[b].base_type_id);
            // The prefix differs by stage because both stages end up in one program, where blocks
            // of the same name would have to match.
            std::string name = std::string(m_pixel ? "zx_PixelConstants" : "zx_VertexConstants") + std::to_string(b);
            spvc_compiler_set_name(m_compiler, blocks[b].base_type_id, name.c_str());
            spvc_compiler_unset_decoration(m_compiler, blocks[b].id, SpvDecorationBinding);
            spvc_compiler_unset_decoration(m_compiler, blocks[b].id, SpvDecorationDescriptorSet);
            size_t size = 0;
            spvc_compiler_get_declared_struct_size(m_compiler, block, &size);
            m_code->blockNames.push_back(name);
            m_code->blockSizes.push_back(uint32_t(size));
            for (unsigned i = 0; i < spvc_type_get_num_member_types(block); ++i) {
                spvc_type type = spvc_compiler_get_type_handle(m_compiler, spvc_type_get_member_type(block, i));
                spvc_basetype base = spvc_type_get_basetype(type);
                Member m{};
                m.feed.block = uint32_t(b);
                // The set decides which registers feed the member: 2 float, 1 int, 0 bool, the
                // same numbers FeedBlocks tests. Unsigned members go with the bools because SPIR-V
                // gives bool no memory layout, so a bool in a block is stored as an unsigned
                // integer.
                if (base == SPVC_BASETYPE_FP32) m.feed.registerSet = 2, m.feed.baseType = 0;
                else if (base == SPVC_BASETYPE_INT32) m.feed.registerSet = 1, m.feed.baseType = 1;
                else if (base == SPVC_BASETYPE_UINT32 || base == SPVC_BASETYPE_BOOLEAN)
                    m.feed.registerSet = 0, m.feed.baseType = 2;
                else continue;  // structures and other kinds are not fed
                unsigned vecsize = spvc_type_get_vector_size(type), columns = spvc_type_get_columns(type);
                bool rowMajor = spvc_compiler_has_member_decoration(m_compiler, blocks[b].base_type_id, i,
                                                                    SpvDecorationRowMajor);
                unsigned offset = 0, arrayStride = 0, matrixStride = 0;
                spvc_compiler_type_struct_member_offset(m_compiler, block, i, &offset);
                uint32_t elements = 1;
                for (unsigned d = 0; d < spvc_type_get_num_array_dimensions(type); ++d)
                    elements *= uint32_t(spvc_type_get_array_dimension(type, d));
                if (spvc_type_get_num_array_dimensions(type))
                    spvc_compiler_type_struct_member_array_stride(m_compiler, block, i, &arrayStride);
                if (columns > 1) spvc_compiler_type_struct_member_matrix_stride(m_compiler, block, i, &matrixStride);
                // A vector here is what one matrix stride covers and one register holds. In a
                // RowMajor matrix that is a row, so the two sizes trade places: four columns of
                // three components become 3 vectors of 4 components, while without RowMajor they
                // are 4 vectors of 3.
                m.feed.vectors = columns > 1 ? (rowMajor ? vecsize : columns) : 1;
                m.feed.components = columns > 1 ? (rowMajor ? columns : vecsize) : vecsize;
                m.feed.elements = elements ? elements : 1;
                m.feed.offset = offset;
                m.feed.arrayStride = arrayStride;
                m.feed.vectorStride = matrixStride;
                ShaderConstant& c = m.constant;
                const char* memberName = spvc_compiler_get_member_name(m_compiler, blocks[b].base_type_id, i);
                c.name = memberName ? memberName : "";
                c.registerSet = m.feed.registerSet;
                // Bools take a register per component, the others one per vector: a bool3 needs 1
                // * 1 * 3 = 3 registers, a float4x4[2] needs 2 * 4 * 1 = 8.
                c.registerCount = m.feed.elements * m.feed.vectors * (c.registerSet == 0 ? m.feed.components : 1);
                c.parameterClass = columns > 1 ? (rowMajor ? 3 : 2) : vecsize > 1 ? 1 : 0;
                c.parameterType = m.feed.baseType == 0 ? 3 : m.feed.baseType == 1 ? 2 : 1;
                c.rows = columns > 1 ? m.feed.components : 1;
                c.columns = columns > 1 ? m.feed.vectors : vecsize;
                c.elements = elements > 1 ? elements : 1;
                c.bytes = m.feed.elements * m.feed.vectors * m.feed.components * 4;
                auto mark = m_explicit.find(c.name);
                // Marks are looked up by member name, and an 's' mark on a constant is ignored.
                m.fixed = mark != m_explicit.end() && mark->second.set == 'c';
                if (m.fixed) {
                    c.registerIndex = mark->second.index;
                    // The type picks the register file, not the letter: an int constant marked c3
                    // reserves int register 3 and leaves float register 3 free.
                    m_files[c.registerSet].Reserve(c.registerIndex, c.registerCount);
                }
                members.push_back(m);
            }
        }
        for (Member& m : members) {
            if (!m.fixed) m.constant.registerIndex = m_files[m.constant.registerSet].Take(m.constant.registerCount);
            m.feed.first = m.constant.registerIndex;
            m_code->feeds.push_back(m.feed);
            m_code->constants.push_back(m.constant);
        }
    }

    void Samplers() {
        size_t count;
        const spvc_reflected_resource* list = List(SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &count);
        // In declaration order: where each name first stands in the text.
        std::vector<spvc_reflected_resource> samplers(list, list + count);
        // A sampler whose name is not in the text sorts to the end, and the stable sort keeps such
        // samplers in the order they were listed.
        std::stable_sort(samplers.begin(), samplers.end(),
                         [this](const spvc_reflected_resource& a, const spvc_reflected_resource& b) {
                             return FirstMention(a.name) < FirstMention(b.name);
                         });
        for (size_t i = 0; i < count; ++i) {
            std::string name = samplers[i].name ? samplers[i].name : "";
            auto mark = m_explicit.find(name);
            // With "sampler a; sampler b : register(s0);" stage 0 is already reserved for b, so a
            // takes 1.
            uint32_t stage = mark != m_explicit.end() && mark->second.set == 's' ? mark->second.index
                                                                                  : m_files[3].Take(1);
            std::string glslName = "zx_sampler" + std::to_string(i);
            spvc_compiler_set_name(m_compiler, samplers[i].id, glslName.c_str());
            spvc_compiler_unset_decoration(m_compiler, samplers[i].id, SpvDecorationBinding);
            spvc_compiler_unset_decoration(m_compiler, samplers[i].id, SpvDecorationDescriptorSet);
            m_code->samplerNames.push_back(glslName);
            m_code->samplerStages.push_back(int(stage));
            // Samplers are listed among the constants so that callers can find their stage by
            // name. They get no feed, because no constant block holds them.
            ShaderConstant c{};
            c.name = name;
            c.registerSet = 3;
            c.registerIndex = stage;
            c.registerCount = 1;
            c.parameterClass = 4;
            c.parameterType = 12;
            c.rows = c.columns = c.elements = 1;
            c.bytes = 4;
            m_code->constants.push_back(c);
        }
    }

    // Names the varyings by semantic and places the inputs; true when the vertex stage writes
    // an ordinary POSITION output that has to become the position.
    bool Interface() {
        bool position = false;
        size_t count;
        const spvc_reflected_resource* inputs = List(SPVC_RESOURCE_TYPE_STAGE_INPUT, &count);
        for (size_t i = 0; i < count; ++i) {
            std::string semantic;
            uint32_t index;
            SplitSemantic(spvc_compiler_get_decoration_string(m_compiler, inputs[i].id,
                                                              SpvDecorationHlslSemanticGOOGLE),
                          &semantic, &index);
            if (m_pixel) {
                Varying(inputs[i].id, semantic, index);
                continue;
            }
            int usage = UsageOf(semantic);
            // The location is the input's place in the list. The entry in code->inputs ties usage
            // and index to it; an input of unknown usage still gets a location but no entry.
            uint32_t location = uint32_t(i);
            std::string name = "zx_in" + std::to_string(location);
            spvc_compiler_set_name(m_compiler, inputs[i].id, name.c_str());
            spvc_compiler_set_decoration(m_compiler, inputs[i].id, SpvDecorationLocation, location);
            if (usage >= 0) m_code->inputs.push_back({uint8_t(usage), uint8_t(index), location});
        }
        const spvc_reflected_resource* outputs = List(SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &count);
        for (size_t i = 0; i < count; ++i) {
            std::string semantic;
            uint32_t index;
            SplitSemantic(spvc_compiler_get_decoration_string(m_compiler, outputs[i].id,
                                                              SpvDecorationHlslSemanticGOOGLE),
                          &semantic, &index);
            if (m_pixel) {
                // The semantic's index becomes the output location, so an output with index 1 is
                // zx_out1 at location 1.
                std::string name = "zx_out" + std::to_string(index);
                spvc_compiler_set_name(m_compiler, outputs[i].id, name.c_str());
                spvc_compiler_set_decoration(m_compiler, outputs[i].id, SpvDecorationLocation, index);
            } else if (semantic == "POSITION" && index == 0 && !position) {
                spvc_compiler_set_name(m_compiler, outputs[i].id, "zx_position");
                spvc_compiler_unset_decoration(m_compiler, outputs[i].id, SpvDecorationLocation);
                position = true;
            } else {
                Varying(outputs[i].id, semantic, index);
            }
        }
        return position;
    }

    // Matches whole words only: looking for "tex" passes over "tex2D" and "mytex". A missing or
    // unmentioned name gives npos, which sorts last.
    size_t FirstMention(const char* name) const {
        std::string word = name ? name : "";
        if (word.empty()) return std::string::npos;
        for (size_t at = m_text.find(word); at != std::string::npos; at = m_text.find(word, at + 1)) {
            bool before = at > 0 && IsNameChar(m_text[at - 1]);
            bool after = at + word.size() < m_text.size() && IsNameChar(m_text[at + word.size()]);
            if (!before && !after) return at;
        }
        return std::string::npos;
    }

    // Both stages build the name the same way, so a vertex output TEXCOORD1 and a pixel input
    // TEXCOORD1 both become zx_v_TEXCOORD1. Without locations the linker joins them by that name,
    // whatever order each stage lists them in.
    void Varying(spvc_variable_id id, const std::string& semantic, uint32_t index) {
        std::string name = "zx_v_" + semantic + std::to_string(index);
        spvc_compiler_set_name(m_compiler, id, name.c_str());
        spvc_compiler_unset_decoration(m_compiler, id, SpvDecorationLocation);
    }

    // The vertex stage ends with the device's pixel-centre shift and depth range.
    void WrapVertexMain(bool position) {
        std::string& glsl = m_code->glsl;
        // Looks for the line exactly as SPIRV-Cross prints it; the 13 below is the length of this
        // marker, both line breaks included. The old main is renamed so that the new one can call
        // it and then adjust the position.
        size_t at = glsl.rfind("\nvoid main()\n");
        if (at == std::string::npos) return;
        glsl.replace(at, 13, "\nvoid zx_main()\n");
        glsl += "\nuniform vec4 zx_clip;\n\nvoid main()\n{\n    zx_main();\n    vec4 p = ";
        glsl += position ? "zx_position" : "gl_Position";
        // The shift is multiplied by w because the division by w comes later, which keeps it the
        // same size on screen at any depth. It comes before the flip so that it turns over with
        // the image. For depth, z = 0 becomes -w and z = w stays w, which maps 0..1 to -1..1 after
        // the division.
        glsl += ";\n    p.xy += zx_clip.xy * p.w;\n    p.y *= zx_clip.z;\n"
                "    if (zx_clip.w > 0.5) p.z = 2.0 * p.z - p.w;\n    gl_Position = p;\n}\n";
    }

    bool m_pixel;
    // A reference, so the caller's string must outlive the translation.
    const std::string& m_text;
    std::map<std::string, ExplicitRegister> m_explicit;
    // Not owned: TranslateHlsl deletes it if Run fails.
    ShaderCode* m_code;
    spvc_context m_context = nullptr;
    spvc_compiler m_compiler = nullptr;
    spvc_resources m_resources = nullptr;
    // Indexed by registerSet: 0 bool, 1 int, 2 float, 3 samplers.
    RegisterFile m_files[4];
};

}  // namespace

// The caller owns the result and frees it with Release. On success messages holds the front end's
// log, which may carry warnings; on failure the result is null and messages says why. A null text
// is compiled as an empty one.
ShaderCode* TranslateHlsl(bool pixel, const char* text, size_t length, std::string* messages) {
    messages->clear();
    std::string source(text ? text : "", text ? length : 0);
    std::vector<uint32_t> spirv;
    if (!g_compiler.Compile(pixel, source, &spirv, messages)) return nullptr;
    std::string warnings = *messages;
    auto* code = new ShaderCode;
    code->pixel = pixel;
    Translation translation(pixel, source, code);
    if (!translation.Run(spirv, messages)) {
        delete code;
        return nullptr;
    }
    *messages = warnings;
    return code;
}

}  // namespace HostGraphics

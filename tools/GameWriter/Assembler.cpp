/*
 * Turns bytecode source into words in a single pass over the lines, followed by a patching step
 * for branches. Assemble hands each line to Tokenise, which separates label and tokens, and then
 * to AssembleLine, which writes words through Emitter. A branch is written as a bare opcode and
 * queued, because its label may come later; once all labels are known its distance is filled in.
 * Names and strings become entries in the reference list instead of being resolved. The first
 * error stops the work, and its message carries the line number.
 */
#include "GameWriter/Assembler.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "Files/Code/Code_Bytecode.h"

namespace {

struct Line {
    int number;
    std::string label;
    std::vector<std::string> tokens;  // a quoted token keeps its quotes
};

// A branch waiting for its label. The offset is the byte position of its word in the output; the
// line is kept so that an unknown label is reported where it was used.
struct PendingBranch {
    uint32_t offset;
    std::string label;
    int line;
};

bool Fail(std::string* error, int line, const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// Splits a line into tokens, honouring quotes and cutting the comment.
bool Tokenise(const std::string& text, int number, Line* line, std::string* error) {
    line->number = number;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ';') break;
        if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
            ++i;
            continue;
        }
        size_t start = i;
        if (c == '"') {
            // A backslash skips the character after it too, so \" does not end the text. That skip
            // can step past the end of the line, which also counts as unterminated.
            ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            if (i >= text.size()) return Fail(error, number, "unterminated string");
            ++i;
        } else {
            while (i < text.size() && !std::strchr(" \t\r,;", text[i])) ++i;
        }
        line->tokens.push_back(text.substr(start, i - start));
    }
    // Only the first token can be a label, and an instruction may follow it on the same line. A
    // quoted token ends in its quote, so a colon inside it does not count.
    if (!line->tokens.empty() && line->tokens[0].back() == ':') {
        line->label = line->tokens[0].substr(0, line->tokens[0].size() - 1);
        line->tokens.erase(line->tokens.begin());
    }
    return true;
}

// Drops the outer quotes and resolves escapes: \n and \t become newline and tab, and any other
// escaped character stands for itself.
std::string Unquote(const std::string& token) {
    std::string text;
    for (size_t i = 1; i + 1 < token.size(); ++i) {
        char c = token[i];
        if (c == '\\' && i + 2 < token.size()) {
            c = token[++i];
            if (c == 'n') c = '\n';
            else if (c == 't') c = '\t';
        }
        text += c;
    }
    return text;
}

// Base 0 lets the prefix choose the base: 0x10 is 16, 010 is 8. The whole token must be used up,
// so 12x is refused.
bool ParseInteger(const std::string& token, long long* value) {
    if (token.empty()) return false;
    char* end = nullptr;
    *value = std::strtoll(token.c_str(), &end, 0);
    return *end == '\0';
}

int TypeCode(char suffix) {
    switch (suffix) {
    case 'd': return VMType_Double;
    case 'f': return VMType_Float;
    case 'i': return VMType_Int;
    case 'l': return VMType_Long;
    case 'b': return VMType_Bool;
    case 'v': return VMType_Variable;
    case 's': return VMType_String;
    case 'e': return VMType_Empty;
    default: return -1;
    }
}

int OpcodeOf(const std::string& mnemonic) {
    for (int opcode = 0; opcode < 256; ++opcode) {
        const char* name = VM_Mnemonic(uint8_t(opcode));
        if (name && mnemonic == name) return opcode;
    }
    return -1;
}

// INSTANCE.NAME or INSTANCE.NAME[]: the low half and the reference's flag bits.
bool ParseVariable(const std::string& token, uint16_t* low, uint32_t* flags, std::string* name) {
    size_t dot = token.find('.');
    if (dot == std::string::npos || dot + 1 >= token.size()) return false;
    std::string instance = token.substr(0, dot);
    *name = token.substr(dot + 1);
    *flags = kVarRefPlain;
    // An array element loses its brackets and the plain flag; the instance bits are added further
    // down.
    if (name->size() > 2 && name->compare(name->size() - 2, 2, "[]") == 0) {
        name->resize(name->size() - 2);
        *flags = 0;
    }
    static const std::map<std::string, int> kInstances = {
        {"self", -1},  {"other", -2},     {"all", -3},   {"noone", -4},
        {"global", -5}, {"globalvar", -6}, {"local", -7}, {"localvar", -8}};
    long long code;
    *low = 0;
    // The instance code comes from the stack at run time, so the low half stays 0 and
    // kVarRefInstanceInWord is not set.
    if (instance == "stack") return true;
    if (auto it = kInstances.find(instance); it != kInstances.end()) {
        code = it->second;
    } else if (!ParseInteger(instance, &code)) {
        return false;
    }
    *flags |= kVarRefInstanceInWord;
    // Instance ids are stored relative to 100000 and marked by a flag: 100005 becomes 5. Smaller
    // codes go in as they are, so self (-1) becomes 0xFFFF.
    if (code >= 100000) {
        *flags |= kVarRefInstanceId;
        code -= 100000;
    }
    *low = uint16_t(code & 0xFFFF);
    return true;
}

class Emitter {
public:
    explicit Emitter(Assembly* out) : m_out(out) {}
    uint32_t Here() const { return uint32_t(m_out->bytes.size()); }
    // Writes the lowest byte first, whatever the byte order of the host.
    void Word(uint32_t value) {
        for (int i = 0; i < 4; ++i) m_out->bytes.push_back(uint8_t(value >> (8 * i)));
    }
    void Long(uint64_t value) {
        Word(uint32_t(value));
        Word(uint32_t(value >> 32));
    }
    void Reference(uint32_t offset, AsmReferenceKind kind, const std::string& name) {
        m_out->references.push_back({offset, kind, name});
    }

private:
    Assembly* m_out;
};

// Needs at least one token, as t[0] is read unchecked; Assemble skips lines that have none.
bool AssembleLine(const Line& line, Emitter& emit, std::vector<PendingBranch>* branches,
                  std::string* error) {
    const std::vector<std::string>& t = line.tokens;
    int n = line.number;
    // Must come before the split at dots, which would leave an empty mnemonic here.
    if (t[0] == ".word") {
        long long value;
        if (t.size() != 2 || !ParseInteger(t[1], &value)) return Fail(error, n, ".word needs a number");
        emit.Word(uint32_t(value));
        return true;
    }
    std::vector<std::string> parts;
    std::stringstream split(t[0]);
    for (std::string part; std::getline(split, part, '.');) parts.push_back(part);
    int opcode = OpcodeOf(parts[0]);
    if (opcode < 0) return Fail(error, n, "unknown instruction " + t[0]);
    int types[2] = {0, 0};
    // add.i.v splits into three parts, so two suffixes are compared with the count the opcode
    // takes, before the loop fills types.
    if (int(parts.size()) - 1 != VM_SuffixCount(uint8_t(opcode)))
        return Fail(error, n, t[0] + " needs " + std::to_string(VM_SuffixCount(uint8_t(opcode))) + " type suffixes");
    for (size_t i = 1; i < parts.size(); ++i) {
        types[i - 1] = parts[i].size() == 1 ? TypeCode(parts[i][0]) : -1;
        if (types[i - 1] < 0) return Fail(error, n, "unknown type suffix ." + parts[i]);
    }
    auto op = uint8_t(opcode);
    // A missing operand reads as empty text, which ParseInteger refuses, so one check covers both
    // absent and malformed numbers. kNone is static because a reference to it is returned.
    auto argument = [&](size_t i) -> const std::string& {
        static const std::string kNone;
        return i < t.size() ? t[i] : kNone;
    };
    long long value;

    if (VM_IsBranch(uint32_t(op) << 24)) {
        if (op == VMOp_Break) {
            if (!ParseInteger(argument(1), &value)) return Fail(error, n, "break needs a sub-code");
            emit.Word(VM_MakeWord(op, 0xF, 0xF, uint16_t(value)));
            return true;
        }
        // After popenv, exit is a keyword and not a label, so nothing is queued for patching.
        if (op == VMOp_PopEnv && argument(1) == "exit") {
            emit.Word(uint32_t(op) << 24 | uint32_t(kPopEnvExitType) << 16);
            return true;
        }
        if (argument(1).empty()) return Fail(error, n, t[0] + " needs a label");
        // The position is taken before the word is written, so it points at the branch itself.
        branches->push_back({emit.Here(), argument(1), n});
        emit.Word(uint32_t(op) << 24);
        return true;
    }
    if (op == VMOp_Push || op == VMOp_Pop) {
        int type = types[0];
        uint16_t low = 0;
        if (type == VMType_Variable) {
            uint32_t flags;
            std::string name;
            if (!ParseVariable(argument(1), &low, &flags, &name))
                return Fail(error, n, "bad variable " + argument(1));
            // The reference points at the instruction word, not at the flags word after it. For
            // pop.v.i global.score the low half is 0xFFFB (-5).
            uint32_t at = emit.Here();
            emit.Word(VM_MakeWord(op, types[0], types[1], low));
            emit.Reference(at, AsmReferenceKind::Variable, name);
            emit.Word(flags);
            return true;
        }
        if (op == VMOp_Pop) return Fail(error, n, "pop assigns only variables");
        // The number fits in the instruction's low half, so push.e is one word long; the types
        // below put their value in the words that follow.
        if (type == VMType_Empty) {
            if (!ParseInteger(argument(1), &value)) return Fail(error, n, "push.e needs a number");
            emit.Word(VM_MakeWord(op, type, 0, uint16_t(value)));
            return true;
        }
        uint32_t at = emit.Here();
        emit.Word(VM_MakeWord(op, type, 0, 0));
        switch (type) {
        case VMType_Double: {
            double real = std::strtod(argument(1).c_str(), nullptr);
            uint64_t bits;
            // Copies the bit pattern unchanged: 1.5 is 0x3FF8000000000000, written as the words 0
            // and 0x3FF80000.
            std::memcpy(&bits, &real, sizeof bits);
            emit.Long(bits);
            return true;
        }
        case VMType_Float: {
            float real = std::strtof(argument(1).c_str(), nullptr);
            uint32_t bits;
            std::memcpy(&bits, &real, sizeof bits);
            emit.Word(bits);
            return true;
        }
        case VMType_Bool: emit.Word(argument(1) == "true" ? 1 : 0); return true;
        case VMType_String:
            if (argument(1).size() < 2 || argument(1)[0] != '"') return Fail(error, n, "push.s needs a quoted text");
            emit.Reference(at, AsmReferenceKind::String, Unquote(argument(1)));
            emit.Word(0);
            return true;
        default:
            if (!ParseInteger(argument(1), &value)) return Fail(error, n, t[0] + " needs a number");
            if (type == VMType_Long) emit.Long(uint64_t(value));
            else emit.Word(uint32_t(value));
            return true;
        }
    }
    if (op == VMOp_Call) {
        // For call.i show_debug_message 1 the count 1 goes into the low half, the name becomes a
        // reference, and a zero word follows.
        if (!ParseInteger(argument(2), &value)) return Fail(error, n, "call needs a name and an argument count");
        uint32_t at = emit.Here();
        emit.Word(VM_MakeWord(op, types[0], 0, uint16_t(value)));
        emit.Reference(at, AsmReferenceKind::Function, argument(1));
        emit.Word(0);
        return true;
    }
    uint16_t low = 0;
    if (op == VMOp_Dup) {
        if (!ParseInteger(argument(1), &value)) return Fail(error, n, "dup needs a count");
        low = uint16_t(value);
    }
    emit.Word(VM_MakeWord(op, types[0], types[1], low));
    return true;
}

}  // namespace

bool Assemble(const std::string& source, Assembly* out, std::string* error) {
    *out = Assembly{};
    Emitter emit(out);
    std::map<std::string, uint32_t> labels;
    std::vector<PendingBranch> branches;
    std::stringstream lines(source);
    int number = 0;
    for (std::string text; std::getline(lines, text);) {
        Line line;
        if (!Tokenise(text, ++number, &line, error)) return false;
        if (!line.label.empty()) {
            // Here() is read before the line's instruction is written, so the label names that
            // instruction, or the next one when it stands alone. emplace keeps the first entry,
            // which exposes a duplicate.
            if (!labels.emplace(line.label, emit.Here()).second)
                return Fail(error, number, "label " + line.label + " defined twice");
        }
        if (!line.tokens.empty() && !AssembleLine(line, emit, &branches, error)) return false;
    }
    for (const PendingBranch& branch : branches) {
        auto it = labels.find(branch.label);
        if (it == labels.end()) return Fail(error, branch.line, "unknown label " + branch.label);
        // Distances count words from the branch's own word: from offset 8 to a label at 20 is 3,
        // back to 0 is -2. The casts to signed make backward jumps negative.
        int32_t words = (int32_t(it->second) - int32_t(branch.offset)) / 4;
        uint32_t word = ReadU32(out->bytes.data() + branch.offset);
        WriteU32(out->bytes.data() + branch.offset, VM_MakeBranch(VM_Opcode(word), words));
    }
    return true;
}

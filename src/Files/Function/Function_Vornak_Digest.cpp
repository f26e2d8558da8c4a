// Base64 and the MD5 and SHA-1 digests of texts and files, as lower-case hexadecimal text.
// Bad input gives the empty text and no message.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Files/Base/Common.h"
#include "Files/Function/Function_Value.h"
#include "Files/Function/Function_Vornak.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Support_Base64.h"
#include "Files/Support/Support_MD5.h"
#include "Files/Support/Support_SHA1.h"
#include "Platform/MemoryManager.h"

namespace {

using Args = ScriptValue*;

// The result gets a duplicate of its own, so the caller's buffer may go out of scope right after
// the call. File relies on this when it frees result.str.
void SetText(ScriptValue& result, const char* text) { ScriptValue_SetString(result, String_Duplicate(text)); }

// The argument's text when the call has exactly one string argument with a text, else null.
const char* SoleText(int32_t argc, Args args) { return argc == 1 ? Value_Text(args[0]) : nullptr; }

// Stands in for the Hash parameter of the templates below, which need Update and Hex. The order is
// construction, any number of Update calls, then Hex once, because MD5_Final closes the context.
struct Md5 {
    MD5Context context;
    Md5() { MD5_Init(&context); }
    void Update(const void* bytes, uint32_t length) { MD5_Update(&context, bytes, length); }
    std::string Hex() {
        MD5_Final(&context);
        // 16 bytes at two digits each plus the terminator make 33. Each snprintf also writes a
        // null, which the next pair overwrites; byte 0x0a gives "0a", so the zero is kept.
        char text[33] = {};
        for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", context.digest[i]);
        return text;
    }
};

// Offers the same calls in the same order as Md5, so the templates work with either.
struct Sha1 {
    SHA1Context context;
    Sha1() { SHA1_Init(&context); }
    void Update(const void* bytes, uint32_t length) { SHA1_Update(&context, bytes, length); }
    std::string Hex() {
        SHA1_Final(&context);
        char text[41] = {};
        // The digest is five 32-bit words, and %08x prints the highest digit first whatever the
        // machine's byte order. A word of 0x1f gives "0000001f"; 5 * 8 digits and the terminator
        // fill the 41 characters.
        for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", context.Message_Digest[i]);
        return text;
    }
};

// Hashes the bytes as they are stored, without the terminator. A text of length zero still gets
// the full digest of no bytes; the empty text is answered only when SoleText gives null.
template <class Hash>
void StringUtf8(ScriptValue& result, int32_t argc, Args args) {
    const char* text = SoleText(argc, args);
    if (!text) return SetText(result, "");
    Hash hash;
    hash.Update(text, uint32_t(std::char_traits<char>::length(text)));
    SetText(result, hash.Hex().c_str());
}

// The UTF-16 code units of a UTF-8 text: characters beyond U+FFFF become a surrogate pair, a
// sequence cut by the end of the text ends it.
std::vector<uint8_t> Utf16Bytes(const char* text) {
    std::vector<uint8_t> bytes;
    // Low byte first, so "A" becomes 41 00. No byte order mark and no terminator are added, as
    // either would change the digest.
    auto put = [&bytes](uint32_t unit) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    };
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
        uint32_t lead = *p++;
        // The lead byte tells how many bytes follow: 0xE2 gives 2. A byte from 0x80 to 0xBF in
        // this place gives 0 and is taken as a code of its own.
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        uint32_t code = more == 3 ? lead & 0x07 : more == 2 ? lead & 0x0F : more == 1 ? lead & 0x1F : lead;
        for (int i = 0; i < more; ++i) {
            // The test comes before the read, so p never passes the terminator; the unfinished
            // character is left out.
            if (!*p) return bytes;
            // Each following byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC, stored
            // as AC 20.
            code = (code << 6) | (*p++ & 0x3F);
        }
        if (code > 0xFFFF) {
            // U+1F600 leaves 0xF600 here; its upper bits 0x3D and lower ten bits 0x200 give the
            // pair D83D DE00.
            code -= 0x10000;
            put(0xD800 + (code >> 10));
            put(0xDC00 + (code & 0x3FF));
        } else {
            put(code);
        }
    }
    return bytes;
}

// Differs from StringUtf8 only in the bytes hashed: "abc" goes in as the six bytes 61 00 62 00 63
// 00, so the two digests of one text differ.
template <class Hash>
void StringUnicode(ScriptValue& result, int32_t argc, Args args) {
    const char* text = SoleText(argc, args);
    if (!text) return SetText(result, "");
    std::vector<uint8_t> bytes = Utf16Bytes(text);
    Hash hash;
    hash.Update(bytes.data(), uint32_t(bytes.size()));
    SetText(result, hash.Hex().c_str());
}

// The file from the save area when it is there, else from beside the game.
template <class Hash>
void File(ScriptValue& result, int32_t argc, Args args) {
    const char* name = SoleText(argc, args);
    // Set before anything can fail, so each early return below already answers the empty text.
    SetText(result, "");
    if (!name) return;
    Hash hash;
    if (LoadSave_SaveFileExists(name)) {
        FILE* file = std::fopen(LoadSave_ResolveSavePath(name).c_str(), "rb");
        if (!file) return;
        uint8_t piece[2048];
        // The digest does not depend on how the bytes are split: a file of 5000 bytes goes in as
        // 2048, 2048 and 904.
        for (size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) hash.Update(piece, uint32_t(got));
        std::fclose(file);
    } else if (LoadSave_BundleFileExists(name)) {
        // A bundle file arrives whole in a buffer that this function must free once it is hashed.
        int size = 0;
        void* data = LoadSave_ReadBundleFile(name, &size);
        if (!data) return;
        hash.Update(data, uint32_t(size));
        MemoryManager::Free(data);
    } else {
        return;
    }
    // Only a finished digest gets here; the empty text set at the start is freed before its
    // pointer is replaced.
    MemoryManager::Free(result.str);
    SetText(result, hash.Hex().c_str());
}

// These wrappers give each template instance the signature the table needs. The two instances go
// unused, since the answer depends on the arguments alone.
void F_Md5StringUtf8(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args args) { StringUtf8<Md5>(r, argc, args); }
void F_Sha1StringUtf8(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args args) { StringUtf8<Sha1>(r, argc, args); }
void F_Md5StringUnicode(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args args) { StringUnicode<Md5>(r, argc, args); }
void F_Sha1StringUnicode(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args args) { StringUnicode<Sha1>(r, argc, args); }
void F_Md5File(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args args) { File<Md5>(r, argc, args); }
void F_Sha1File(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args args) { File<Sha1>(r, argc, args); }

void F_Base64Encode(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    const char* text = SoleText(argc, args);
    if (!text) return SetText(result, "");
    int64_t length = int64_t(std::char_traits<char>::length(text));
    std::vector<char> encoded(size_t(Base64_EncodedSize(length)), 0);
    Base64_Encode(text, length, encoded.data());
    SetText(result, encoded.data());
}

void F_Base64Decode(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    const char* text = SoleText(argc, args);
    if (!text) return SetText(result, "");
    int64_t length = int64_t(std::char_traits<char>::length(text));
    // The true size of the buffer, so that a decoding never stops short of its last bytes.
    std::vector<uint8_t> decoded(size_t(3 * length / 4 + 4), 0);
    Base64_Decode(text, int64_t(decoded.size()), decoded.data(), true);
    // The answer is a text and ends at the first zero byte: "QQBC" decodes to 41 00 42 and gives
    // "A".
    SetText(result, reinterpret_cast<const char*>(decoded.data()));
}

constexpr VornakBuiltin kBuiltins[] = {
    {"base64_encode", F_Base64Encode},
    {"base64_decode", F_Base64Decode},
    {"md5_string_unicode", F_Md5StringUnicode},
    {"md5_string_utf8", F_Md5StringUtf8},
    {"md5_file", F_Md5File},
    {"sha1_string_unicode", F_Sha1StringUnicode},
    {"sha1_string_utf8", F_Sha1StringUtf8},
    {"sha1_file", F_Sha1File},
};

}  // namespace

// The table has static lifetime, so the span stays valid after the return.
std::span<const VornakBuiltin> Vornak_DigestBuiltins() { return kBuiltins; }

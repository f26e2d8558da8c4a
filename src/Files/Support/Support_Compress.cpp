// zlib blocks inside a stream: a 32-bit length, then one zlib stream (possibly zero-padded).
#include <zlib.h>

#include "Files/Base/VCL.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"

namespace {

// The size of the input and output buffers, and so the most that passes through zlib in one call.
constexpr int kChunk = 16384;

// Lets zlib allocate from the program's memory manager; ZFree must stay its counterpart. Widening
// before the multiplication keeps the product from wrapping in 32 bits.
voidpf ZAlloc(voidpf, uInt items, uInt size) {
    return MEM_ALLOC(static_cast<size_t>(items) * size, false);
}

void ZFree(voidpf, voidpf address) { MemoryManager::Free(address); }

z_stream NewZStream() {
    z_stream z{};
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    z.opaque = Z_NULL;
    return z;
}

// Inflates the whole of input into output; false for a bad, truncated or dictionary stream.
bool Inflate(CStream* input, CStream* output) {
    z_stream z = NewZStream();
    if (inflateInit(&z) != Z_OK) return false;
    Bytef in[kChunk];
    Bytef out[kChunk];
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        z.avail_in = static_cast<uInt>(input->ReadBuffer(in, kChunk));
        if (z.avail_in == 0) break;  // the input ended before the zlib stream did
        z.next_in = in;
        do {
            // zlib may hold more output than fits, so the same input is continued with an empty
            // buffer until a call leaves some of it unused.
            z.avail_out = kChunk;
            z.next_out = out;
            result = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR is not listed because it is not fatal: it comes up when the last call
            // filled the buffer exactly and no input is left, and the outer loop then reads more.
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
                inflateEnd(&z);
                return false;
            }
            int64_t have = kChunk - z.avail_out;
            if (have > 0 && output->WriteBuffer(out, have) != have) {
                inflateEnd(&z);
                return false;
            }
        } while (z.avail_out == 0 && result != Z_STREAM_END);
    }
    inflateEnd(&z);
    // The loop ends with the zlib stream itself, so zeros that pad the block after it do no harm.
    return result == Z_STREAM_END;
}

}  // namespace

// Returns a new stream that the caller owns, placed at its start, or null when the length or the
// data is bad.
CStream* CStream::ZDecompressStream() {
    int32_t length = ReadInteger();
    // Checked before anything is allocated or copied, as the length comes from the stream.
    if (length < 0 || !Remaining(length)) return nullptr;
    auto* packed = new CStream(0);
    packed->CopyFrom(this, length, true);
    packed->SetPosition(0);
    DebugConsole->Output("ZDecompressStream %d\n", length);
    auto* output = new CStream(0);
    bool ok = Inflate(packed, output);
    delete packed;
    if (!ok) {
        delete output;
        return nullptr;
    }
    DebugConsole->Output("Done ZDecompressStream\n");
    output->SetPosition(0);
    return output;
}

// Compresses the whole source from its start, whatever its position, and puts that position back
// at the end.
void CStream::WriteCompressed(CStream* source) {
    if (!source) return;
    int64_t saved = source->GetPosition();
    source->SetPosition(0);
    CStream packed(0);
    z_stream z = NewZStream();
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK) {
        Bytef in[kChunk];
        Bytef out[kChunk];
        int flush;
        do {
            z.avail_in = static_cast<uInt>(source->ReadBuffer(in, kChunk));
            // Decided after the read, so the last chunk itself carries Z_FINISH: 40000 bytes go in
            // as 16384, 16384 and 7232, the third with Z_FINISH. An empty source finishes on the
            // first pass.
            flush = source->GetPosition() >= source->GetSize() ? Z_FINISH : Z_NO_FLUSH;
            z.next_in = in;
            do {
                z.avail_out = kChunk;
                z.next_out = out;
                deflate(&z, flush);
                // Only the part of the buffer that deflate filled is kept; a completely full one
                // means another round for the same input.
                packed.WriteBuffer(out, kChunk - z.avail_out);
            } while (z.avail_out == 0);
        } while (flush != Z_FINISH);
        deflateEnd(&z);
    }
    // The block carries the grown buffer whole: the compressed bytes and the zeros after them.
    WriteInteger(static_cast<int32_t>(packed.GetSize()));
    WriteBuffer(packed.GetData(), packed.GetSize());
    source->SetPosition(saved);
}

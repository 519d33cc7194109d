/*
 * Turns the compressed body into one contiguous buffer. inflateBlocks walks the block headers with
 * a cursor and hands each payload to a single Inflater, which appends to the shared output and
 * reads its tail back as history, so blocks must be inflated in file order. One failed block
 * discards everything.
 */
#include "hostlayer/xfile/mszip.h"

#include <zlib.h>

#include "hostlayer/base/byte_reader.h"

namespace host::xfile {

namespace {

// Deflate matches reach back at most 32768 bytes, so older output is not needed as history.
constexpr size_t kWindow = 32768;

class Inflater {
public:
    // Negative window bits select raw deflate, with no zlib header or checksum.
    Inflater() { ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ok_) inflateEnd(&stream_);
    }
    bool ok() const { return ok_; }

    // Inflates one block onto the end of `out`.
    bool block(const uint8_t* in, size_t inSize, size_t outSize, std::vector<uint8_t>& out) {
        // The reset drops the previous block's history, which is why the dictionary is set again;
        // with 40000 bytes out it starts at byte 7232.
        if (inflateReset(&stream_) != Z_OK) return false;
        if (!out.empty()) {
            const size_t dictionary = out.size() < kWindow ? out.size() : kWindow;
            if (inflateSetDictionary(&stream_, out.data() + out.size() - dictionary,
                                     static_cast<uInt>(dictionary)) != Z_OK)
                return false;
        }
        const size_t start = out.size();
        out.resize(start + outSize);
        stream_.next_in = const_cast<Bytef*>(in);
        stream_.avail_in = static_cast<uInt>(inSize);
        stream_.next_out = out.data() + start;
        stream_.avail_out = static_cast<uInt>(outSize);
        const int result = inflate(&stream_, Z_FINISH);
        out.resize(start + (outSize - stream_.avail_out));
        // A full output buffer is accepted even when the stream's end was not reached.
        return result == Z_STREAM_END || (result == Z_BUF_ERROR && stream_.avail_out == 0);
    }

private:
    z_stream stream_{};
    bool ok_;
};

}  // namespace

std::optional<std::vector<uint8_t>> inflateBlocks(const uint8_t* data, size_t size) {
    ByteCursor in(data, size);
    uint32_t total;
    if (!in.readU32(total)) return std::nullopt;
    Inflater inflater;
    if (!inflater.ok()) return std::nullopt;
    std::vector<uint8_t> out;
    while (in.remaining() >= 4) {
        uint16_t outSize, inSize;
        in.readU16(outSize);
        in.readU16(inSize);
        ByteCursor block = in.take(inSize);
        uint8_t magic[2];
        if (!block.readBytes(magic, 2) || magic[0] != 'C' || magic[1] != 'K') return std::nullopt;
        if (out.size() + outSize > kMaxInflatedBytes) return std::nullopt;
        if (!inflater.block(block.here(), block.remaining(), outSize, out)) return std::nullopt;
    }
    return out;
}

}  // namespace host::xfile

/*
 * Compresses in a single deflate call into a buffer of zlib's upper bound, and decompresses in
 * 16384-byte chunks so that the output limit is checked before a chunk is appended. Failures come
 * back as nothing, and the zlib state is released before the result is judged.
 */
#include "core/SaveData/GZip.h"

#include <zlib.h>

#include <climits>

namespace LMCore::SaveData {

namespace {

// zlib wants 16 added to the window bits for a gzip wrapper instead of a zlib one.
constexpr int GZIP_WINDOW_BITS = 15 + 16;

// The cast is needed because next_in may be declared as a non-const pointer; zlib only reads from
// it.
Bytef* In(std::string_view data) { return reinterpret_cast<Bytef*>(const_cast<char*>(data.data())); }

}  // namespace

std::optional<std::string> GZip::Compress(std::string_view bytes) {
    // Sizes are handed to zlib as uInt; stopping at half its range leaves room for deflateBound,
    // which can exceed the input size.
    if (bytes.size() > UINT_MAX / 2) return std::nullopt;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = In(bytes);
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    out.resize(written);
    return out;
}

std::optional<std::string> GZip::Decompress(std::string_view data, std::size_t maxBytes, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    if (data.size() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, GZIP_WINDOW_BITS) != Z_OK) return std::nullopt;
    stream.next_in = In(data);
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    // An empty input is no gzip stream and fails without entering the loop.
    bool ok = !data.empty();
    while (ok) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        // Input can run out while output is still pending, so a full chunk goes round again; only
        // a partly filled one shows a cut-off stream.
        const int result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - stream.avail_out;
        // out never grows past maxBytes, so the subtraction cannot wrap. With a limit of 20000 and
        // 16384 bytes held, a chunk of 3616 passes and one of 3617 fails.
        if (produced > maxBytes - out.size()) {
            if (tooLarge) *tooLarge = true;
            ok = false;
            break;
        }
        out.append(chunk, produced);
        if (result == Z_STREAM_END) {
            // Bytes left over are read as a further gzip member, so trailing junk makes the whole
            // call fail.
            if (stream.avail_in == 0) break;
            // Another member follows.
            ok = inflateReset(&stream) == Z_OK;
        } else if (result != Z_OK || (stream.avail_in == 0 && stream.avail_out != 0)) {
            // An error, or the input ended before the stream did.
            ok = false;
        }
    }
    inflateEnd(&stream);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace LMCore::SaveData

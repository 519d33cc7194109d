#pragma once
// The compressed .x forms: after the 16-byte header, the size of the whole
// uncompressed file (header included), then blocks of (uncompressed size,
// compressed size, "CK", deflate data), each block's deflate data using the
// output before it as its dictionary.
#include <cstdint>
#include <optional>
#include <vector>

namespace host::xfile {

// Output beyond this many bytes fails the inflation.
constexpr size_t kMaxInflatedBytes = 64u << 20;

// The uncompressed bytes after the header, or nothing for damaged data.
std::optional<std::vector<uint8_t>> inflateBlocks(const uint8_t* data, size_t size);

}  // namespace host::xfile

/*
 * Appends resources to an executable image and finds them again through a trailer at the very end
 * of the file. Reading goes from the trailer to the table and then to the data, and both readers,
 * one over a byte vector and one over a file descriptor, share the same range checks. Building
 * writes in the opposite order, since offsets must be known before the table can be written.
 */
#include "hostlayer/base/resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hostlayer/base/files.h"

namespace host {
namespace {

constexpr char kMagic[8] = {'K', 'R', 'R', 'S', 'R', 'C', 0, 1};
constexpr size_t kTrailerSize = 16;
constexpr size_t kEntrySize = 16;

// Copied with memcpy because p may be unaligned; the value is in the machine's own byte order, as
// appendU32 writes it.
uint32_t readU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void appendU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// Where the table and the data lie, from the trailer and the file size.
struct TableSpan {
    uint64_t count = 0, dataStart = 0, tableStart = 0;
};

// Requires fileSize to be at least kTrailerSize, which both callers check first, because the
// unsigned subtractions below would wrap otherwise.
std::optional<TableSpan> tableSpan(const uint8_t* trailer, uint64_t fileSize) {
    TableSpan span;
    span.count = readU32(trailer + 8);
    span.dataStart = readU32(trailer + 12);
    const uint64_t tableSize = span.count * kEntrySize;
    if (tableSize > fileSize - kTrailerSize) return std::nullopt;
    // For a file of 1000 bytes with two entries the table takes 32 bytes and starts at 1000 - 16 -
    // 32 = 952, so dataStart may be at most 952.
    span.tableStart = fileSize - kTrailerSize - tableSize;
    if (span.dataStart > span.tableStart) return std::nullopt;
    return span;
}

// An entry's type, id, offset and length, with the bytes inside the data.
struct Entry {
    uint32_t type, id;
    // Held in 64 bits although stored in 32, so that offset + length cannot wrap and slip past the
    // range check.
    uint64_t offset, length;
};

std::optional<Entry> entryAt(const uint8_t* e, const TableSpan& span) {
    Entry entry{readU32(e), readU32(e + 4), readU32(e + 8), readU32(e + 12)};
    if (entry.offset < span.dataStart || entry.offset + entry.length > span.tableStart) return std::nullopt;
    return entry;
}

}  // namespace

std::optional<ResourceFile> parseResourceFile(const std::vector<uint8_t>& bytes) {
    ResourceFile file;
    const size_t size = bytes.size();
    // The size test comes first, since the trailer's address would otherwise lie before the
    // buffer.
    if (size < kTrailerSize || std::memcmp(bytes.data() + size - kTrailerSize, kMagic, 8) != 0) {
        file.image = bytes;
        return file;
    }
    const auto span = tableSpan(bytes.data() + size - kTrailerSize, size);
    if (!span) return std::nullopt;
    file.image.assign(bytes.begin(), bytes.begin() + span->dataStart);
    for (uint64_t i = 0; i < span->count; ++i) {
        const auto entry = entryAt(bytes.data() + span->tableStart + i * kEntrySize, *span);
        // One bad entry rejects the whole file rather than returning a partial list.
        if (!entry) return std::nullopt;
        Resource r;
        r.type = entry->type;
        r.id = entry->id;
        r.bytes.assign(bytes.begin() + entry->offset, bytes.begin() + entry->offset + entry->length);
        file.resources.push_back(std::move(r));
    }
    return file;
}

std::vector<uint8_t> buildResourceFile(const ResourceFile& file) {
    std::vector<uint8_t> out = file.image;
    const uint32_t dataStart = static_cast<uint32_t>(out.size());
    std::vector<uint32_t> offsets;
    for (const Resource& r : file.resources) {
        // With a 100-byte image and resources of 10 and 5 bytes, the offsets are 100 and 110, and
        // the table starts at 115.
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    for (size_t i = 0; i < file.resources.size(); ++i) {
        const Resource& r = file.resources[i];
        appendU32(out, r.type);
        appendU32(out, r.id);
        appendU32(out, offsets[i]);
        appendU32(out, static_cast<uint32_t>(r.bytes.size()));
    }
    // The trailer must be last, because readers locate it by counting back from the end of the
    // file.
    out.insert(out.end(), kMagic, kMagic + 8);
    appendU32(out, static_cast<uint32_t>(file.resources.size()));
    appendU32(out, dataStart);
    return out;
}

namespace {

// Reads exactly `size` bytes at `offset`.
bool readAt(int fd, uint64_t offset, uint8_t* into, size_t size) {
    while (size) {
        const ssize_t n = ::pread(fd, into, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the requested bytes did, which counts as failure; a
        // short read merely goes round again for the rest.
        if (n <= 0) return false;
        into += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One resource of an executable file: only the trailer, the table and the
// resource's own bytes are read, never the executable image before them.
std::optional<std::vector<uint8_t>> readResource(int fd, uint32_t type, uint32_t id) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kTrailerSize)) return std::nullopt;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    uint8_t trailer[kTrailerSize];
    if (!readAt(fd, size - kTrailerSize, trailer, kTrailerSize) || std::memcmp(trailer, kMagic, 8) != 0)
        return std::nullopt;
    const auto span = tableSpan(trailer, size);
    if (!span) return std::nullopt;
    // tableSpan has already shown that the table fits in the file, so a damaged count cannot ask
    // for more memory than the file's size.
    std::vector<uint8_t> table(span->count * kEntrySize);
    if (!readAt(fd, span->tableStart, table.data(), table.size())) return std::nullopt;
    for (uint64_t i = 0; i < span->count; ++i) {
        const auto entry = entryAt(table.data() + i * kEntrySize, *span);
        if (!entry) return std::nullopt;
        // The first match in table order wins when a type and id occur twice. Entries after it are
        // not checked, but a damaged one before it ends the search.
        if (entry->type != type || entry->id != id) continue;
        std::vector<uint8_t> bytes(entry->length);
        // A resource of length zero reads nothing and succeeds, giving an empty vector, which is
        // distinct from nullopt.
        if (!readAt(fd, entry->offset, bytes.data(), bytes.size())) return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<uint8_t>> loadOwnResource(uint32_t type, uint32_t id) {
    const int fd = openRegularFile(executablePath());
    // A file that cannot be opened, a damaged table and an absent resource all look the same to
    // the caller: nullopt.
    if (fd < 0) return std::nullopt;
    auto bytes = readResource(fd, type, id);
    ::close(fd);
    return bytes;
}

}  // namespace host

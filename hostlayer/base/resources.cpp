#include "hostlayer/base/resources.h"

#include <cstring>

#include "hostlayer/base/files.h"

namespace host {
namespace {

constexpr char kMagic[8] = {'K', 'R', 'R', 'S', 'R', 'C', 0, 1};
constexpr size_t kTrailerSize = 16;
constexpr size_t kEntrySize = 16;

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

}  // namespace

std::optional<ResourceFile> parseResourceFile(const std::vector<uint8_t>& bytes) {
    ResourceFile file;
    const size_t size = bytes.size();
    if (size < kTrailerSize || std::memcmp(bytes.data() + size - kTrailerSize, kMagic, 8) != 0) {
        file.image = bytes;
        return file;
    }
    const uint8_t* trailer = bytes.data() + size - kTrailerSize;
    const uint64_t count = readU32(trailer + 8);
    const uint64_t dataStart = readU32(trailer + 12);
    const uint64_t tableSize = count * kEntrySize;
    if (tableSize > size - kTrailerSize) return std::nullopt;
    const uint64_t tableStart = size - kTrailerSize - tableSize;
    if (dataStart > tableStart) return std::nullopt;

    file.image.assign(bytes.begin(), bytes.begin() + dataStart);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes.data() + tableStart + i * kEntrySize;
        const uint64_t offset = readU32(e + 8);
        const uint64_t length = readU32(e + 12);
        if (offset < dataStart || offset + length > tableStart) return std::nullopt;
        Resource r;
        r.type = readU32(e);
        r.id = readU32(e + 4);
        r.bytes.assign(bytes.begin() + offset, bytes.begin() + offset + length);
        file.resources.push_back(std::move(r));
    }
    return file;
}

std::vector<uint8_t> buildResourceFile(const ResourceFile& file) {
    std::vector<uint8_t> out = file.image;
    const uint32_t dataStart = static_cast<uint32_t>(out.size());
    std::vector<uint32_t> offsets;
    for (const Resource& r : file.resources) {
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
    out.insert(out.end(), kMagic, kMagic + 8);
    appendU32(out, static_cast<uint32_t>(file.resources.size()));
    appendU32(out, dataStart);
    return out;
}

std::optional<std::vector<uint8_t>> loadOwnResource(uint32_t type, uint32_t id) {
    auto bytes = readWholeFile(executablePath());
    if (!bytes) return std::nullopt;
    auto file = parseResourceFile(*bytes);
    if (!file) return std::nullopt;
    for (Resource& r : file->resources) {
        if (r.type == type && r.id == id) return std::move(r.bytes);
    }
    return std::nullopt;
}

}  // namespace host

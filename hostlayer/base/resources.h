#pragma once
// Resources of an executable: a table appended to the file. Layout from the
// end of the file backwards:
//   trailer  { char magic[8]; uint32 count; uint32 dataStart; }
//   table    count x { uint32 type; uint32 id; uint32 offset; uint32 size; }
//   data     resource bytes, from dataStart up to the table
// Offsets are from the start of the file; everything before dataStart is the
// executable itself.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

constexpr uint32_t kResourceTypeRcData = 10;

struct Resource {
    uint32_t type = 0;
    uint32_t id = 0;
    std::vector<uint8_t> bytes;
};

struct ResourceFile {
    std::vector<uint8_t> image;       // the executable without resources
    std::vector<Resource> resources;  // what was appended to it
};

// Splits an executable's bytes into the image and its resources. A file with
// no trailer is all image; a damaged trailer gives nullopt.
std::optional<ResourceFile> parseResourceFile(const std::vector<uint8_t>& fileBytes);

// The bytes of an executable with the given resources appended.
std::vector<uint8_t> buildResourceFile(const ResourceFile& file);

// One resource of the running executable, or nullopt when it has none.
std::optional<std::vector<uint8_t>> loadOwnResource(uint32_t type, uint32_t id);

}  // namespace host

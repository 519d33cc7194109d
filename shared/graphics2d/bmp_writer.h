#pragma once
// SaveBuffer's file in both runtimes: a 24-bit BMP with rows bottom-up.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hostlayer/base/path_resolver.h"
#include "hostlayer/image/bmp_header.h"

// Writes width x height pixels; fillRow(y, row) puts row y into `row` as
// blue, green and red bytes (the padding to 4 bytes stays 0). False when
// the file cannot be written whole (a full disk is no success).
template <class FillRow>
bool writeBmp24(const std::string& file, int32_t width, int32_t height, FillRow fillRow) {
    FILE* f = std::fopen(host::resolvePath(file).c_str(), "wb");
    if (!f) return false;
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const auto header = host::bmpHeader24(static_cast<uint32_t>(width), static_cast<uint32_t>(height), rowBytes);
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    std::vector<uint8_t> row(rowBytes, 0);
    for (int32_t y = height - 1; y >= 0 && ok; --y) {
        fillRow(y, row.data());
        ok = std::fwrite(row.data(), 1, rowBytes, f) == rowBytes;
    }
    return std::fclose(f) == 0 && ok;
}

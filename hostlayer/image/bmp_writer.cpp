#include "hostlayer/image/bmp_writer.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "hostlayer/base/files.h"
#include "hostlayer/image/bmp_header.h"

namespace host {

bool writeBmp24(const std::string& path, int32_t width, int32_t height,
                const std::function<void(int32_t y, uint8_t* bgr)>& fillRow) {
    // Opened as the file commands open a program's file, so that a FIFO
    // without a reader fails at once.
    const int fd = openFileStream(path, OpenFor::Writing);
    if (fd < 0) return false;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        return false;
    }
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const auto header = bmpHeader24(static_cast<uint32_t>(width), static_cast<uint32_t>(height), rowBytes);
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    std::vector<uint8_t> row(rowBytes, 0);
    for (int32_t y = height - 1; y >= 0 && ok; --y) {
        fillRow(y, row.data());
        ok = std::fwrite(row.data(), 1, rowBytes, f) == rowBytes;
    }
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace host

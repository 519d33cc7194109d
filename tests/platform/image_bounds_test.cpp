// Pictures that claim far more pixels than their data holds, and files far
// larger than a picture should be: each loads as nothing without costing the
// memory it claims, and memory that runs out while a picture is read fails
// the load instead of ending the program. Each load runs in a child process,
// whose peak memory it measures or whose address space it limits.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostlayer/base/files.h"
#include "hostlayer/image/image_file.h"
#include "tests/support/child_with_little_memory.h"
#include "tests/support/process_runner.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF), put16(b, at + 2, v >> 16);
}

void putBig(Bytes& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = uint8_t(v >> (8 * (bytes - 1 - i)));
}

// A BMP file with the 108-byte info header, 4-bit run-length coded: 16
// colours, then `runs`.
Bytes bmpRle4(int width, int height, const Bytes& runs) {
    Bytes b(14 + 108 + 64);
    b[0] = 'B', b[1] = 'M';
    put32(b, 10, uint32_t(b.size()));
    put32(b, 14, 108);
    put32(b, 18, width), put32(b, 22, height);
    put16(b, 26, 1), put16(b, 28, 4);
    put32(b, 30, 2);  // RLE4
    for (int i = 0; i < 16; ++i) put32(b, 122 + 4 * i, 0x111111u * i);
    b.insert(b.end(), runs.begin(), runs.end());
    return b;
}

// Every row painted by runs of 255 pixels and what is left, each row ended:
// the data fills the whole picture, as an encoder writes it.
Bytes fullRle4Rows(int width, int height) {
    Bytes runs;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 255) runs.insert(runs.end(), {uint8_t(std::min(255, width - x)), 0x12});
        runs.insert(runs.end(), {0, 0});
    }
    runs.insert(runs.end(), {0, 1});
    return runs;
}

// A GIF whose only picture claims width x height pixels and holds a few
// bytes of coded data.
Bytes gif(int width, int height) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
               ',', 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0x4C, 0x01, 0, ';'};
    put16(b, 6, width), put16(b, 8, height), put16(b, 24, width), put16(b, 26, height);
    return b;
}

// A 1-bit run-length coded PCX picture of width x height with `data` after
// its header.
Bytes pcx1(int width, int height, const Bytes& data) {
    Bytes b(128);
    b[0] = 0x0A, b[1] = 5, b[2] = 1, b[3] = 1, b[65] = 1;
    put16(b, 8, width - 1), put16(b, 10, height - 1), put16(b, 66, (width + 7) / 8);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A 1-plane ByteRun1 coded ILBM picture with `body` as its pixels.
Bytes ilbm1(int width, int height, const Bytes& body) {
    Bytes b(12 + 8 + 20 + 8);
    std::copy_n("FORMxxxxILBMBMHD", 16, b.begin());
    putBig(b, 16, 20, 4);
    putBig(b, 20, width, 2), putBig(b, 22, height, 2);
    b[28] = 1, b[30] = 1;  // planes, compression
    std::copy_n("BODY", 4, b.begin() + 40);
    putBig(b, 44, uint32_t(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    putBig(b, 4, uint32_t(b.size() - 8), 4);
    return b;
}

// `pairs` copies of the two bytes, then `tail`.
Bytes repeated(size_t pairs, uint8_t a, uint8_t b, const Bytes& tail = {}) {
    Bytes out;
    for (size_t i = 0; i < pairs; ++i) out.insert(out.end(), {a, b});
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// A text header, then `zeros` zero bytes.
Bytes text(const std::string& s, size_t zeros = 0) {
    Bytes b(s.begin(), s.end());
    b.resize(b.size() + zeros);
    return b;
}

std::string writeFile(const std::string& dir, const std::string& name, const Bytes& bytes) {
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(host::writeWholeFile(path, bytes));
    return path;
}

long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 0 when the file loads as nothing, and neither the load nor the look at
// its header costs more than 16 MB; 1 when it loads, 2 when it cost more.
int refusedCheaply(const std::string& path) {
    const long before = peakKib();
    if (host::ImageFile::load(path)) return 1;
    host::ImageFile::headerSize(path);
    return peakKib() - before > 16 * 1024 ? 2 : 0;
}

TEST(ImageBounds, PicturesThatClaimMoreThanTheirDataCostNothing) {
    const std::string dir = makeTempDir();
    const std::string files[] = {
        // 188 bytes: the runs end at once, leaving every pixel unpainted.
        writeFile(dir, "rle4-16384.bmp", bmpRle4(16384, 16384, {0, 1})),
        writeFile(dir, "rle4-8192.bmp", bmpRle4(8192, 8192, {0, 1})),
        writeFile(dir, "16384.gif", gif(16384, 16384)),
        writeFile(dir, "8192.gif", gif(8192, 8192)),
        // Runs of 63 bytes for all but the last 128 kB of the rows.
        writeFile(dir, "1bit.pcx", pcx1(8192, 8192, repeated(131072, 0xFF, 0x00))),
        // Runs of 128 bytes, the last of them no-ops.
        writeFile(dir, "1plane.iff", ilbm1(8192, 8192, repeated(65535, 0x81, 0x00, {0x80, 0x80}))),
        writeFile(dir, "raw16384.pbm", text("P4 16384 16384\n", 2)),
        writeFile(dir, "raw8192.pbm", text("P4 8192 8192\n", 2)),
        writeFile(dir, "plain.pbm", text("P1 16384 16384\n0 1")),
    };
    for (const std::string& path : files) EXPECT_EQ(inChild([&] { return refusedCheaply(path); }), 0) << path;
}

// Whole pictures within the bounds, in a process with too little memory left
// for the larger: its load fails, and the process lives on.
TEST(ImageBounds, MemoryThatRunsOutFailsTheLoad) {
    const std::string dir = makeTempDir();
    const std::string full = writeFile(dir, "full.bmp", bmpRle4(8192, 8192, fullRle4Rows(8192, 8192)));
    const std::string small = writeFile(dir, "small.bmp", bmpRle4(300, 200, fullRle4Rows(300, 200)));
    const auto loads = [](const std::string& path) { return host::ImageFile::load(path) != nullptr; };
    EXPECT_EQ(inChild([&] {
                  // The image libraries are loaded first, while there is room.
                  if (!loads(small)) return 1;
                  leaveOnly(size_t{32} << 20);
                  return loads(small) && !loads(full) ? 0 : 2;
              }),
              0);
}

// A file over 256 MB is not read at all, whatever it starts with.
TEST(ImageBounds, FilesOverTheLoadBoundAreNotRead) {
    const std::string dir = makeTempDir();
    const std::string path = writeFile(dir, "huge.bmp", bmpRle4(64, 64, fullRle4Rows(64, 64)));
    ASSERT_TRUE(host::ImageFile::load(path));
    ASSERT_EQ(truncate(path.c_str(), off_t{300} << 20), 0);  // sparse: costs no disk
    EXPECT_EQ(inChild([&] { return refusedCheaply(path); }), 0);
}

}  // namespace

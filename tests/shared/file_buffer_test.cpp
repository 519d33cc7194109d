// The buffered file under the file streams of both runtimes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "shared/files/file_buffer.h"

namespace {

// A seek that fails leaves the file where it was: the bytes already read
// ahead into the buffer are still the next ones.
TEST(FileBuffer, FailedSeekKeepsThePositionAndTheBytesReadAhead) {
    const std::string path = "/usr/share/common-licenses/GPL-3";
    std::ifstream in(path, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(whole.size(), 5000u);
    std::unique_ptr<FileBuffer> file(FileBuffer::open(path, FileBuffer::Mode::Read));
    ASSERT_TRUE(file);
    char head[37];
    ASSERT_EQ(file->read(head, sizeof head), 37);
    EXPECT_EQ(file->seek(-5), -1);
    EXPECT_EQ(file->position(), 37);
    char next[100];
    ASSERT_EQ(file->read(next, sizeof next), 100);
    EXPECT_EQ(std::string(next, sizeof next), whole.substr(37, 100));
}

}  // namespace

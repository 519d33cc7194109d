#include "hostlayer/image/gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace host {
namespace {

struct MemoryGif {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

int readMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* in = static_cast<MemoryGif*>(gif->UserData);
    const size_t left = in->size - in->pos;
    const size_t n = count < 0 ? 0 : std::min(static_cast<size_t>(count), left);
    std::memcpy(buffer, in->data + in->pos, n);
    in->pos += n;
    return static_cast<int>(n);
}

struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

// Skips the rest of an extension; notes the clear colour of a graphics
// control block.
bool readExtension(GifFileType* gif, int& clearIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) clearIndex = control.TransparentColor;
    }
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

bool readPicture(GifFileType* gif, int maxSide, int clearIndex, Picture& out) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colours || colours->ColorCount < 1 || !colours->Colors) return false;

    const int w = desc.Width, h = desc.Height;
    if (!sidesFit(w, h, maxSide)) return false;
    // Each row is allocated as its data arrives, so that a picture costs
    // memory only as far as its data fills it. Interlaced rows come in four
    // passes: every 8th from 0, every 8th from 4, every 4th from 2, every
    // 2nd from 1.
    std::vector<std::vector<GifPixelType>> rows(static_cast<size_t>(h));
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
        for (int y = start; y < h; y += step) {
            rows[y].resize(static_cast<size_t>(w));
            if (DGifGetLine(gif, rows[y].data(), w) == GIF_ERROR) return false;
        }
    }

    out.width = w;
    out.height = h;
    out.hasAlpha = clearIndex >= 0 && clearIndex < colours->ColorCount;
    std::vector<uint32_t> palette(colours->ColorCount);
    for (int i = 0; i < colours->ColorCount; ++i) {
        const GifColorType& c = colours->Colors[i];
        const uint32_t alpha = out.hasAlpha && i == clearIndex ? 0u : 0xFF000000u;
        palette[i] = alpha | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
    }
    out.argb.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = &out.argb[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) row[x] = rows[y][x] < palette.size() ? palette[rows[y][x]] : 0xFF000000u;
        std::vector<GifPixelType>().swap(rows[y]);
    }
    return true;
}

// Reads the extensions before the first picture (taking the transparent
// colour from them) up to its descriptor; false at the end of the file or at
// a record giflib does not know.
bool skipToFirstPicture(GifFileType* gif, int& clearIndex) {
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return false;
        if (record == IMAGE_DESC_RECORD_TYPE) return true;
        if (record != EXTENSION_RECORD_TYPE || !readExtension(gif, clearIndex)) return false;
    }
}

}  // namespace

bool isGifData(const uint8_t* data, size_t size) {
    return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

bool readGifSize(const uint8_t* data, size_t size, int& width, int& height) {
    MemoryGif in{data, size};
    int error = 0;
    GifCloser file{DGifOpen(&in, readMemory, &error)};
    if (!file.gif) return false;
    int clearIndex = -1;
    if (!skipToFirstPicture(file.gif, clearIndex) || DGifGetImageDesc(file.gif) == GIF_ERROR) return false;
    width = file.gif->Image.Width, height = file.gif->Image.Height;
    return true;
}

bool readGifPicture(const uint8_t* data, size_t size, int maxSide, Picture& out) {
    MemoryGif in{data, size};
    int error = 0;
    GifCloser file{DGifOpen(&in, readMemory, &error)};
    if (!file.gif) return false;
    int clearIndex = -1;
    return skipToFirstPicture(file.gif, clearIndex) && readPicture(file.gif, maxSide, clearIndex, out);
}

}  // namespace host

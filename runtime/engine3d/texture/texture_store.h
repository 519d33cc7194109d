#pragma once
// The frames of every texture: sets of canvases loaded from files, shared by
// every texture that asks for the same file, flags and frame layout, and
// private sets made by size. Also the texture path that model readers set and
// the filter rules that add flags by file name. Process-wide.
#include <string>
#include <vector>

#include "shared/handles/handle_registry.h"

class gxGraphics;
class gxCanvas;

struct StoredTexture {
    int references = 1;
    std::string name;  // lower-case full path; empty when made by size
    int flags = 0;
    int frameWidth = 0, frameHeight = 0, firstFrame = 0;
    std::vector<gxCanvas*> frames;
};

class TextureStore {
public:
    // The device that makes and frees the canvases; null while no 3D mode is open.
    static void setGraphics(gxGraphics* graphics) { graphics_ = graphics; }
    static gxGraphics* graphics() { return graphics_; }

    // A shared record of the file's frames: a plain load when width, height
    // and count are 0, else count frames of width x height cut from a strip.
    // The answer may have no frames (the file did not load).
    static StoredTexture* findOrLoad(const std::string& name, int flags, int width, int height, int first,
                                     int count);
    // A private record with up to `frames` canvases of that size.
    static StoredTexture* create(int width, int height, int flags, int frames);
    static void release(StoredTexture* stored);

    static int liveCount() { return live_; }

    static void setTexturePath(const std::string& path);
    static const std::string& texturePath() { return path_; }
    static void addFilter(const std::string& text, int flags);
    static void clearFilters() { filters_.clear(); }
    // The flags of every rule whose text occurs in the lower-cased name.
    static int filterFlags(const std::string& name);

private:
    struct FilterRule {
        std::string text;
        int flags;
    };

    static StoredTexture* find(const std::string& name, int flags, int width, int height, int first, int count);
    static StoredTexture* make(const std::string& name, int flags, int width, int height, int first, int count);
    static void destroy(StoredTexture* stored);
    static void loadFrames(StoredTexture& stored, int count);

    static gxGraphics* graphics_;
    static HandleRegistry<StoredTexture> shared_;
    static int live_;
    static std::string path_;
    static std::vector<FilterRule> filters_;
};

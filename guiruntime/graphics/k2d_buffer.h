#pragma once
// The drawing buffers of the K2D commands, and the state those commands
// share: the current buffer and the image settings.
#include <cstdint>

#include "guiruntime/object/krresource.h"
#include "shared/host/command_table.h"

class KRBank;
class KRGraphics;
class KRGrContext;
class KRModule;

class K2DBuffer final : public KRResource {
public:
    // A buffer over the graphics with a context of the current 2D driver.
    explicit K2DBuffer(KRGraphics* graphics);
    ~K2DBuffer() override;
    int32_t query(int32_t qid) override;

    int32_t lockCount = 0;
    KRRef<KRBank> lockBank;
    int32_t lockedPitch = 0;
    int32_t lockedFormat = 0;
    uint8_t* lockedPixels = nullptr;
    KRRef<KRGraphics> graphics;
    KRRef<KRGrContext> context;
    int32_t originX = 0, originY = 0;
    uint32_t color = 0xFFFFFFFF;
    uint32_t clsColor = 0;
};

// The query id under the name "K2DBuffer".
int32_t bufferQueryId();

namespace k2d {

// The current buffer; null when none is set (or it has gone).
K2DBuffer* currentBuffer();
// Makes a buffer current; answers the one before.
K2DBuffer* setBuffer(K2DBuffer* buffer);
// A live buffer by handle, 0 meaning the current one; null otherwise.
K2DBuffer* bufferOf(int32_t handle);
// SaveBuffer's BMP writer: false when the file cannot be opened.
bool saveBuffer(K2DBuffer* buffer, const char* file);

}  // namespace k2d

KRModule& k2dGraphicsModule();

// Registers the graphics, screen, image and canvas commands.
void k2d_link(SymbolAdder add);
void registerImageCommands(SymbolAdder add);
void registerCanvasCommands(SymbolAdder add);

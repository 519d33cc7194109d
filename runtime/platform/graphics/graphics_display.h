#pragma once
// What a graphics device asks of the window that shows it: presenting its
// pictures, the display's frames, and the audio object that its movies'
// sound tracks play on. The runtime that opens a mode hands itself to the
// device; a device without one draws in memory alone.
class gxAudio;

class GraphicsDisplay {
public:
    // Presents the back canvas.
    virtual void flip(bool vwait) = 0;
    // Waits for the display's next vertical blank.
    virtual void vwait() = 0;
    // The line of a picture `height` lines high that the display would be
    // drawing now.
    virtual int scanLine(int height) const = 0;
    // Shows the front canvas in the window again.
    virtual void paint() = 0;
    // The open audio object; null when none.
    virtual gxAudio* audio() const = 0;

protected:
    ~GraphicsDisplay() = default;
};

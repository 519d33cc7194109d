#pragma once
// The state every input device keeps, in both runtimes: down flags and hit
// counts of its keys or buttons, the queue of presses, and its axes. Reading
// a device first brings it up to date; how that happens (pumping a window,
// polling an event queue, reading a controller) is the subclass's.

class InputDevice {
public:
    static constexpr int kAxes = 32;
    static constexpr int kKeys = 256;
    static constexpr int kQueueSize = 32;

    InputDevice();
    virtual ~InputDevice() = default;

    // Brings the state up to date; the base's does nothing.
    virtual void update() {}

    // Clears down flags, hit counts, axes and the queue.
    void reset();
    // A press that is counted and queued; `modifiers` (any bits below 2^15)
    // are queued with it.
    void downEvent(int key, int modifiers = 0);
    // A press that is counted but not queued.
    void press(int key);
    void upEvent(int key);
    // Queues an entry as it is; a full queue drops it.
    void queue(int entry);
    // A press or a release when `isDown` differs from the key's flag.
    void setDownState(int key, bool isDown);
    // Clears hit counts and the queue; down flags and axes stay.
    void flush();
    // Clears the down flags: held keys read as up until pressed again.
    void releaseAll();

    bool keyDown(int key);
    // The key's down flag as the events so far left it, without asking for
    // more: safe while an event is being handled.
    bool heldNow(int key) const { return validKey(key) && down_[key]; }
    // Presses since the last keyHit of the key or flush; clears the count.
    int keyHit(int key);
    // The next queued key, or 0.
    int getKey();
    // The same, with the modifiers queued with the press.
    int getKey(int* modifiers);
    // The next queued entry as it was queued, or 0; `updateFirst` false
    // takes it without bringing the state up to date.
    int nextEntry(bool updateFirst = true);
    bool queueEmpty() const { return get_ == put_; }
    // The modifiers queued with the last press not read yet; -1 when every
    // press was read.
    int lastQueuedModifiers() const;
    void setLastQueuedModifiers(int modifiers);
    float getAxisState(int axis);

    void setAxis(int axis, float value);
    void moveAxis(int axis, float delta) { setAxis(axis, this->axis(axis) + delta); }
    float axis(int axis) const;

    // Key numbers outside 0 .. 255 and axes outside 0 .. 31 read as 0 and
    // change nothing.
    static bool validKey(int key) { return key >= 0 && key < kKeys; }
    static bool validAxis(int axis) { return axis >= 0 && axis < kAxes; }

private:
    float axes_[kAxes];
    int hits_[kKeys];
    unsigned char down_[kKeys];
    int queue_[kQueueSize];
    // Free-running: put - get keys wait.
    unsigned put_, get_;
};

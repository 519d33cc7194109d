#pragma once
// Launcher is assembled from modules. A module may belong to a subsystem (a
// family of interchangeable drivers such as "Screen") and then names the
// config it implements; the run step selects one config per subsystem and
// starts the modules. Started modules move to the head of the one module
// list, so walking it from the head meets them in the reverse order of their
// starts.
#include <cstdint>

class KRObject;
class KRResource;

class KRModule {
public:
    enum State { kStopped = 0, kStarting = 1, kStarted = 2, kFailed = -1 };

    KRModule();  // links the module at the head of the list
    virtual ~KRModule();  // leaves the list

    virtual bool startup() { return true; }
    virtual void shutdown() {}

    // The name (null becomes ""), the subsystem and config (null for none).
    void init(const char* name, const char* subsystem, const char* config);
    bool start();
    void stop();
    // The module owns the object's initial reference from now on.
    void addResource(KRObject* object);

    KRModule* next = nullptr;
    const char* name = "";
    const char* subsystem = nullptr;
    const char* config = nullptr;
    int32_t state = kStopped;
    KRResource* resources = nullptr;

    KRModule(const KRModule&) = delete;
    KRModule& operator=(const KRModule&) = delete;
};

KRModule* firstModule();

void startPlainModules();
void stopPlainModules();
bool startSelectedModules();
bool startSubsystem(const char* subsystem);
void stopSubsystemModules();
bool requireModule(const char* name);
void selectConfig(const char* subsystem, const char* config);
const char* selectedConfig(const char* subsystem);

/*
 * Keeps the modules in one linked list and takes each through its states. Constructors link a
 * module, init records its subsystem in a fixed table, and start runs startup and then moves the
 * module to the head. The group starters walk the list with a condition, and the group stoppers
 * walk it without reordering. A module that names a config is picked by them only when
 * selectConfig has already chosen that text for its subsystem.
 */
#include "guiruntime/module/krmodule.h"

#include <cstring>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/object/krresource.h"

namespace {

KRModule* moduleList = nullptr;

struct Subsystem {
    const char* name;
    char* selected;
};
constexpr int kMaxSubsystems = 100;
Subsystem subsystems[kMaxSubsystems];
int subsystemCount = 0;

Subsystem* findSubsystem(const char* name) {
    for (int i = 0; i < subsystemCount; ++i)
        if (std::strcmp(subsystems[i].name, name) == 0) return &subsystems[i];
    return nullptr;
}

bool sameText(const char* a, const char* b) {
    // Two nulls do not match either, so a null subsystem never picks the plain modules.
    return a && b && std::strcmp(a, b) == 0;
}

// Starts the modules that `wanted` picks, walking from the head; a module
// that moves to the head is met again and returns at once.
template <class Pick>
bool startWhere(Pick wanted) {
    for (KRModule* m = moduleList; m; m = m->next) {
        if (!wanted(m)) continue;
        // Starting relinks m, so m->next then leads to the former head: from A, B, C, starting B
        // gives B, A, C and the walk goes on with A.
        m->start();
        if (m->state == KRModule::kFailed) return false;
    }
    return true;
}

bool selectedFor(KRModule* m) {
    if (!m->config) return true;
    // The search compares text and needs a subsystem that is not null; both callers test that
    // first.
    Subsystem* s = findSubsystem(m->subsystem);
    return s && sameText(s->selected, m->config);
}

}  // namespace

KRModule::KRModule() {
    next = moduleList;
    moduleList = this;
}

KRModule::~KRModule() {
    for (KRModule** link = &moduleList; *link; link = &(*link)->next)
        if (*link == this) {
            *link = next;
            break;
        }
}

KRModule* firstModule() {
    return moduleList;
}

void KRModule::init(const char* n, const char* sub, const char* conf) {
    name = n ? n : "";
    // The pointers are kept, not copied, so the texts must outlive the module.
    subsystem = sub;
    config = conf;
    if (sub && !findSubsystem(sub) && subsystemCount < kMaxSubsystems)
        subsystems[subsystemCount++] = {sub, nullptr};
}

bool KRModule::start() {
    if (state == kStarting || state == kStarted) return true;
    if (state == kFailed) return false;
    // Set before startup runs, so modules that require each other get true back here instead of
    // recursing without end.
    state = kStarting;
    if (!startup()) {
        // Recorded before the error is raised, so a later start returns false and does not run
        // startup again.
        state = kFailed;
        raiseError("Error starting module '%s'", name);
    }
    // The link is looked up only after startup, which may itself start modules and reorder the
    // list. If M in M, A, D requires D, the list becomes D, M, A and then M, D, A, so M is stopped
    // before D.
    KRModule** link = &moduleList;
    while (*link && *link != this) link = &(*link)->next;
    if (!*link) raiseError("KRModule!");
    *link = next;
    next = moduleList;
    moduleList = this;
    state = kStarted;
    return true;
}

void KRModule::stop() {
    if (state != kStarted) return;
    state = kStopped;
    if (resources) {
        // Resources are released before shutdown, while what they rely on in the module is still
        // up.
        KRObject::release(resources);
        resources = nullptr;
    }
    shutdown();
}

void KRModule::addResource(KRObject* object) {
    if (!resources) resources = new KRResource;
    resources->addDependant(object);
}

void startPlainModules() {
    startWhere([](KRModule* m) { return !m->subsystem; });
}

void stopPlainModules() {
    for (KRModule* m = moduleList; m; m = m->next)
        if (!m->subsystem) m->stop();
}

bool startSelectedModules() {
    return startWhere([](KRModule* m) { return m->subsystem && selectedFor(m); });
}

bool startSubsystem(const char* subsystem) {
    return startWhere([subsystem](KRModule* m) { return sameText(m->subsystem, subsystem) && selectedFor(m); });
}

void stopSubsystemModules() {
    for (KRModule* m = moduleList; m; m = m->next)
        if (m->subsystem) m->stop();
}

bool requireModule(const char* name) {
    for (KRModule* m = moduleList; m; m = m->next)
        if (std::strcmp(m->name, name) == 0) return m->start();
    raiseError("Module '%s' not found", name);
}

void selectConfig(const char* subsystem, const char* config) {
    Subsystem* s = findSubsystem(subsystem);
    if (!s) return;
    delete[] s->selected;
    s->selected = nullptr;
    if (config) {
        s->selected = new char[std::strlen(config) + 1];
        std::strcpy(s->selected, config);
    }
}

const char* selectedConfig(const char* subsystem) {
    Subsystem* s = findSubsystem(subsystem);
    if (!s) raiseError("Subsystem '%s' not found", subsystem);
    if (!s->selected) raiseError("No config selected for subsystem '%s'", subsystem);
    // The pointer is good only until the next selectConfig for this subsystem, which deletes the
    // text.
    return s->selected;
}

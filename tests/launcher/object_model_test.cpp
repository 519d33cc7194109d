// The object model: reference counts, ownership through links, handle checks,
// query ids and the object report.
#include <gtest/gtest.h>

#include "guiruntime/object/krresource.h"
#include "tests/launcher/launcher_support.h"

// This type and the next stand outside the unnamed namespace; the report test expects their bare
// names.
struct ReportGadget : KRResource {};
struct ReportTimer : KRObject {
    explicit ReportTimer(int answer = 0) : answer_(answer) {}
    // Answers only id 77; 0 for other ids counts as no answer.
    int32_t query(int32_t qid) override { return qid == 77 ? answer_ : 0; }
    int answer_;
};

namespace {

TEST(LauncherObjects, ReleaseFreesAtZeroAndLiveSetFollows) {
    const int before = liveObjectCount();
    auto* t = new ReportTimer;
    EXPECT_EQ(liveObjectCount(), before + 1);
    EXPECT_TRUE(isLiveObject(t));
    // A new object starts with one count, so this makes two: the first release leaves it alive and
    // the second frees it.
    ++t->refCount;
    KRObject::release(t);
    EXPECT_TRUE(isLiveObject(t));
    KRObject::release(t);
    // The pointer is stale by now, so the check must answer without reading through it.
    EXPECT_FALSE(isLiveObject(t));
    EXPECT_EQ(liveObjectCount(), before);
    KRObject::release(nullptr);
}

TEST(LauncherObjects, ResourceReleasesItsDependantsAndAnswersQueries) {
    auto* owner = new ReportGadget;
    auto* child = new ReportGadget;
    auto* first = new ReportTimer(5);
    auto* second = new ReportTimer(9);
    owner->addDependant(child);
    owner->addDependant(first);
    owner->addDependant(second);
    // The child has no answer, so the search passes it and stops at the first timer's 5, never
    // reaching the 9 of the second.
    EXPECT_EQ(owner->findDependant(77), 5);
    EXPECT_EQ(owner->findDependant(1), 0);

    // A second owner of the child only drops its hold when the child goes.
    auto* other = new ReportGadget;
    // addDependant takes over a count instead of adding one, so a second owner needs this extra
    // count. Without it, releasing the first owner would free the child while the other still
    // linked to it.
    ++child->refCount;
    other->addDependant(child);
    KRObject::release(owner);
    EXPECT_FALSE(isLiveObject(first));
    EXPECT_FALSE(isLiveObject(second));
    EXPECT_TRUE(isLiveObject(child));
    KRObject::release(other);
    EXPECT_FALSE(isLiveObject(child));
}

TEST(LauncherObjects, HandleCheckNamesTheKind) {
    auto* timer = new ReportTimer;
    EXPECT_EQ(castHandle<ReportTimer>(handleOf(timer), "Timer"), timer);
    // A live object of the wrong type is refused just like a dead one. The kind passed in only
    // supplies the word in the message; the template type decides the check.
    EXPECT_EQ(runtimeErrorOf([&] { castHandle<ReportGadget>(handleOf(timer), "Gadget"); }), "Invalid Gadget handle");
    KRObject::release(timer);
    // The handle of a freed object and the zero handle both end in the same error rather than a
    // crash.
    EXPECT_EQ(runtimeErrorOf([&] { castHandle<ReportTimer>(handleOf(timer), "Timer"); }), "Invalid Timer handle");
    EXPECT_EQ(runtimeErrorOf([] { castHandle<ReportTimer>(0, "Timer"); }), "Invalid Timer handle");
}

TEST(LauncherObjects, QueryIdsAreHandedOutOnceUntilTheyRunOut) {
    static const char* const kFirst = "TestQueryFirst";
    const int32_t first = queryId(kFirst);
    EXPECT_GT(first, 10000);
    EXPECT_EQ(queryId("TestQueryFirst"), first);
    EXPECT_EQ(queryId("TestQuerySecond"), first + 1);
    // Static and reserved up front so that the pointers given to queryId stay valid: short names
    // may be stored inside the string objects, and a growing vector would move them.
    static std::vector<std::string> names;
    names.reserve(300);
    std::string error;
    // Stops at the first error. 300 names are more than the ids left, so running through them all
    // without an error leaves the text empty and fails the check below.
    for (int i = 0; i < 300 && error.empty(); ++i) {
        names.push_back("TestQueryName" + std::to_string(i));
        error = runtimeErrorOf([&] { queryId(names.back().c_str()); });
    }
    EXPECT_EQ(error, "Out of QIDS!");
}

TEST(LauncherObjects, ObjectCommandsReportTheLiveObjects) {
    RecordingDebugger debugger;
    std::vector<KRObject*> made{new ReportTimer, new ReportTimer, new ReportGadget};
    const int live = liveObjectCount();
    // The casts must match the commands' real signatures and calling convention, because under
    // stdcall the callee removes the arguments from the stack.
    auto activeObjects = reinterpret_cast<int(__attribute__((stdcall)) *)()>(launcherCommand("%ActiveObjects"));
    auto queryObject = reinterpret_cast<int(__attribute__((stdcall)) *)(int, int)>(launcherCommand("%QueryObject%object%query_id"));
    auto debugObjects = reinterpret_cast<void(__attribute__((stdcall)) *)()>(launcherCommand("DebugObjects"));
    ASSERT_TRUE(activeObjects && queryObject && debugObjects);
    EXPECT_EQ(activeObjects(), live);
    // This timer was made with the default answer 0, so that is what id 77 gives.
    EXPECT_EQ(queryObject(handleOf(made[0]), 77), 0);

    debugObjects();
    // The gadget was made last but is listed first: rows go by type, not by creation, and the
    // total is 1 + 2 = 3.
    const std::vector<std::string> expected{
        "****************************************************",
        "* Object type                             Count    *",
        "* ------------------------------------------------ *",
        "* ReportGadget                            1        *",
        "* ReportTimer                             2        *",
        "* ------------------------------------------------ *",
        "* Total Objects                           3        *",
        "****************************************************",
    };
    // Each test runs in a process of its own, so these are the only objects.
    EXPECT_EQ(debugger.log, expected);
    for (KRObject* o : made) KRObject::release(o);
}

}  // namespace

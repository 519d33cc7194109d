// Strings, temporaries, numbers and banks as compiled programs use them.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/launcher/launcher_program.h"

namespace {

using Lines = std::vector<std::string>;

// The compiled program runs as a separate process and its whole output is compared at once, so a
// missing, extra or reordered line fails the test.
TEST(LauncherStrings, CommandResults) {
    ProcessResult r = runLauncherProgram("launcher_strings");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Positions count from 1. Mid from 0 for two characters covers positions 0 and 1, and just 'a'
    // lies there. Instr from 0 gives the same as from the start. Chr keeps the low byte: 321 - 256
    // = 65, 'A'. Replace does not search its own output, so three a's become six and the call
    // ends. When adding lines, note that a \x escape in C++ swallows every hex digit that follows
    // it; the bracket after \xe9 ends that one.
    EXPECT_EQ(lines(r.out), (Lines{
                                "Mid abcdef 0 2=[a]",
                                "Mid abcdef 3=[cdef]",
                                "Mid abcdef 7=[]",
                                "Instr abcabc c=3",
                                "Instr abcabc c 4=6",
                                "Instr abcabc c 0=3",
                                "Instr abc empty 2=2",
                                "Instr empty empty=0",
                                "Left abc -1=[]",
                                "Right abc 10=[abc]",
                                "LSet abc 5=[abc  ]",
                                "RSet abc 5=[  abc]",
                                "RSet abcdef 3=[def]",
                                "Trim=[\x80 \t x y \t\xff]",
                                "Trim blanks=[]",
                                "Chr 321=[A]",
                                "Asc 200=200",
                                "Asc empty=-1",
                                "String ab 3=[ababab]",
                                "Replace aaa a aa=[aaaaaa]",
                                "Replace abc empty x=[abc]",
                                "Upper=[ABZ\xe9]",
                                "Lower=[abz\xc9]",
                                "Hex -1=[FFFFFFFF]",
                                "Bin 5=[00000000000000000000000000000101]",
                                "Float 1.5=[1.5]",
                                "Float 0.1=[0.1]",
                                "Float 1e10=[1.e+010]",
                                "Float -0.000012345=[-1.2345e-005]",
                                "Float NaN=[NaN]",
                                "Float -Inf=[-Infinity]",
                                "ToInt=-42",
                                "Object=[[OBJECT]]",
                                "Compare ab abc=-1",
                                "Compare b abc=1",
                                "Compare high=1",
                            }));
}

TEST(LauncherStrings, RepeatPastWhatAStringHoldsIsAnError) {
    ProcessResult r = runLauncherProgram("launcher_strings", {"huge"});
    // A runtime error still ends the program with exit code 0, so the failure shows in the error
    // text and not in the code.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "launcher_strings: Unknown runtime exception\n");
}

TEST(LauncherStrings, TemporariesAndReferenceCounts) {
    ProcessResult r = runLauncherProgram("launcher_temporaries");
    EXPECT_EQ(r.exitCode, 0);
    // The reference count drops by one at each step: 3 after the two stores, 2 after the pop, 1
    // after the overwrite.
    EXPECT_EQ(lines(r.out), (Lines{
                                "made=1025",
                                "left=0",
                                "refs stored twice=3",
                                "refs after pop=2",
                                "refs after overwrite=1",
                                "load=123456",
                                "load null length=0",
                                "all released=0",
                            }));
    // The program ends in this error after printing all the lines above, which is why both streams
    // are compared.
    EXPECT_EQ(r.err, "launcher_temporaries: Illegal TmpStr index\n");
}

TEST(LauncherMaths, GeneratorGoldenValuesAndFunctions) {
    ProcessResult r = runLauncherProgram("launcher_maths");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The seeds follow seed * 48271 mod 2147483647: 4660 * 48271 = 224942860, and one more step
    // gives 539475828. A seed of 0 becomes 1, since zero times anything would stay zero, and -1
    // loses its sign bit to become 2147483647. Angles are in degrees, as sin 90 and atan2 show.
    EXPECT_EQ(lines(r.out), (Lines{
                                "start seed=4660",
                                "rnd=0.837977",
                                "seed after rnd=224942860",
                                "rand=5",
                                "seed after rand=539475828",
                                "rand swapped=5",
                                "seed 0=1",
                                "seed -1=2147483647",
                                "sin 90=1.0",
                                "sqr 2=1.41421",
                                "atan2 1 -1=135.0",
                            }));
}

TEST(LauncherBanks, SizesCopiesValuesAndCallDll) {
    ProcessResult r = runLauncherProgram("launcher_banks", {IO_TESTLIB});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Exit code 0 alone does not show success, because runtime errors also end with it; the error
    // stream has to be empty too.
    EXPECT_EQ(r.err, "");
    // The overlap lines are a bank of 0 to 9 after six bytes are copied from offset 0 to offset 2.
    // A plain forward byte loop would read back what it had just written and give 0 1 0 1 0 1 0 1
    // 8 9. Bytes and shorts read as unsigned, hence 255 and 65535. A function or library that
    // cannot be found gives -1 and not an error.
    EXPECT_EQ(lines(r.out), (Lines{
                                "size of -5=0",
                                "kept=163",
                                "zeroed=0",
                                "overlap=0", "overlap=1", "overlap=0", "overlap=1", "overlap=2",
                                "overlap=3", "overlap=4", "overlap=5", "overlap=8", "overlap=9",
                                "short=65535",
                                "int=-123456",
                                "float=2.5",
                                "byte=255",
                                "stdcall=6",
                                "reversed=321",
                                "cdecl=1006",
                                "no banks=999",
                                "no function=-1",
                                "no library=-1",
                            }));
}

TEST(LauncherBanks, AccessOutsideTheBankOrBadHandleIsARuntimeError) {
    const std::pair<int, const char*> cases[] = {
        {1, "Offset out of range"}, {2, "Offset out of range"},  {3, "Offset out of range"},
        {4, "Invalid Bank handle"}, {5, "Invalid Bank handle"}, {6, "Offset out of range"},
    };
    for (const auto& [which, message] : cases) {
        // The case number is the second argument; "x" fills the first place, where the test above
        // passes the library. Each case needs a run of its own because the error ends the program.
        ProcessResult r = runLauncherProgram("launcher_banks", {"x", std::to_string(which)});
        EXPECT_EQ(r.exitCode, 0) << which;
        EXPECT_EQ(r.out, "") << which;
        EXPECT_EQ(r.err, std::string("launcher_banks: ") + message + "\n") << which;
    }
}

}  // namespace

namespace {

TEST(LauncherLanguage, SystemPropertiesAnswerInAnyCaseWithFoldersEndingInASlash) {
    ProcessOptions options;
    // The folder has a space in it and no slash at the end, so the expected TEMPDIR line shows
    // that the slash is added and the space kept.
    options.env = {"TMPDIR=/tmp/korvo temp"};
    ProcessResult r = runLauncherProgram("launcher_system_property", {}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string program = modulePath("launcher_system_property");
    // Each line is a property name in the spelling the program used, followed directly by its
    // value. A name standing alone, such as os, has an empty value. The program's own folder is
    // cut just after the last slash, so /a/b/prog would give /a/b/.
    EXPECT_EQ(lines(r.out), (Lines{
                                "AppDir" + program.substr(0, program.rfind('/') + 1),
                                "TEMPDIR/tmp/korvo temp/",
                                "WindowsDir/usr/share/",
                                "systemdir/usr/lib/",
                                "CpuIntel",
                                "os",  // no version name of the original platform
                                "nothing",
                            }));
}

TEST(LauncherLanguage, ObjectsArraysDataAndNumbers) {
    ProcessResult r = runLauncherProgram("launcher_language");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(lines(r.out), (Lines{
                                "field=42",
                                "handle=1",
                                "from handle=1",
                                "text=[OBJECT]",
                                "strings left=0",
                                "first after delete=0",
                                "array=5",
                                "int as str=7",
                                "cstr as float=2.5",
                                "float as int=1",
                                "cstr as int=12",
                                "mod=-1",
                                "pow=1024.0",
                            }));
    // Reading past the data is the last thing the program does, so the lines above are already out
    // when the error stops it.
    EXPECT_EQ(r.err, "launcher_language: Out of data\n");
}

}  // namespace

namespace {

TEST(LauncherUserLibs, BoundFunctionsAndStubs) {
    const std::string home = makeTempDir();
    std::filesystem::create_directories(home + "/userlibs");
    // The library must be in the userlibs folder before the program starts; korvopath below tells
    // the program where that folder's parent is.
    std::filesystem::copy_file(KORVO_TEST_USERLIB, home + "/userlibs/kt_home.so");
    ProcessOptions options;
    options.env = {"korvopath=" + home};
    // The argument picks the run: 0 goes through to "end", 1 meets a missing function and 2 a
    // missing library. Both failures come after add=5 is printed, so an unresolved function is
    // reported when the program gets to it and not at startup. The errors array below is matched
    // to these cases by index.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "add=5\nend\n"}, {"1", "add=5\n"}, {"2", "add=5\n"}};
    const char* errors[] = {"", "launcher_userlibs: User lib function not found\n",
                            "launcher_userlibs: User lib not found\n"};
    for (int i = 0; i < 3; ++i) {
        ProcessResult r = runLauncherProgram("launcher_userlibs", {cases[i].first}, options);
        EXPECT_EQ(r.exitCode, 0) << i;
        EXPECT_EQ(r.out, cases[i].second) << i;
        EXPECT_EQ(r.err, errors[i]) << i;
    }
    // The checks in the loop are EXPECTs, so the folder is removed even when one of them fails.
    std::filesystem::remove_all(home);
}

}  // namespace

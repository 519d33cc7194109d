// Programs run as processes: what they print and how they exit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "hostlayer/base/files.h"
#include "hostlayer/base/resources.h"
#include "tests/support/process_runner.h"

namespace {

struct RunCase {
    const char* module;
    const char* stderrText;  // exactly what the program prints on stderr
    int exitCode;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.module;
}

class ProgramRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ProgramRun, PrintsAndExits) {
    const RunCase& c = GetParam();
    ProcessResult r = runProcess({modulePath(c.module)});
    EXPECT_EQ(r.err, c.stderrText);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramRun,
    ::testing::Values(
        RunCase{"empty", "", 0},
        RunCase{"missing_symbol", "Can't find symbol: _fnosuchcommand\n", 0},
        RunCase{"string_error", "Error!: n=-42 f=3.14159 big=1.23457e+008 inf=-Infinity\n", 0},
        RunCase{"end_early", "", 0},
        RunCase{"divide_by_zero", "Error!: Integer divide by zero\n", 0},
        RunCase{"null_write", "Error!: Memory access violation\n", 0},
        RunCase{"recursion", "Error!: Stack overflow!\n", 0},
        // Outside the module's code the process ends at once, without teardown.
        RunCase{"library_fault", "Error!: Memory access violation\n", 1},
        RunCase{"low_address", "Error!: low\n", 0},
        RunCase{"data_layout", "Error!: gamma12alpha\n", 0}),
    [](const auto& info) { return std::string(info.param.module); });

// Where standard output and standard error are one pipe, what the program
// wrote through a file stream on /dev/stdout stands before the error's message.
TEST(ProgramRun, OutputWrittenBeforeAnErrorComesFirst) {
    ProcessOptions options;
    options.errorsIntoOutput = true;
    ProcessResult r = runProcess({modulePath("output_then_error")}, options);
    EXPECT_EQ(r.out, "written first\r\nError!: then the error\n");
    EXPECT_EQ(r.exitCode, 0);
}

// The runtime alone carries no program, whether started bare or with a
// module file named: it says so after its usual message, with the command
// that stamps a module into a copy of it, the tool beside it, as the user
// started it (quoted where the shell needs it); typed as shown, that command
// makes a program that runs.
TEST(ProgramRun, RuntimeWithoutModuleSaysHowAProgramIsMade) {
    const std::string tools = makeTempDir() + "/my tools";
    ASSERT_EQ(mkdir(tools.c_str(), 0755), 0);
    for (const char* tool : {"main", "stamp"})
        ASSERT_EQ(symlink(binPath(tool).c_str(), (tools + "/" + tool).c_str()), 0);
    struct Case {
        std::string runtime, command;
    } cases[] = {
        {binPath("main"), binPath("stamp") + " " + binPath("main") + " MODULE -o PROGRAM"},
        {tools + "/main", "'" + tools + "/stamp' '" + tools + "/main' MODULE -o PROGRAM"},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"hello.kbm"}}) {
            SCOPED_TRACE(c.runtime + " " + std::to_string(args.size()));
            std::vector<std::string> argv = {c.runtime};
            argv.insert(argv.end(), args.begin(), args.end());
            const ProcessResult r = runProcess(argv);
            EXPECT_EQ(r.err, "Unable to run Korvo Basic module\n"
                             "This executable carries no program. Stamp a program module into a copy of it, then "
                             "run the copy: " + c.command + " (README.md, \"Writing a program of your own\", shows "
                             "how a module is made)\n");
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.exitCode, 255);
        }
        const std::string program = makeTempDir() + "/program";
        std::string typed = c.command;
        typed.replace(typed.find("MODULE"), 6, modulePath("empty.kbm"));
        typed.replace(typed.find("PROGRAM"), 7, program);
        const ProcessResult stamped = runProcess({"/bin/sh", "-c", typed});
        ASSERT_EQ(stamped.exitCode, 0) << stamped.err;
        const ProcessResult run = runProcess({program});
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
    }
}

// Stamps the runtime with module bytes and runs the result.
ProcessResult runModuleBytes(const std::vector<uint8_t>& module) {
    auto exe = host::readWholeFile(binPath("main"));
    EXPECT_TRUE(exe);
    host::ResourceFile file{*exe, {{host::kResourceTypeRcData, 1111, module}}};
    std::string path = makeTempDir() + "/program";
    EXPECT_TRUE(host::writeWholeFile(path, host::buildResourceFile(file), true));
    return runProcess({path});
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A module of one "ret", with the given tables appended after the code.
std::vector<uint8_t> retModule(const std::vector<uint8_t>& tables) {
    std::vector<uint8_t> m;
    putU32(m, 1);
    m.push_back(0xC3);
    m.insert(m.end(), tables.begin(), tables.end());
    return m;
}

std::vector<uint8_t> entry(const char* name, uint32_t offset) {
    std::vector<uint8_t> e(name, name + strlen(name) + 1);
    putU32(e, offset);
    return e;
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> u32(uint32_t v) {
    std::vector<uint8_t> out;
    putU32(out, v);
    return out;
}

TEST(ProgramRun, DamagedModulesAreRefused) {
    auto good = host::readWholeFile(modulePath("string_error.kbm"));
    ASSERT_TRUE(good);
    const std::vector<std::vector<uint8_t>> damaged = {
        {},                                                    // nothing at all
        {1, 0},                                                // truncated size
        std::vector<uint8_t>(good->begin(), good->end() - 3),  // last fix-up cut short
        std::vector<uint8_t>(good->begin(), good->begin() + good->size() / 2),
        concat({u32(0x7fffffff), {0xC3}}),                         // code size past the end
        retModule(concat({u32(1), entry("__MAIN", 1), u32(0), u32(0)})),  // symbol one past the code
        retModule(concat({u32(1), entry("__MAIN", 0xffffffff), u32(0), u32(0)})),
        retModule(concat({u32(0), u32(0), u32(1), entry("__MAIN", 0)})),  // abs field past the code
        retModule(concat({u32(0), u32(1000), entry("x", 0)})),            // count runs past the end
        retModule(concat({u32(1), {'_', '_', 'M'}})),                     // unterminated name
        concat({u32(0), u32(0), u32(0), u32(0)}),                         // no code, empty tables
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        ProcessResult r = runModuleBytes(damaged[i]);
        EXPECT_EQ(r.err, "Unable to run Korvo Basic module\n") << "case " << i;
        EXPECT_EQ(r.exitCode, 255) << "case " << i;
    }
}

TEST(ProgramRun, SymbolAtLastCodeByteIsAccepted) {
    ProcessResult r = runModuleBytes(retModule(concat({u32(1), entry("__MAIN", 0), u32(0), u32(0)})));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace

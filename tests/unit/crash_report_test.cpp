// The crash report: the exception names, the report text, "Dump.txt" and
// "Dump.dmp" in the personal folder, the box, the full-screen game moved
// out of the way, and real faults taken in child processes, including a
// fault inside the filter itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "core/CConfigMan.h"
#include "core/CrashHandler.h"
#include "core/CSingletonRegistry.h"
#include "core/CStore.h"
#include "core/CTimeMan.h"
#include "platform/dbghelp/DumpFile.h"
#include "platform/win32/Simulation.h"
#include "render/CRenderer.h"
#include "support/AppTestUtil.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Faults with a symbol of their own in the executable. The compiler must
// not see that the pointer is null, or it drops the write.
__attribute__((noinline)) void WriteThroughNull()
{
    int* nothing = nullptr;
    asm volatile("" : "+r"(nothing));
    *nothing = 1;
}

__attribute__((noinline)) int DivideByZero()
{
    volatile int zero = 0;
    return 10 / zero;
}

volatile int g_depthLimit = 1 << 30; // never reached: the stack runs out first

__attribute__((noinline)) int RecurseForever(int depth)
{
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth > g_depthLimit)
        return pad[0];
    return RecurseForever(depth + 1) + pad[0];
}

// The store (and, when asked, the renderer) on a private game folder.
class CrashReportTest : public testing::Test {
protected:
    void Start(bool renderer, const std::string& settings = "fullscreen=\"0\"")
    {
        sim::Reset();
        m_game = std::make_unique<apptest::GameFolder>("crash_report_test", "personal_folder_name=\"CrashTest\"",
            settings);
        g_pConfigMan = new CConfigMan(m_game->ProgramFolder().string() + "/");
        ASSERT_TRUE(g_pConfigMan->Init());
        m_managers = std::make_unique<CSingletonRegistry>([renderer](CSingletonRegistry& r) {
            r.CreateSingleton(g_pTimeMan);
            r.CreateSingleton(g_pStore);
            if (renderer)
                r.CreateSingleton(g_pRenderer);
        });
    }

    void TearDown() override
    {
        m_managers.reset();
        delete g_pConfigMan;
        g_pConfigMan = nullptr;
        UnregisterClassA("Holvik_Corvale", nullptr);
        m_game.reset();
    }

    fs::path Personal() const { return m_game->DataFolder() / "CrashTest"; }

    dbghelp::DumpFile ReadDump()
    {
        const std::string bytes = ReadFile(Personal() / "Dump.dmp");
        dbghelp::DumpFile dump;
        std::string error;
        EXPECT_TRUE(
            dbghelp::ReadDumpFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), dump, error))
            << error;
        return dump;
    }

    std::unique_ptr<apptest::GameFolder> m_game;
    std::unique_ptr<CSingletonRegistry> m_managers;
};

} // namespace

TEST(CrashReport, ExceptionNamesAndReportText)
{
    const struct {
        DWORD code;
        const char* name;
    } names[] = {
        {0xC0000005u, "Access violation"},
        {0x80000002u, "Datatype misaligment"},
        {0xC0000025u, "Noncontinuable exeption"},
        {0xC0000094u, "Int divide by zero"},
        {0xC00000FDu, "Stack overflow"},
        {0xE06D7363u, ""},
        {0u, ""},
    };
    for (const auto& n : names)
        EXPECT_STREQ(ExceptionCodeName(n.code), n.name) << std::hex << n.code;

    const struct {
        const char* name;
        std::uintptr_t address;
        const char* function;
        const char* text;
    } reports[] = {
        {"Access violation", 0x401a2c, "", "Exception type: 'Access violation' \nAddress: '00401A2C'\n"},
        {"", 0xdeadbeef, nullptr, "Exception type: '' \nAddress: 'DEADBEEF'\n"},
        {"Int divide by zero", 0x7f12345678ab, "Divide",
            "Exception type: 'Int divide by zero' \nAddress: '7F12345678AB'\nfunction: 'Divide'\n"},
    };
    for (const auto& r : reports) {
        char text[256];
        const std::size_t length = FormatCrashReport(r.name, reinterpret_cast<const void*>(r.address), r.function, text,
            sizeof text);
        EXPECT_EQ(std::string(text, length), r.text);
    }
    // A text that does not fit is cut, and still ends with its zero.
    char small[12];
    EXPECT_EQ(FormatCrashReport("Access violation", nullptr, "", small, sizeof small), 11u);
    EXPECT_STREQ(small, "Exception t");
}

TEST(CrashReport, FunctionNamesComeFromTheExecutable)
{
    char name[256];
    FunctionNameAt(reinterpret_cast<const void*>(&WriteThroughNull), name, sizeof name);
    EXPECT_THAT(name, testing::HasSubstr("WriteThroughNull"));
    FunctionNameAt(reinterpret_cast<const char*>(&DivideByZero) + 4, name, sizeof name);
    EXPECT_THAT(name, testing::HasSubstr("DivideByZero"));
    FunctionNameAt(nullptr, name, sizeof name);
    EXPECT_STREQ(name, "");
    char tiny[4];
    FunctionNameAt(reinterpret_cast<const void*>(&WriteThroughNull), tiny, sizeof tiny);
    EXPECT_EQ(std::string(tiny).size(), 3u);
}

TEST_F(CrashReportTest, FilterWritesBothFilesAndShowsTheBox)
{
    Start(true);
    const HWND window = g_pRenderer->GetWindow()->GetHandle();
    CONTEXT context{};
    context.Rip = reinterpret_cast<std::uintptr_t>(&DivideByZero);
    context.Rax = 0x1234;
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_INT_DIVIDE_BY_ZERO;
    record.ExceptionAddress = reinterpret_cast<PVOID>(&DivideByZero);
    EXCEPTION_POINTERS pointers{&record, &context};

    EXPECT_EQ(CrashFilter(&pointers), EXCEPTION_CONTINUE_SEARCH);

    const std::string text = ReadFile(Personal() / "Dump.txt");
    EXPECT_THAT(text, testing::StartsWith("Exception type: 'Int divide by zero' \nAddress: '"));
    EXPECT_THAT(text, testing::HasSubstr("DivideByZero"));
    ASSERT_EQ(sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::MessageBoxes()[0].text, text);
    EXPECT_EQ(sim::MessageBoxes()[0].caption, "Crash");
    EXPECT_EQ(sim::MessageBoxes()[0].type, MB_ICONERROR);
    EXPECT_EQ(sim::MessageBoxes()[0].owner, nullptr);
    // Windowed, the game keeps its state.
    EXPECT_FALSE(sim::GetWindowInfo(window).minimized);

    const dbghelp::DumpFile dump = ReadDump();
    EXPECT_TRUE(dump.hasException);
    EXPECT_EQ(dump.exceptionCode, EXCEPTION_INT_DIVIDE_BY_ZERO);
    EXPECT_EQ(dump.exceptionAddress, reinterpret_cast<std::uintptr_t>(&DivideByZero));
    EXPECT_EQ(dump.registers[0], 0x1234u);
    EXPECT_FALSE(dump.modules.empty());

    // Each crash replaces both files.
    record.ExceptionCode = 0x12345678u;
    EXPECT_EQ(CrashFilter(&pointers), EXCEPTION_CONTINUE_SEARCH);
    EXPECT_THAT(ReadFile(Personal() / "Dump.txt"), testing::StartsWith("Exception type: '' \nAddress: '"));
    EXPECT_EQ(ReadDump().exceptionCode, 0x12345678u);
}

TEST_F(CrashReportTest, FullScreenGameIsMinimisedBeforeTheBox)
{
    Start(true, "fullscreen=\"1\"");
    ASSERT_TRUE(g_pRenderer->IsFullscreen());
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    CONTEXT context{};
    EXCEPTION_POINTERS pointers{&record, &context};
    CrashFilter(&pointers);
    EXPECT_TRUE(sim::GetWindowInfo(g_pRenderer->GetWindow()->GetHandle()).minimized);
    EXPECT_EQ(sim::MessageBoxes().size(), 1u);
}

TEST_F(CrashReportTest, NoStoreNoFilesButStillTheBox)
{
    Start(false);
    m_managers.reset(); // the store is gone, as late in shutdown
    CrashFilter(nullptr);
    ASSERT_EQ(sim::MessageBoxes().size(), 1u);
    EXPECT_EQ(sim::MessageBoxes()[0].text, "Exception type: '' \nAddress: '00000000'\n");
    EXPECT_FALSE(fs::exists(Personal() / "Dump.txt"));
    EXPECT_FALSE(fs::exists(Personal() / "Dump.dmp"));
}

// Real faults, each in a child process that the fault ends.
TEST_F(CrashReportTest, RealFaultsAreReportedAndEndTheProcess)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    GTEST_FLAG_SET(death_test_style, "fast");
    Start(false);
    const struct {
        void (*fault)();
        int signal;
        const char* name;
        const char* function;
    } cases[] = {
        {[] { WriteThroughNull(); }, SIGSEGV, "Access violation", "WriteThroughNull"},
        {[] { (void)DivideByZero(); }, SIGFPE, "Int divide by zero", "DivideByZero"},
        // The filter runs on the alternate signal stack.
        {[] { (void)RecurseForever(0); }, SIGSEGV, "Stack overflow", "RecurseForever"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Personal() / "Dump.txt");
        fs::remove(Personal() / "Dump.dmp");
        EXPECT_EXIT(
            {
                InstallCrashHandler();
                c.fault();
            },
            testing::KilledBySignal(c.signal), std::string("Crash: Exception type: '") + c.name + "' ");
        const std::string text = ReadFile(Personal() / "Dump.txt");
        EXPECT_THAT(text,
            testing::MatchesRegex(std::string("Exception type: '") + c.name
                + "' \nAddress: '[0-9A-F]{8,16}'\nfunction: '.*" + c.function + ".*'\n"));
        const dbghelp::DumpFile dump = ReadDump();
        EXPECT_TRUE(dump.hasException);
        EXPECT_EQ(ExceptionCodeName(dump.exceptionCode), std::string(c.name));
        EXPECT_EQ(dump.registers[16], dump.exceptionAddress); // RIP
        EXPECT_EQ(dump.stackAddress, dump.registers[7]);      // RSP
        // An overflowing stack pointer mostly lies below the stack, and the
        // dump then holds no stack bytes. When the access that overflowed was
        // a call's push of its return address, the pointer still stands on
        // the stack's last page (about once in 500 runs, as the stack's
        // random start falls): its bytes are there, and the dump holds them.
        if (c.function != std::string("RecurseForever")) {
            EXPECT_FALSE(dump.stack.empty());
        }
    }
}

// The report does not wait for a lock the crashed process holds elsewhere:
// with another thread keeping stderr's lock for good, a SIGABRT sent by
// another process (as the e2e test sends it) still writes both files, shows
// the box's text and ends the process with that signal.
TEST_F(CrashReportTest, ReportDoesNotWaitForStderrsLock)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    GTEST_FLAG_SET(death_test_style, "fast");
    Start(false);
    fs::remove(Personal() / "Dump.txt");
    fs::remove(Personal() / "Dump.dmp");
    EXPECT_EXIT(
        {
            sim::SetExceptionTimeLimit(10); // a report that waited would end without the box's text
            InstallCrashHandler();
            std::atomic<bool> locked{false};
            std::thread holder([&locked] {
                sigset_t all;
                sigfillset(&all);
                pthread_sigmask(SIG_BLOCK, &all, nullptr); // the signal goes to the main thread
                flockfile(stderr);
                locked = true;
                for (;;)
                    pause();
            });
            holder.detach();
            while (!locked.load())
                std::this_thread::yield();
            kill(getpid(), SIGABRT);
            for (;;)
                pause();
        },
        testing::KilledBySignal(SIGABRT), "Crash: Exception type: '' \nAddress: '[0-9A-F]+'");
    EXPECT_THAT(ReadFile(Personal() / "Dump.txt"), testing::StartsWith("Exception type: '' \nAddress: '"));
    EXPECT_EQ(ReadDump().exceptionCode, 0xE06D7363u);
}

// The filter faulting (here on a store pointer that points nowhere) still
// ends the process, whichever signal came first.
TEST_F(CrashReportTest, FaultInsideTheFilterStillEndsTheProcess)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers own the fault signals";
#endif
    GTEST_FLAG_SET(death_test_style, "fast");
    Start(false);
    for (const int first : {SIGSEGV, SIGFPE}) {
        EXPECT_EXIT(
            {
                InstallCrashHandler();
                g_pStore = reinterpret_cast<CStore*>(16);
                if (first == SIGSEGV)
                    WriteThroughNull();
                else
                    (void)DivideByZero();
            },
            testing::KilledBySignal(SIGSEGV), testing::Not(testing::HasSubstr("Crash:")));
    }
}

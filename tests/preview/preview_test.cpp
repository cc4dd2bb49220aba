// The desktop preview as its users run it: a program with options, pictures and traces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/pixels.h"

// Runs the preview program as a child process and judges it by its exit status, its printed text
// and the files it leaves. A test normally goes through the fixture's run, which starts the
// program with its output sent to files, waits for it under a timeout, then reads those files and
// removes them, so that the test's folder holds just what the program wrote. Pictures are decoded
// and judged by counting bright or white pixels, and traces are searched as text or replayed and
// compared byte for byte. The window tests instead bring up an X server of their own and hand its
// display to the program through the environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using vtest::readFileOrEmpty;

// The stream is a temporary, so it is closed at the end of the statement and the text is in the
// file before a child process is started to read it.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Starts a program with extra environment entries; stdout and stderr go to files.
pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const fs::path& out, const fs::path& err) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<std::string> envStrings(extraEnv);
    for (char** e = environ; *e != nullptr; ++e) {
        envStrings.push_back(*e);
    }
    std::vector<char*> env;
    for (const std::string& e : envStrings) {
        env.push_back(const_cast<char*>(e.c_str()));
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The signals that end a program start at their defaults, as from a terminal, also when
    // this test runs in the background, where SIGINT comes ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&defaults, number);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, &attributes, args.data(), env.data()) != 0) {
        pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the process; its wait status, or -1 when it had to be killed after the timeout.
int waitFor(pid_t pid, double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// Waits for the process; its exit status, or -1 when it had to be killed after the timeout.
int finish(pid_t pid, double timeoutSeconds) {
    const int status = waitFor(pid, timeoutSeconds);
    return status < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The status is the exit code, 128 plus a signal number, or -1 when the program did not start or
// ran into the timeout.
struct Result {
    int status;
    std::string out, err;
};

// An RGB image read from a PNG file, rows from the top down.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // The view borrows the pixels, three bytes each, and is valid only while this image lives and
    // rgb is not resized.
    vtest::PixelView view() const { return {rgb.data(), width, height, 3}; }
    // Bright pixels within the box (y down from the top): microbes and food, not the faint
    // decorations behind them.
    int lit(int left, int top, int right, int bottom) const {
        return vtest::countBright(view(), {left, top, right, bottom}, 128);
    }
    int lit() const { return lit(0, 0, width, height); }
    // White pixels within the box: food, which microbes, in their species colours, are not.
    int white(int left, int top, int right, int bottom) const {
        return vtest::countWhite(view(), {left, top, right, bottom}, 160);
    }
};

// A failure is added to the running test rather than ending it, because a function that returns a
// value can't use ASSERT. A file that can't be opened as PNG gives an image of 0 by 0.
Image readPng(const fs::path& path) {
    Image result;
    png_image png;
    // libpng requires the structure to be zeroed and its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return result;
    }
    // Reading the header fills in the file's own format; replacing it makes libpng convert to RGB.
    // This has to come before PNG_IMAGE_SIZE, which depends on the format: 96x160 in RGB takes 96
    // * 160 * 3 = 46080 bytes.
    png.format = PNG_FORMAT_RGB;
    result.width = static_cast<int>(png.width);
    result.height = static_cast<int>(png.height);
    result.rgb.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for rows packed without gaps, which is what the size computed above
    // allows for.
    if (!png_image_finish_read(&png, nullptr, result.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot decode " << path;
    }
    return result;
}

// Each test gets a folder of its own.
class Preview : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X characters in place, so it needs a writable
        // string, and dir_ can be set only afterwards.
        std::string pattern = (fs::temp_directory_path() / "vantoquell-preview-test-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The timeout only ends a run that hangs: it is long enough for a run under memcheck.
    Result run(std::vector<std::string> args, const std::vector<std::string>& env = {},
               double timeout = 600.0) {
        // The program's path becomes argument 0, which start also uses as the file to execute.
        args.insert(args.begin(), PREVIEW_PATH);
        const pid_t pid = start(args, env, dir_ / "stdout", dir_ / "stderr");
        EXPECT_GT(pid, 0);
        Result r{pid > 0 ? finish(pid, timeout) : -1, "", ""};
        r.out = readFileOrEmpty(dir_ / "stdout");
        r.err = readFileOrEmpty(dir_ / "stderr");
        // The captured output is removed so that files() and the checks for an empty folder see
        // only what the program itself left behind.
        fs::remove(dir_ / "stdout");
        fs::remove(dir_ / "stderr");
        return r;
    }

    // The files in the test's folder and below, as paths relative to it.
    std::vector<std::string> files() const {
        // Folders are listed as well as files, so out with two pictures in it gives three names.
        // The order is whatever the file system yields.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            names.push_back(fs::relative(entry.path(), dir_).string());
        }
        return names;
    }

    fs::path dir_;
};

// A short, small run with everything a trace can hold: the view slides, a touch.
const std::vector<std::string> kSmallRun = {"--size",  "96x160",  "--seconds", "1",
                                            "--fps",   "10",      "--warmup",  "3",
                                            "--swipe", "--touch", "48,80@0.1"};

TEST_F(Preview, HelpPrintsTheOptions) {
    const Result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--size", "--world", "--seconds", "--fps", "--seed", "--touch",
                               "--swipe", "--out", "--store", "--window", "--record", "--replay"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

TEST_F(Preview, RefusesBadOptionsAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "540"}, "--size: expected WxH"},
        {{"--size=10x960"}, "--size: expected WxH with sides from 16"},
        {{"--size", "540x960x2"}, "--size: expected WxH"},
        {{"--world", "0x960"}, "--world: expected WxH"},
        {{"--fps", "0"}, "--fps: expected a whole number"},
        {{"--fps", "29.97"}, "--fps: expected a whole number"},
        {{"--seconds", "-1"}, "--seconds: expected seconds above 0"},
        {{"--seconds", "nan"}, "--seconds: expected seconds above 0"},
        {{"--warmup", "1e9"}, "--warmup: expected seconds"},
        {{"--seed", "12abc"}, "--seed: expected an integer, got '12abc'"},
        {{"--seed", "99999999999999999999"}, "--seed: expected an integer"},
        {{"--touch", "10,20"}, "--touch: expected X,Y@T"},
        {{"--touch", "10@2,20"}, "--touch: expected X,Y@T"},
        {{"--touch", "10,20@9"}, "--touch at 9 s is not within the run of 8 s"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--record="}, "--record needs a non-empty path"},
        {{"--replay", "t.txt", "--seed", "3"}, "only --out goes with it"},
        {{"--replay", "t.txt", "--window"}, "cannot be combined"},
        {{"--store", "s", "--size", "100x100"}, "--store sets its own sizes"},
        {{"--window", "--touch", "1,1@1"}, "--touch and --swipe script headless runs"},
        {{"--seconds", "3600", "--fps", "240"}, "would render 864000 frames, more than the 100000"},
        {{"--size", "4096x4096", "--seconds", "9"},
         "pixels (frames x surface, or the animation's canvas), more than the"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--out", (dir_ / "out").string()});
        const Result r = run(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_TRUE(files().empty()) << files()[0];
    // The way to the usage is said once.
    const std::string err = run({"--bogus"}).err;
    EXPECT_NE(err.find("vantoquell-preview: unknown option '--bogus'\n(see vantoquell-preview "
                       "--help)\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("--help"), err.rfind("--help")) << err;
}

TEST_F(Preview, RefusesFoldersItCannotWriteTo) {
    // A regular file stands where a parent folder is needed. Creating a folder below it fails for
    // any user, root included, which removing write permission would not ensure.
    writeFile(dir_ / "file", "not a folder");
    const std::string under = (dir_ / "file" / "out").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // In the last case --out is usable and only the trace's folder is not. The final check then
    // shows that no out folder remains either.
    const Case cases[] = {
        {{"--out", under}, "cannot create the folder"},
        {{"--store", under}, "cannot create the folder"},
        {{"--out", (dir_ / "out").string(), "--record", under + "/trace.txt"},
         "cannot create the folder"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(under), std::string::npos) << r.err;
    }
    EXPECT_EQ(files(), std::vector<std::string>{"file"});
}

TEST_F(Preview, RefusesADestinationThatIsNotARegularFileBeforeAnyFrame) {
    const fs::path out = dir_ / "out";
    // The still's own file name is taken by a folder.
    fs::create_directories(out / "pond.png");
    // Opening a FIFO for writing blocks until something reads it, so a program that did not look
    // at the file type first would hang here.
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/full", dir_ / "to-device");
    const std::string onlyFiles = " (only a regular file is replaced)";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--record", (dir_ / "fifo").string()}, "/fifo: it is a FIFO" + onlyFiles},
        {{"--record", (dir_ / "to-device").string()},
         "/to-device: it is a link to a device" + onlyFiles},
        {{"--record", "/dev/full"}, "/dev/full: it is a device" + onlyFiles},
        {{"--record", dir_.string()}, ": it is a folder" + onlyFiles},
        {{"--record", (dir_ / "new").string() + "/"}, "/new/: it names a folder" + onlyFiles},
        {{"--record", (dir_ / "elsewhere/pond.webp").string()},
         "would write " + (dir_ / "elsewhere").string() + "/pond.webp twice"},
        {{"--out", out.string()}, "/out/pond.png: it is a folder" + onlyFiles},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--size", "16x16", "--seconds", "0.1", "--warmup", "0"});
        // The cases about --record get an output folder that does not exist yet, and its absence
        // afterwards shows that the refusal came before anything was created. One case records to
        // pond.webp inside it, the very path the animation would use.
        if (c.args[0] != "--out") {
            args.insert(args.end(), {"--out", (dir_ / "elsewhere").string()});
        }
        const Result r = run(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // The destinations must also be as they were: the folder still empty and alone in out, the
    // FIFO still a FIFO and the device still a device.
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
    EXPECT_FALSE(fs::exists(dir_ / "new"));
    EXPECT_TRUE(fs::is_empty(out / "pond.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 1);
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(Preview, RefusesTwoOutputsAtOneFileHoweverSpelt) {
    const fs::path out = dir_ / "out";
    fs::create_directories(out / "sub");
    writeFile(out / "pond.webp", "old");
    fs::create_symlink(out, dir_ / "to-out");
    fs::create_symlink(out / "pond.webp", dir_ / "to-webp");
    const std::string webp = (out / "pond.webp").string();
    for (const std::string& record :
         {out.string() + "/./pond.webp", out.string() + "//pond.webp",
          (out / "sub/../pond.webp").string(), (dir_ / "to-out/pond.webp").string(),
          (dir_ / "to-webp").string(), (dir_ / "out/../out/pond.png").string()}) {
        const Result r = run({"--size", "16x16", "--seconds", "0.1", "--warmup", "0", "--out",
                              out.string(), "--record", record});
        EXPECT_EQ(r.status, 2) << record;
        EXPECT_NE(r.err.find("the run would write " + record + " twice: it is also "),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(readFileOrEmpty(out / "pond.webp"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 2) << "a file of a refused run";
}

TEST_F(Preview, ChecksBeforeAnyFrameThatEachFileCanBeMadeWhereItGoes) {
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    // A file on a filesystem where nothing can be made, as on one mounted read-only.
    fs::create_symlink("/proc/version", dir_ / "to-proc");
    const std::string longName(250, 'n'), tooLong(256, 'n');
    struct Case {
        std::string record;
        std::string message;  // empty: written
    };
    const Case cases[] = {
        {(dir_ / "to-proc").string(), "/to-proc: cannot make a file in /proc: "},
        {(dir_ / "new" / tooLong).string(),
         "/new/" + tooLong + ": its name is longer than the 255 bytes a file name may have"},
        // A name that fits, whose temporary one beside it would not if it were longer still.
        {(out / longName).string(), ""},
    };
    for (const Case& c : cases) {
        const Result r = run({"--size", "16x16", "--seconds", "0.1", "--warmup", "0", "--out",
                              out.string(), "--record", c.record});
        if (c.message.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(readFileOrEmpty(c.record).rfind("vantoquell-trace 1\n", 0), 0u);
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find("cannot write " + c.record + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("done in"), std::string::npos) << "refused after the run: " << r.err;
        EXPECT_TRUE(fs::is_empty(out)) << "a file of a refused run";
    }
    EXPECT_FALSE(fs::exists(dir_ / "new"));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 3) << "a temporary file is left";
}

TEST_F(Preview, AnEndingSignalRemovesTheRunsTemporaryFilesAndEndsTheRunByIt) {
    // The store's first screenshot is made early and waits, under a temporary name, for the
    // other assets; a signal then ends the run.
    const fs::path store = dir_ / "store";
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        fs::remove_all(store);
        fs::create_directories(store);
        writeFile(store / "screenshot-1.png", "old");
        const pid_t pid = start({PREVIEW_PATH, "--store", store.string(), "--warmup", "1", "--fps",
                                 "4", "--seconds", "600"},
                                {}, dir_ / "stdout", dir_ / "stderr");
        ASSERT_GT(pid, 0);
        const auto temporary = [&]() {
            for (const auto& entry : fs::directory_iterator(store)) {
                if (entry.path().filename().string().rfind(".screenshot-1.png.", 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!temporary() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(temporary()) << "no temporary file to remove";
        kill(pid, number);
        const int status = waitFor(pid, 60.0);
        EXPECT_TRUE(status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == number)
            << "signal " << number << ", status " << status;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(store)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"screenshot-1.png"}) << "signal " << number;
        EXPECT_EQ(readFileOrEmpty(store / "screenshot-1.png"), "old");
    }
}

TEST_F(Preview, AWriteErrorLeavesNothingOfTheRun) {
    // Files of at most 20 KB: the still (written first) fits, the animation of 30 frames does not.
    // The limit's signal is left as it comes, ending a program that does not ignore it.
    std::vector<std::string> args = {"/bin/sh", "-c",
                                     "trap - XFSZ; ulimit -f 40; exec \"$0\" \"$@\"", PREVIEW_PATH};
    // kSmallRun already holds --fps 10. The 30 frames of this one-second run depend on the later
    // --fps 30 taking precedence.
    args.insert(args.end(), kSmallRun.begin(), kSmallRun.end());
    args.insert(args.end(), {"--fps", "30", "--out", (dir_ / "out").string(), "--record",
                             (dir_ / "out/trace.txt").string()});
    const pid_t pid = start(args, {}, dir_ / "stdout", dir_ / "stderr");
    ASSERT_GT(pid, 0);
    // Status 1 is a failure during the run, unlike the 2 of a refusal before it. It also shows
    // that the size limit's signal did not end the program, which would give a status above 128.
    EXPECT_EQ(finish(pid, 120.0), 1);
    const std::string err = readFileOrEmpty(dir_ / "stderr");
    EXPECT_NE(err.find("cannot write " + (dir_ / "out/pond.webp").string() + ": File too large"),
              std::string::npos)
        << err;
    // The still was complete before the animation failed, so it has to be taken back too.
    EXPECT_TRUE(fs::is_empty(dir_ / "out")) << "a file of the failed run is left";
}

TEST_F(Preview, HeadlessRunDrawsThePondAndNamesItsFiles) {
    std::vector<std::string> args = kSmallRun;
    args.insert(args.end(), {"--out", (dir_ / "out").string()});
    const Result r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The paths are printed one to a line, the still before the animation, with nothing else on
    // stdout.
    EXPECT_EQ(r.out,
              (dir_ / "out/pond.png").string() + "\n" + (dir_ / "out/pond.webp").string() + "\n");
    const Image still = readPng(dir_ / "out/pond.png");
    EXPECT_EQ(still.width, 96);
    EXPECT_EQ(still.height, 160);
    EXPECT_GT(still.lit(), 100) << "the last frame shows no pond";
    // A WebP file starts with RIFF and a four-byte size, so its type stands at offset 8.
    EXPECT_EQ(readFileOrEmpty(dir_ / "out/pond.webp").substr(8, 4), "WEBP");
    // No temporary file is left beside the pictures.
    EXPECT_EQ(files().size(), 3u);
}

// The replay gets only the trace and an output folder: seed, size, steps and touch all have to
// come from the trace. Replaying twice also shows that a replay leaves the trace usable and gives
// the same result again.
TEST_F(Preview, ReplayOfARecordedRunRendersTheSameFrames) {
    std::vector<std::string> args = kSmallRun;
    args.insert(args.end(), {"--seed", "7", "--out", (dir_ / "run").string(), "--record",
                             (dir_ / "trace.txt").string()});
    const Result recorded = run(args);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string trace = readFileOrEmpty(dir_ / "trace.txt");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(trace.rfind("vantoquell-trace 1\nseed 7\nsurface 96 160\n", 0), 0u) << trace;
    EXPECT_NE(trace.find("\ntouch 48 80\n"), std::string::npos) << "the touch, on the first page";
    EXPECT_NE(trace.find("\nstep 0.1\n"), std::string::npos);

    for (const char* copy : {"a", "b"}) {
        const Result replayed =
            run({"--replay", (dir_ / "trace.txt").string(), "--out", (dir_ / copy).string()});
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        for (const char* file : {"pond.png", "pond.webp"}) {
            // Compared inside EXPECT_TRUE so that a difference does not print two binary files.
            EXPECT_TRUE(readFileOrEmpty(dir_ / copy / file) == readFileOrEmpty(dir_ / "run" / file))
                << copy << "/" << file << " differs from the recorded run";
        }
    }
    // Equal files could still be equally blank, so the picture is checked for a pond.
    EXPECT_GT(readPng(dir_ / "a/pond.png").lit(), 100);
}

TEST_F(Preview, MalformedTraceIsReportedByLineAndNothingIsWritten) {
    const std::string head = "vantoquell-trace 1\nseed 1\nsurface 64 64\n";
    struct Case {
        std::string trace;
        const char* message;
    };
    // The numbers are chosen just to break one rule each: 99999999999 is beyond 32 bits and 2e99
    // is beyond a float. A trace that renders nothing is at fault as a whole, so its message
    // carries no line number.
    const Case cases[] = {
        {"", "trace.txt:1: not a trace: it is empty"},
        {"seed 1\n", "trace.txt:1: not a trace"},
        {"# made by hand\n\nvantoquell-trace 2\n", "trace.txt:3: not a trace"},
        {head + "jump 3\n", "trace.txt:4: unknown call 'jump'"},
        {head + "setScrollInfo 1 2 3\n", "trace.txt:4: setScrollInfo takes 5 integers, got 3"},
        {head + "setScrollInfo 1 2 3 4 99999999999\n",
         "trace.txt:4: setScrollInfo argument is not a 32-bit integer: '99999999999'"},
        {head + "render now\n", "trace.txt:4: render takes 0 numbers, got 1"},
        {head + "step\n", "trace.txt:4: step takes 1 number, got 0"},
        {head + "step fast\n", "trace.txt:4: step argument is not a finite number: 'fast'"},
        {head + "\n# a pause\nstep nan\n", "trace.txt:6: step argument is not a finite number"},
        {head + "touch 1 2e99\n", "trace.txt:4: touch argument is not a finite number"},
        {head + "surface 0 64\n", "trace.txt:4: surface side is not an integer from 1 to 4096"},
        {"vantoquell-trace 1\nseed 1.5\n", "trace.txt:2: seed is not an integer: '1.5'"},
        {"vantoquell-trace 1\ninitScene\nrender\n", "trace.txt:3: render before any surface line"},
        {head + "initScene\nstep 0.1\n", "trace.txt: the trace renders no frame"},
    };
    for (const Case& c : cases) {
        writeFile(dir_ / "trace.txt", c.trace);
        const Result r =
            run({"--replay", (dir_ / "trace.txt").string(), "--out", (dir_ / "out").string()});
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "out")) << c.message;
    }
    const Result missing = run({"--replay", (dir_ / "none.txt").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

TEST_F(Preview, HostileTracesAreRefusedQuicklyWithTheLimitTheyPass) {
    // A 1 GB file of one line without end, read no further than its limit.
    {
        // The block closes the stream, so the first line is in the file before it is resized.
        std::ofstream big(dir_ / "big.txt", std::ios::binary);
        big << "vantoquell-trace 1\n";
    }
    fs::resize_file(dir_ / "big.txt", std::uintmax_t{1} << 30);
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"/dev/zero", "/dev/zero:1: the line is longer than 1024 bytes"},
        {(dir_ / "big.txt").string(), "big.txt:2: the line is longer than 1024 bytes"},
        {dir_.string(), ": it is a folder"},
    };
    for (const Case& c : cases) {
        // Twenty seconds replace the usual 600. Reading an endless input to its end would be
        // killed here and give -1 instead of 2.
        const Result r = run({"--replay", c.path, "--out", (dir_ / "out").string()}, {}, 20.0);
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
}

// The durations of an animated WebP's frames in ms, read from its ANMF chunks.
std::vector<int> frameDurations(const std::string& webp) {
    const auto number = [&](size_t at, int bytes) {
        int value = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            value = value * 256 + static_cast<unsigned char>(webp[at + static_cast<size_t>(i)]);
        }
        return value;
    };
    std::vector<int> durations;
    // Chunks after "RIFF", the size and "WEBP": a name, a size and the data, padded to even.
    for (size_t at = 12; at + 8 <= webp.size();) {
        const size_t size = static_cast<size_t>(number(at + 4, 4));
        if (webp.compare(at, 4, "ANMF") == 0 && size >= 16) {
            durations.push_back(number(at + 8 + 12, 3));
        }
        at += 8 + size + size % 2;
    }
    return durations;
}

TEST_F(Preview, FramesAfterAStepLongerThanAWebPFrameLastTheirOwnSteps) {
    // 20000 s between the first two frames, or 1e15 s: the first frame lasts as long as a WebP
    // frame can, and the frames after it as long as their own steps.
    for (const char* longStep : {"20000", "1e15"}) {
        writeFile(dir_ / "trace.txt",
                  std::string("vantoquell-trace 1\nsurface 16 16\nsetScrollInfo 32 16 16 16 0\n"
                              "initScene\ninitRenderer\nrender\nstep ") +
                      longStep + "\nrender\nstep 0.5\nrender\nstep 0.033333335\nrender\n");
        const Result r =
            run({"--replay", (dir_ / "trace.txt").string(), "--out", (dir_ / "out").string()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists(dir_ / "out/pond.png"));
        EXPECT_EQ(frameDurations(readFileOrEmpty(dir_ / "out/pond.webp")),
                  (std::vector<int>{(1 << 24) - 1, 500, 33, 33}))
            << longStep;
    }
}

TEST_F(Preview, StoreAssetsHaveTheSizesAListingAsksFor) {
    // A short warm-up and run keep this quick, since the pictures are large. The sizes are not
    // given, because --store refuses --size.
    const Result r =
        run({"--store", (dir_ / "store").string(), "--warmup", "1", "--seconds", "0.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 1; i <= 4; ++i) {
        const Image shot = readPng(dir_ / "store" / ("screenshot-" + std::to_string(i) + ".png"));
        EXPECT_EQ(shot.width, 1080);
        EXPECT_EQ(shot.height, 1920);
        EXPECT_GT(shot.lit(), 1000) << i;
    }
    const Image feature = readPng(dir_ / "store/feature-graphic.png");
    EXPECT_EQ(feature.width, 1024);
    EXPECT_EQ(feature.height, 500);
    EXPECT_GT(feature.lit(), 1000);
    EXPECT_TRUE(fs::exists(dir_ / "store/animation.webp"));
}

// An X server of its own for the window test; skips when Xvfb or xdotool is not installed.
class XServer {
  public:
    // An early return leaves the display name empty, so ok() is false and the test skips. A server
    // that fails to start or to report in time ends the same way.
    XServer() {
        if (std::string(XVFB_PATH).empty() || std::string(XDOTOOL_PATH).empty()) {
            return;
        }
        // The child inherits the write end under the same number, which is why that number can be
        // passed on its command line.
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        // Xvfb picks a free display and writes its number to the pipe once it is ready.
        pid_ = start({XVFB_PATH, "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x800x24",
                      "-nolisten", "tcp"},
                     {}, "/dev/null", "/dev/null");
        // The parent's copy of the write end must be closed after the start. While it is open, a
        // server that exits without writing would not show up as end of file, and the wait would
        // last its full ten seconds.
        close(fds[1]);
        pollfd ready = {fds[0], POLLIN, 0};
        // Zero-filled and read one byte short of its size, so the text stays terminated. The
        // server's reply "5\n" becomes the display ":5", as atoi stops at the line end.
        char number[16] = {};
        if (pid_ > 0 && poll(&ready, 1, 10000) == 1 &&
            read(fds[0], number, sizeof number - 1) > 0) {
            display_ = std::string(":") + std::to_string(std::atoi(number));
        }
        close(fds[0]);
    }
    ~XServer() {
        if (pid_ > 0) {
            // The server is asked to stop and then waited for; finish kills it if it takes longer
            // than ten seconds.
            kill(pid_, SIGTERM);
            finish(pid_, 10.0);
        }
    }
    bool ok() const { return !display_.empty(); }
    std::string env() const { return "DISPLAY=" + display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST_F(Preview, WindowClickFeedsWhereClickedAndReplaysToWhatItShowed) {
    XServer x;
    if (!x.ok()) {
        GTEST_SKIP() << "needs Xvfb and xdotool";
    }
    // Each call overwrites xdotool.out, so what a command prints has to be read before the next
    // one runs.
    const auto xdotool = [&](std::vector<std::string> args) {
        args.insert(args.begin(), XDOTOOL_PATH);
        const pid_t pid = start(args, {x.env()}, dir_ / "xdotool.out", "/dev/null");
        return pid > 0 ? finish(pid, 20.0) : -1;
    };
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // Resize, drag, go to the second page, click, and leave before the microbes come for the
    // food; the session's trace is what the window did.
    const auto session = [&]() -> std::string {
        // Started with start and not run, because input has to be sent while the program is alive.
        // The 30 s are only an upper bound, as Escape ends the session earlier.
        const pid_t preview = start(
            {PREVIEW_PATH, "--window", "--size", "360x640", "--warmup", "20", "--seconds", "30",
             "--out", (dir_ / "window").string(), "--record", (dir_ / "trace.txt").string()},
            {x.env()}, dir_ / "stdout", dir_ / "stderr");
        if (preview <= 0) {
            ADD_FAILURE() << "the preview did not start";
            return "";
        }
        // With --sync the search waits until the window is visible, so the later commands have a
        // window to act on.
        EXPECT_EQ(xdotool({"search", "--sync", "--onlyvisible", "--name", "vantoquell preview"}),
                  0);
        const std::string found = readFileOrEmpty(dir_ / "xdotool.out");
        // Just the first line is kept, as a search may print several window numbers.
        const std::string window = found.substr(0, found.find('\n'));
        EXPECT_EQ(xdotool({"windowsize", window, "300", "500"}), 0);
        // Gives the program time to take in the new size, so that the drag is already handled in a
        // window of 300x500.
        pause(300);
        EXPECT_EQ(xdotool({"mousemove", "--window", window, "200", "400", "mousedown", "1",
                           "mousemove", "--window", window, "240", "420", "mouseup", "1"}),
                  0);
        pause(200);
        // The pointer is put in place before the page turns, and the pause then lets the page
        // finish gliding. The click goes to wherever the pointer is.
        EXPECT_EQ(xdotool({"mousemove", "--window", window, "120", "200", "key", "Right"}), 0);
        pause(1500);
        EXPECT_EQ(xdotool({"click", "1"}), 0);
        pause(300);
        EXPECT_EQ(xdotool({"key", "Escape"}), 0);
        EXPECT_EQ(finish(preview, 30.0), 0) << readFileOrEmpty(dir_ / "stderr");
        return readFileOrEmpty(dir_ / "trace.txt");
    };
    // In the world's coordinates: window x 120 plus the second page's start at 300 gives 420, and
    // y stays 200.
    const std::string click = "touch 420 200";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"surface 360 640\nsetScrollInfo 720 640 360 640 0", "the window"},
        {"surface 300 500\nsetScrollInfo 600 500 300 500 0", "the resize"},
        {"touch 200 400", "the press that starts the drag"},
        {"motion 240 420", "the drag"},
        {"setScrollInfo 600 500 300 500 -300", "the second page"},
        // The click lands in the world where it shows: the second page starts at x 300.
        {click, "the click"},
    };
    // Xvfb on a busy machine now and then delivers a synthetic event late (a click before the
    // page has glided in lands elsewhere), so a session whose trace misses a step is run again;
    // everything below is checked on the session that got all of its input.
    std::string trace;
    // The line ends on both sides make whole lines match, so "touch 420 200" is not found in
    // "touch 420 2005". The text may span several lines.
    const auto has = [&](const std::string& lines) {
        return trace.find("\n" + lines + "\n") != std::string::npos;
    };
    const auto complete = [&]() {
        return std::all_of(expected.begin(), expected.end(),
                           [&](const auto& line) { return has(line.first); });
    };
    // At most three sessions, and another only when a step is missing from the trace. A real
    // failure, such as a bad exit status, ends the test at once and is not tried again.
    for (int attempt = 0; attempt < 3 && (attempt == 0 || !complete()); ++attempt) {
        trace = session();
        ASSERT_FALSE(HasFailure());
    }
    for (const auto& [lines, what] : expected) {
        EXPECT_TRUE(has(lines)) << what << "\n" << trace.substr(trace.rfind("step"));
    }
    // Fatal, unlike the checks above: removing the click further down needs its position in the
    // trace.
    ASSERT_TRUE(has(click));
    // "clearScene" and its line end are 11 characters.
    EXPECT_EQ(trace.substr(trace.size() - 11), "clearScene\n") << "Escape ends the session";

    // The trace replays to the frame the window showed last.
    const Result replayed =
        run({"--replay", (dir_ / "trace.txt").string(), "--out", (dir_ / "replay").string()});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_TRUE(readFileOrEmpty(dir_ / "replay/pond.png") ==
                readFileOrEmpty(dir_ / "window/pond.png"))
        << "the replay differs from the window";

    // The same session without the click has no food there.
    std::string unclicked = trace;
    // Takes out the line end before the click and the click itself, 14 characters, and leaves the
    // line end after it, so the neighbouring lines stay apart.
    unclicked.replace(unclicked.find("\n" + click + "\n"), click.size() + 1, "");
    writeFile(dir_ / "unclicked.txt", unclicked);
    ASSERT_EQ(
        run({"--replay", (dir_ / "unclicked.txt").string(), "--out", (dir_ / "unclicked").string()})
            .status,
        0);
    const Image shown = readPng(dir_ / "window/pond.png");
    const Image without = readPng(dir_ / "unclicked/pond.png");
    ASSERT_EQ(shown.width, 300);
    // The box reaches 40 pixels each way from the clicked point (120, 200). The two traces differ
    // only in the click, so the comparison discounts white pixels that were there anyway; the
    // margin of 20 asks for more than a stray few.
    EXPECT_GT(shown.white(80, 160, 160, 240), without.white(80, 160, 160, 240) + 20)
        << "no food where the window was clicked";
}

TEST_F(Preview, WindowClosesAfterItsSecondsAndKeepsItsLastFrame) {
    XServer x;
    if (!x.ok()) {
        GTEST_SKIP() << "needs Xvfb and xdotool";
    }
    const Result r =
        run({"--window", "--size", "96x160", "--warmup", "2", "--seconds", "0.3", "--out",
             (dir_ / "window").string(), "--record", (dir_ / "trace.txt").string()},
            {x.env()});
    ASSERT_EQ(r.status, 0) << r.err;
    // A window run names the still and the trace, and no animation.
    EXPECT_EQ(r.out,
              (dir_ / "window/pond.png").string() + "\n" + (dir_ / "trace.txt").string() + "\n");
    const Image shown = readPng(dir_ / "window/pond.png");
    EXPECT_EQ(shown.width, 96);
    EXPECT_EQ(shown.height, 160);
    EXPECT_GT(shown.lit(), 20) << "the last frame shows no pond";
    // At least 0.3 s of steps, each at most the longest step a frame takes.
    const std::string trace = readFileOrEmpty(dir_ / "trace.txt");
    double stepped = 0.0;
    int frames = 0;
    // Pairs each render with the nearest step before it. Steps of the warm-up that no render
    // follows directly are therefore not added up.
    for (size_t at = trace.find("\nrender\n"); at != std::string::npos;
         at = trace.find("\nrender\n", at + 1)) {
        const size_t step = trace.rfind("\nstep ", at);
        ASSERT_NE(step, std::string::npos);
        // The number lies between "\nstep ", 6 characters, and the line end before render. With
        // the step at 0 and "0.05" after it, that line end is at 10 and 10 - 0 - 6 = 4 characters
        // are read.
        const double dt = std::stod(trace.substr(step + 6, at - step - 6));
        // The bound is a float, slightly above 0.1, so a longest step written as 0.1 or with the
        // float's full digits passes.
        EXPECT_LE(dt, 0.1f);
        stepped += dt;
        ++frames;
    }
    // With no step above 0.1 s, it takes at least three frames to fill 0.3 s. The small tolerance
    // below allows for rounding in the sum.
    EXPECT_GE(frames, 3);
    EXPECT_GE(stepped, 0.3 - 1e-6);
    EXPECT_EQ(trace.substr(trace.size() - 11), "clearScene\n");
}

// The display given here comes before an inherited one, so the test also works on a desktop.
// Failing to open the window is status 1, since the options themselves are valid.
TEST_F(Preview, WindowWithoutADisplayIsAClearError) {
    const Result r = run({"--window"}, {"DISPLAY=:31999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
}

}  // namespace

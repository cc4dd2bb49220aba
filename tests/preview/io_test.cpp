// What the preview writes: files that appear only when complete, PNG stills and animated WebP,
// each read back with its format's own decoder.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/demux.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/core/limits.h"
#include "hosts/preview/files.h"
#include "hosts/preview/png_file.h"
#include "hosts/preview/webp_animation.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// An image of one colour.
Image filled(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    Image image;
    image.width = width;
    image.height = height;
    // Three bytes are appended per pixel, with rows packed and no padding: 16 by 16 gives 256
    // pixels and 768 bytes.
    for (int i = 0; i < width * height; ++i) {
        image.rgb.insert(image.rgb.end(), {r, g, b});
    }
    return image;
}

// Each test gets a folder of its own.
class PreviewFiles : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so they must end the string, and the string must
        // be writable.
        std::string pattern = fs::temp_directory_path() / "vantoquell-io-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only once the folder exists. After a failed mkdtemp the test body is skipped but
        // TearDown still runs, and remove_all on an empty path removes nothing.
        dir_ = pattern;
    }
    // Symbolic links are removed as links and not followed, so a test may link to /dev/null
    // without touching anything outside its folder.
    void TearDown() override { fs::remove_all(dir_); }

    // The names in the test's folder.
    std::vector<std::string> names() const {
        // directory_iterator gives entries in no set order and does not descend. Tests therefore
        // compare the list itself only where at most one name is expected, and count the names
        // otherwise.
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            all.push_back(entry.path().filename().string());
        }
        return all;
    }

    fs::path dir_;
};

TEST_F(PreviewFiles, AtomicWriteLeavesOnlyTheCompleteFile) {
    const std::string path = (dir_ / "trace.txt").string();
    // The length is passed because the literal holds a zero byte; without it the string would stop
    // after the 5 bytes of "first". 5 + 1 + 16 + 1 makes 23.
    const std::string bytes("first\0with a zero byte\n", 23);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, bytes, error)) << error;
    EXPECT_EQ(vtest::readFileOrEmpty(path), bytes);
    // Six bytes go where twenty-three were, so a write over the old content without truncation
    // would leave its tail behind.
    ASSERT_TRUE(writeFileAtomically(path, "second", error)) << error;
    EXPECT_EQ(vtest::readFileOrEmpty(path), "second");
    EXPECT_EQ(names(), std::vector<std::string>{"trace.txt"}) << "a temporary file is left";

    // An ordinary file, as the umask allows, not mkstemp's private one.
    const mode_t mask = umask(022);
    ASSERT_TRUE(writeFileAtomically(path, "third", error)) << error;
    // The umask belongs to the whole process, so the value the first call returned is put back for
    // the tests that follow.
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // st_mode also carries the file type, which 0777 masks off. The usual creation mode 0666 less
    // the umask's 022 is 0644, while mkstemp creates with 0600.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(PreviewFiles, AWriteThatCannotBeMadeSaysWhyAndLeavesNothing) {
    const std::string path = (dir_ / "missing" / "pond.png").string();
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, "bytes", error));
    EXPECT_EQ(error, "cannot write " + path + ": No such file or directory");
    // The missing parent must not be created on the way to the failure, as it would show here as a
    // name.
    EXPECT_TRUE(names().empty());
}

TEST_F(PreviewFiles, OpenToReadGivesEveryByteOrSaysWhy) {
    const std::string path = (dir_ / "bytes").string();
    std::string error;
    // These bytes show up text handling: a zero that ends C strings, a CR LF pair that newline
    // translation would change, and 0xff, which a signed char can confuse with end of file.
    const std::string bytes("\0\1\2\r\n\xff", 6);
    ASSERT_TRUE(writeFileAtomically(path, bytes, error)) << error;
    std::ifstream in;
    ASSERT_TRUE(openToRead(path, in, error)) << error;
    // istreambuf_iterator takes raw characters from the buffer; istream_iterator would skip the CR
    // and LF as white space. The default-constructed iterator is the end.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);

    const std::string missing = (dir_ / "none.txt").string();
    std::ifstream none;
    EXPECT_FALSE(openToRead(missing, none, error));
    EXPECT_EQ(error, "cannot read " + missing + ": No such file or directory");
    // On Linux a folder can be opened for reading and fails only at the first read, so this case
    // has wording of its own instead of a system error text.
    std::ifstream folder;
    EXPECT_FALSE(openToRead(dir_.string(), folder, error));
    EXPECT_EQ(error, "cannot read " + dir_.string() + ": it is a folder");
}

TEST_F(PreviewFiles, PrepareDirectoryMakesTheFoldersOrSaysWhy) {
    std::string error;
    const fs::path nested = dir_ / "a" / "b";
    ASSERT_TRUE(prepareDirectory(nested.string(), error)) << error;
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(fs::is_empty(nested)) << "the probe file is left";
    ASSERT_TRUE(prepareDirectory(nested.string(), error)) << "an existing folder: " << error;

    ASSERT_TRUE(writeFileAtomically((dir_ / "file").string(), "x", error)) << error;
    // A regular file stands where the parent folder would have to be, so nothing can be created
    // beneath it.
    const std::string under = (dir_ / "file" / "out").string();
    EXPECT_FALSE(prepareDirectory(under, error));
    // rfind from position 0 can match only at the start, so this is a prefix test. The reason
    // after the colon is left open and printed on failure.
    EXPECT_EQ(error.rfind("cannot create the folder " + under + ": ", 0), 0u) << error;
}

TEST_F(PreviewFiles, NothingButARegularFileIsReplaced) {
    std::string error;
    ASSERT_TRUE(writeFileAtomically((dir_ / "file").string(), "old", error)) << error;
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    fs::create_symlink(dir_ / "file", dir_ / "to-file");
    fs::create_symlink(dir_ / "folder", dir_ / "to-folder");
    fs::create_symlink(dir_ / "fifo", dir_ / "to-fifo");
    fs::create_symlink("/dev/null", dir_ / "to-device");
    fs::create_symlink(dir_ / "none", dir_ / "to-nothing");
    const std::string onlyFiles = " (only a regular file is replaced)";
    struct Case {
        std::string path;
        std::string error;  // empty: written
    };
    // Paths are relative to the test's folder unless they start with a slash. Order matters for
    // "new": the first case creates it, so "new/" later names an existing regular file and is
    // still refused for its trailing slash.
    const Case cases[] = {
        {"new", ""},
        {"file", ""},
        {"folder", "it is a folder"},
        {"folder/", "it names a folder"},
        {"new/", "it names a folder"},
        {"fifo", "it is a FIFO"},
        {"/dev/null", "it is a device"},
        {"to-folder", "it is a link to a folder"},
        {"to-fifo", "it is a link to a FIFO"},
        {"to-device", "it is a link to a device"},
        {"to-nothing", "it is a link to nothing"},
    };
    for (const Case& c : cases) {
        // Joining keeps a trailing slash, which is what separates "folder/" (refused for its name)
        // from "folder" (refused for what is there).
        const std::string path = c.path[0] == '/' ? c.path : (dir_ / c.path).string();
        const bool allowed = c.error.empty();
        // The check made in advance and the write itself must agree on every path. Both fill the
        // same string, and the comparison below reads it after the write.
        EXPECT_EQ(checkDestination(path, error), allowed) << c.path;
        EXPECT_EQ(writeFileAtomically(path, "new", error), allowed) << c.path;
        if (!allowed) {
            EXPECT_EQ(error, "cannot write " + path + ": " + c.error + onlyFiles);
        }
    }
    EXPECT_EQ(vtest::readFileOrEmpty(dir_ / "new"), "new");
    // Through a link to a file, the file is written and the link stays.
    EXPECT_EQ(writeFileAtomically((dir_ / "to-file").string(), "linked", error), true) << error;
    // Renaming a temporary file onto the link's own path would replace the link, so the write has
    // to land on the file the link leads to.
    EXPECT_TRUE(fs::is_symlink(dir_ / "to-file"));
    EXPECT_EQ(vtest::readFileOrEmpty(dir_ / "file"), "linked");
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    // names() does not look inside subfolders, so this is what would reveal a file left there by
    // the "folder" or "to-folder" cases.
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // Three targets, five links and the "new" written by the loop make nine.
    EXPECT_EQ(names().size(), 9u) << "a temporary file is left";
}

TEST_F(PreviewFiles, AnOutputPutsItsFilesInPlaceOnlyWhenCommitted) {
    std::string error;
    ASSERT_TRUE(writeFileAtomically((dir_ / "a.png").string(), "old a", error)) << error;
    {
        // The inner scope matters: Output's destructor runs at its end, and the checks after it
        // see what an uncommitted output leaves.
        Output output;
        ASSERT_TRUE(output.write((dir_ / "a.png").string(), "new a", error)) << error;
        ASSERT_TRUE(output.write((dir_ / "b.webp").string(), "new b", error)) << error;
        // A refused write in the middle must not put the earlier two in place, nor add anything of
        // its own.
        EXPECT_FALSE(output.write((dir_ / "c/").string(), "c", error));
        EXPECT_EQ(vtest::readFileOrEmpty(dir_ / "a.png"), "old a") << "replaced before the commit";
        EXPECT_FALSE(fs::exists(dir_ / "b.webp"));
        // Left without a commit, as a failed run leaves it.
    }
    EXPECT_EQ(names(), std::vector<std::string>{"a.png"});
    EXPECT_EQ(vtest::readFileOrEmpty(dir_ / "a.png"), "old a");

    // The same two writes again, this time committed, so the commit is the one difference from the
    // block above.
    Output output;
    ASSERT_TRUE(output.write((dir_ / "a.png").string(), "new a", error)) << error;
    ASSERT_TRUE(output.write((dir_ / "b.webp").string(), "new b", error)) << error;
    ASSERT_TRUE(output.commit(error)) << error;
    EXPECT_EQ(vtest::readFileOrEmpty(dir_ / "a.png"), "new a");
    EXPECT_EQ(vtest::readFileOrEmpty(dir_ / "b.webp"), "new b");
    // The paths come back as they were given and in the order of the writes.
    EXPECT_EQ(output.paths(),
              (std::vector<std::string>{(dir_ / "a.png").string(), (dir_ / "b.webp").string()}));
    EXPECT_EQ(names().size(), 2u);
}

TEST(PreviewFolderOf, IsTheParentOrTheCurrentFolder) {
    EXPECT_EQ(folderOf("traces/run.txt"), "traces");
    EXPECT_EQ(folderOf("a/b/run.txt"), "a/b");
    // The root keeps its slash; cutting at the last slash alone would give an empty string.
    EXPECT_EQ(folderOf("/run.txt"), "/");
    EXPECT_EQ(folderOf("run.txt"), ".");
}

TEST_F(PreviewFiles, PngHoldsTheImageExactly) {
    Image image;
    image.width = 3;
    image.height = 2;
    // Rows from the top: red, green, blue; then three greys.
    image.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 1, 1, 128, 128, 128, 254, 254, 254};
    const std::string path = (dir_ / "still.png").string();
    std::string error;
    Output output;
    ASSERT_TRUE(writePng(output, path, image, error)) << error;
    // writePng hands its bytes to the output, so the file can be read back only after this commit.
    ASSERT_TRUE(output.commit(error)) << error;

    png_image png;
    // libpng's simplified API requires the structure zeroed and its version set before reading
    // begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str()));
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.format, static_cast<png_uint_32>(PNG_FORMAT_RGB)) << "8-bit RGB, no alpha";
    // The format is left as the file gave it, so the size is 3 bytes by 3 columns by 2 rows, 18 in
    // all, and the buffer compares directly with the source.
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means packed rows from the top down. No background colour is needed
    // because there is no alpha to remove.
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(rgb, image.rgb);

    std::string bytes;
    ASSERT_TRUE(encodePng(image, bytes));
    // Encoding in memory and writing through an output must give identical bytes, so the encoder
    // may not put anything variable, such as a time, in the file.
    EXPECT_EQ(bytes, vtest::readFileOrEmpty(path));
}

// The frames of an animated WebP as decoded RGBA canvases, with their end times.
struct Decoded {
    int width = 0, height = 0;
    // One buffer a frame, 4 * width * height bytes: the whole canvas as shown, even where the file
    // stores just a changed part.
    std::vector<std::vector<unsigned char>> frames;
    // Counted from the start of the animation, so a frame's duration is the difference from the
    // entry before it.
    std::vector<int> endMs;
};

Decoded decodeWebp(const std::string& bytes) {
    Decoded d;
    // WebPData points into the string without copying, so bytes must outlive the decoder.
    WebPData data = {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) {
        // ASSERT macros return nothing and cannot be used in a function with a result, so the
        // failure is recorded and an empty result returned; callers then fail on their own
        // comparisons.
        ADD_FAILURE() << "not an animated WebP";
        return d;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    d.width = static_cast<int>(info.canvas_width);
    d.height = static_cast<int>(info.canvas_height);
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* canvas = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &canvas, &timestamp)) {
            ADD_FAILURE() << "a frame does not decode";
            break;
        }
        // The canvas belongs to the decoder and is overwritten by the next frame, so it is copied
        // here: 1024 bytes for 16 by 16.
        d.frames.emplace_back(canvas, canvas + 4 * d.width * d.height);
        d.endMs.push_back(timestamp);
    }
    WebPAnimDecoderDelete(decoder);
    return d;
}

TEST_F(PreviewFiles, AnimationKeepsEveryFrameAndItsTimeOnOneCanvas) {
    Animation animation(16, 16);
    std::string error;
    ASSERT_TRUE(animation.add(filled(16, 16, 128, 128, 128), 0, error)) << error;
    // A smaller surface's frame sits at the top left, black around it.
    ASSERT_TRUE(animation.add(filled(8, 8, 255, 255, 255), 100, error)) << error;
    ASSERT_TRUE(animation.add(filled(16, 16, 255, 0, 0), 150, error)) << error;
    const std::string path = (dir_ / "pond.webp").string();
    Output output;
    // The last frame has no successor to end it, so its end time, 250, is given here.
    ASSERT_TRUE(animation.write(output, path, 250, error)) << error;
    ASSERT_TRUE(output.commit(error)) << error;
    EXPECT_EQ(names(), std::vector<std::string>{"pond.webp"});

    const Decoded d = decodeWebp(vtest::readFileOrEmpty(path));
    EXPECT_EQ(d.width, 16);
    EXPECT_EQ(d.height, 16);
    ASSERT_EQ(d.frames.size(), 3u);
    // The frames start at 0, 100 and 150. Each ends where the next starts, and the last at 250.
    EXPECT_EQ(d.endMs, (std::vector<int>{100, 150, 250}));
    // Lossy coding: channels near what was given.
    const auto near = [](const std::vector<unsigned char>& rgba, int x, int y, int r, int g,
                         int b) {
        const unsigned char* p = &rgba[static_cast<size_t>(4 * (16 * y + x))];
        return std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12;
    };
    // Sample points keep clear of the edge at 8, where lossy coding blurs. The grey first frame
    // also matters: if the old canvas showed through around the smaller frame, the black checks
    // would find 128.
    EXPECT_TRUE(near(d.frames[0], 8, 8, 128, 128, 128));
    EXPECT_TRUE(near(d.frames[1], 2, 2, 255, 255, 255));
    EXPECT_TRUE(near(d.frames[1], 13, 13, 0, 0, 0));
    EXPECT_TRUE(near(d.frames[1], 13, 2, 0, 0, 0));
    EXPECT_TRUE(near(d.frames[2], 8, 8, 255, 0, 0));
}

TEST_F(PreviewFiles, AnimationHoldsTheLongestFrameTheFormatAllows) {
    Animation animation(8, 8);
    std::string error;
    ASSERT_TRUE(animation.add(filled(8, 8, 0, 0, 0), 0, error)) << error;
    ASSERT_TRUE(animation.add(filled(8, 8, 255, 255, 255), kMaxFrameMs, error)) << error;
    const std::string path = (dir_ / "long.webp").string();
    Output output;
    // Both frames last exactly kMaxFrameMs: the first from 0, the second up to twice that.
    ASSERT_TRUE(animation.write(output, path, 2 * kMaxFrameMs, error)) << error;
    ASSERT_TRUE(output.commit(error)) << error;
    EXPECT_EQ(decodeWebp(vtest::readFileOrEmpty(path)).endMs,
              (std::vector<int>{kMaxFrameMs, 2 * kMaxFrameMs}));

    // A millisecond longer is more than a frame holds: FrameTimes cuts such frames.
    Animation tooLong(8, 8);
    ASSERT_TRUE(tooLong.add(filled(8, 8, 0, 0, 0), 0, error)) << error;
    // The refusal comes at the second add because its time is what fixes the first frame's
    // duration.
    EXPECT_FALSE(tooLong.add(filled(8, 8, 255, 255, 255), kMaxFrameMs + 1, error));
}

TEST_F(PreviewFiles, AnimationRefusesATimeGoingBack) {
    Animation animation(8, 8);
    std::string error;
    ASSERT_TRUE(animation.add(filled(8, 8, 0, 0, 0), 100, error)) << error;
    // Going from 100 back to 50 would give the first frame a duration of -50 ms.
    EXPECT_FALSE(animation.add(filled(8, 8, 255, 255, 255), 50, error));
    EXPECT_EQ(error.rfind("cannot add a frame to the animation: ", 0), 0u) << error;
}

}  // namespace

/*
 * Takes pixels from GL and turns them into files. A Frame read by readFrame goes either to
 * writePng or, one after another, into an Animation; both build the complete file in memory and
 * pass it to writeFileAtomically, which alone puts it under its final name. Failures come back as
 * false with a message in error. An Animation takes its frames through add, in order of time, and
 * is closed by write. readFrame needs a current GL context.
 */
#include "tools/preview/output.h"

#include <GLES2/gl2.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

Frame readFrame(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The row offsets below assume rows without padding. The setting stays in the context after
    // the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // GL's rows run from the bottom up.
    for (int row = 0; row < height; ++row) {
        // With a height of 800, row 0 of the picture comes from GL row 799 and row 799 from GL row
        // 0.
        const unsigned char* from = &rgba[static_cast<size_t>(height - 1 - row) * width * 4];
        unsigned char* to = &frame.rgb[static_cast<size_t>(row) * width * 3];
        for (int x = 0; x < width; ++x) {
            std::memcpy(to + 3 * x, from + 4 * x, 3);
        }
    }
    return frame;
}

bool prepareDirectory(const std::string& dir, std::string& error) {
    std::error_code code;
    // A folder that already exists is not an error and leaves code clear.
    std::filesystem::create_directories(dir, code);
    if (code) {
        error = "cannot create the folder " + dir + ": " + code.message();
        return false;
    }
    std::string probe = dir + "/.vantoquell-probe-XXXXXX";
    // Making a real file tests what permission bits alone cannot tell, such as a read-only file
    // system. mkstemp fills in the X's in place, so probe then names the file to remove.
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        error = "cannot write into the folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    const std::filesystem::path target(path);
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    // For "out/a.png" the pattern is "out/.a.png.XXXXXX".
    std::string temp =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // write may take fewer bytes than asked, so done tracks how far it got. Empty input skips the
    // loop and gives an empty file.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // mkstemp makes the file private; pictures and traces are ordinary files.
    const mode_t mask = umask(0);
    umask(mask);
    // A mask of 022 turns 0666 into 0644. The rename comes last, after close has had its chance to
    // report a late write error, and replaces an existing file in one step.
    if (fchmod(fd, 0666 & ~mask) != 0 || close(fd) != 0 ||
        std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

namespace {

// libpng hands over the file in pieces, so each call appends to the string set as its io pointer.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Given a null flush function, libpng would fall back on its own, which takes the io pointer for a
// FILE.
void flushNothing(png_structp) {}

// Writes the rows as an 8-bit RGB PNG into out. libpng reports errors by longjmp, so this
// function holds nothing but plain pointers and numbers.
bool pngWrite(png_structp png, png_infop info, png_bytepp rows, int width, int height,
              std::string* out) {
    // setjmp returns 0 at first; an error in a call below returns here with another value. By then
    // out may hold part of a file, which the caller must drop.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, out, appendPngBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_rows(png, rows, static_cast<png_uint_32>(height));
    png_write_end(png, info);
    return true;
}

// Encodes the frame into bytes; false when libpng fails.
bool encodePng(const Frame& frame, std::string& bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool ok = false;
    if (info != nullptr) {
        // The vector lives here and not in pngWrite, where a longjmp would skip over its
        // destructor.
        std::vector<png_bytep> rows(static_cast<size_t>(frame.height));
        for (int row = 0; row < frame.height; ++row) {
            // libpng takes non-const rows but only reads them when writing.
            rows[static_cast<size_t>(row)] = const_cast<png_bytep>(
                &frame.rgb[static_cast<size_t>(row) * static_cast<size_t>(frame.width) * 3]);
        }
        ok = pngWrite(png, info, rows.data(), frame.width, frame.height, &bytes);
    }
    // Reached on success and failure alike, also when one of the two structs could not be made.
    png_destroy_write_struct(&png, info == nullptr ? nullptr : &info);
    return ok;
}

}  // namespace

bool writePng(const std::string& path, const Frame& frame, std::string& error) {
    std::string bytes;
    if (!encodePng(frame, bytes)) {
        error = "cannot encode " + path + " as PNG";
        return false;
    }
    return writeFileAtomically(path, bytes, error);
}

// A constructor cannot return an error, so a null encoder_ is kept and reported by add or write.
Animation::Animation(int width, int height) : width_(width), height_(height) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    // Every frame is a key frame candidate; the encoder picks sub-rectangles itself.
    options.allow_mixed = 0;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    canvas_.width = width;
    canvas_.height = height;
    canvas_.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
}

Animation::~Animation() {
    WebPAnimEncoderDelete(encoder_);
}

bool Animation::add(const Frame& frame, int timestampMs, std::string& error) {
    if (encoder_ == nullptr) {
        error = "cannot start the WebP animation encoder";
        return false;
    }
    const Frame* source = &frame;
    if (frame.width != width_ || frame.height != height_) {
        // Cleared each time, or the borders would still show pixels of an earlier, larger frame.
        std::fill(canvas_.rgb.begin(), canvas_.rgb.end(), 0);
        // A frame larger than the canvas loses its right and bottom parts. A frame 300 wide on a
        // canvas 512 wide copies 900 bytes a row and leaves the rest black.
        const int rows = std::min(frame.height, height_);
        const size_t rowBytes = static_cast<size_t>(std::min(frame.width, width_)) * 3;
        for (int row = 0; row < rows; ++row) {
            std::memcpy(&canvas_.rgb[static_cast<size_t>(row) * width_ * 3],
                        &frame.rgb[static_cast<size_t>(row) * frame.width * 3], rowBytes);
        }
        source = &canvas_;
    }
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
        error = "cannot set up the WebP encoder";
        return false;
    }
    config.quality = 70.0f;
    config.method = 2;
    picture.width = width_;
    picture.height = height_;
    // The animation encoder works on ARGB; without this the import would convert to YUV first and
    // lose some colour.
    picture.use_argb = 1;
    bool ok = WebPPictureImportRGB(&picture, source->rgb.data(), width_ * 3) != 0 &&
              WebPAnimEncoderAdd(encoder_, &picture, timestampMs, &config) != 0;
    if (!ok) {
        error = std::string("cannot add a frame to the animation: ") +
                WebPAnimEncoderGetError(encoder_);
    }
    WebPPictureFree(&picture);
    return ok;
}

bool Animation::write(const std::string& path, int endMs, std::string& error) {
    WebPData data;
    WebPDataInit(&data);
    // A null picture marks the end and gives the last frame its duration: if it was added at 900
    // and endMs is 1000, it shows for 100 ms. This must come before assembling.
    if (encoder_ == nullptr || !WebPAnimEncoderAdd(encoder_, nullptr, endMs, nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &data)) {
        error = "cannot assemble the animation " + path;
        return false;
    }
    // Copied so that the encoder's buffer can be freed before the file is written, whatever the
    // outcome.
    const std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    return writeFileAtomically(path, bytes, error);
}

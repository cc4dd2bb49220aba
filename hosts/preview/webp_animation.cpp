/*
 * Collects RGB frames in libwebp's animation encoder and writes the assembled file to the run's
 * output. The constructor fixes the canvas size, add() encodes one frame per call, and write()
 * closes the last frame and assembles the result. The encoder lives as long as the object, and a
 * failure to create it surfaces as an error from add() or write().
 */
#include "hosts/preview/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>

#include "hosts/preview/files.h"

Animation::Animation(int width, int height) : width_(width), height_(height) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    // Every frame is lossy, with the quality and method that add() sets. Mixed mode, off by
    // default and kept off, would let the encoder choose lossless coding for some frames instead.
    options.allow_mixed = 0;
    encoder_ = WebPAnimEncoderNew(width, height, &options);
    canvas_.width = width;
    canvas_.height = height;
    canvas_.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
}

Animation::~Animation() {
    WebPAnimEncoderDelete(encoder_);
}

bool Animation::add(const Image& image, int timestampMs, std::string& error) {
    if (encoder_ == nullptr) {
        error = "cannot start the WebP animation encoder";
        return false;
    }
    const Image* source = &image;
    // An image of another size is cropped or padded with black to fit the canvas. For a
    // 60-pixel-wide image on a 100-pixel canvas, 180 bytes per row are copied, to rows 300 bytes
    // apart.
    if (image.width != width_ || image.height != height_) {
        // The canvas is reused between frames, so without this a smaller image would keep pixels
        // of an earlier one around it.
        std::fill(canvas_.rgb.begin(), canvas_.rgb.end(), 0);
        const int rows = std::min(image.height, height_);
        const size_t rowBytes = static_cast<size_t>(std::min(image.width, width_)) * 3;
        for (int row = 0; row < rows; ++row) {
            std::memcpy(&canvas_.rgb[static_cast<size_t>(row) * width_ * 3],
                        &image.rgb[static_cast<size_t>(row) * image.width * 3], rowBytes);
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
    // Set before the import, which fills the ARGB or the YUV planes according to this flag.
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

bool Animation::write(Output& output, const std::string& path, int endMs, std::string& error) {
    WebPData data;
    WebPDataInit(&data);
    // The null frame marks the end of input, and its timestamp gives the last frame its duration:
    // a frame added at 400 with endMs 500 lasts 100 ms.
    if (encoder_ == nullptr || !WebPAnimEncoderAdd(encoder_, nullptr, endMs, nullptr) ||
        !WebPAnimEncoderAssemble(encoder_, &data)) {
        error = "cannot assemble the animation " + path;
        return false;
    }
    // The bytes are copied out first because WebPDataClear frees the buffer they came from.
    const std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
    WebPDataClear(&data);
    return output.write(path, bytes, error);
}

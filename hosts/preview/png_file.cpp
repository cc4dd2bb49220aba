/*
 * Encodes an RGB image as a PNG in memory, then hands the finished bytes to the run's output.
 * writePng relies on encodePng, which owns the libpng structs and the row pointers and leaves the
 * calls that may longjmp to pngWrite. libpng delivers the data in pieces through a callback that
 * appends them to the caller's string. The output is written to only once encoding has succeeded.
 */
#include "hosts/preview/png_file.h"

#include <png.h>

#include <vector>

#include "hosts/preview/files.h"

namespace {

// The io pointer is the string given to png_set_write_fn. Pieces go at its end, so bytes already
// in it stay in front.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// Writes the rows as an 8-bit RGB PNG into out. libpng reports errors by longjmp, so this
// function holds nothing but plain pointers and numbers.
bool pngWrite(png_structp png, png_infop info, png_bytepp rows, int width, int height,
              std::string* out) {
    // An error in the calls below returns here with a nonzero value and becomes false; the row
    // vector lives on in encodePng.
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

}  // namespace

bool encodePng(const Image& image, std::string& bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool ok = false;
    if (info != nullptr) {
        std::vector<png_bytep> rows(static_cast<size_t>(image.height));
        for (int row = 0; row < image.height; ++row) {
            // libpng takes non-const rows but only reads them when writing.
            rows[static_cast<size_t>(row)] = const_cast<png_bytep>(
                &image.rgb[static_cast<size_t>(row) * static_cast<size_t>(image.width) * 3]);
        }
        ok = pngWrite(png, info, rows.data(), image.width, image.height, &bytes);
    }
    // Reached after success and failure alike, so the structs are freed either way.
    png_destroy_write_struct(&png, info == nullptr ? nullptr : &info);
    return ok;
}

bool writePng(Output& output, const std::string& path, const Image& image, std::string& error) {
    std::string bytes;
    if (!encodePng(image, bytes)) {
        error = "cannot encode " + path + " as PNG";
        return false;
    }
    return output.write(path, bytes, error);
}

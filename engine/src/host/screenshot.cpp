// Frame read-back (glReadPixels) and a small libpng writer. libpng reports
// errors with longjmp, so the function that sets the jump point holds no
// object with a destructor.
#include "host/screenshot.h"
#include <GLES/gl.h>
#include <png.h>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include "cv/dbg.h"

namespace ZI50 {

// Reads into a scratch buffer first because GL returns the bottom row first, then copies the rows
// in reverse order. On failure rgba keeps what it held.
bool ReadFramePixels(int width, int height, std::vector<uint8_t>* rgba)
{
    // Checked before the allocation: at the limit of 16384 x 16384 the buffer is already 1 GiB,
    // and the scratch copy and the result exist side by side.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    // Errors left by earlier GL calls are drained, so that the check after glReadPixels tells of
    // this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    // An RGBA row is a multiple of 4 bytes, so alignment 4 adds no padding and rows lie exactly
    // width * 4 apart. With 8, a row of 3 pixels (12 bytes) would be padded to 16 and overrun the
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    size_t row = static_cast<size_t>(width) * 4;
    rgba->resize(bottomUp.size());
    // With height 3, row 0 is taken from row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        memcpy(rgba->data() + row * y, bottomUp.data() + row * (height - 1 - y), row);
    return true;
}

namespace {

// C-style on purpose: nothing here may need a destructor when libpng jumps.
bool WritePngRows(FILE* f, int width, int height, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp returns 0 when first reached; a libpng error in a call below comes back here with a
    // non-zero value. The file and the rows belong to the caller, so only the two libpng structs
    // are released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string ScreenshotTargetProblem(const std::string& path)
{
    struct stat info;
    // lstat judges a symbolic link as itself and does not follow it. A failing lstat counts as a
    // new name.
    if (lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::string();
    const char* what = S_ISLNK(info.st_mode)    ? "a symbolic link"
                       : S_ISFIFO(info.st_mode) ? "a FIFO"
                       : S_ISCHR(info.st_mode)  ? "a character device"
                       : S_ISBLK(info.st_mode)  ? "a block device"
                       : S_ISDIR(info.st_mode)  ? "a folder"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                                                : "not a file";
    return "the screenshot \"" + path + "\" is " + what + ", not a regular file or a new name; it is left as it is";
}

bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    // The exact size keeps each row pointer made below inside rgba.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        cvWriteDbg("ERROR: screenshot \"%s\": no picture to write", path.c_str());
        return false;
    }
    std::string refused = ScreenshotTargetProblem(path);
    if (!refused.empty()) {
        cvWriteDbg("ERROR: %s", refused.c_str());
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4);
    // A new name of our own (made with O_EXCL): whatever stands at a
    // guessable name beside the target is never written through.
    std::string tmp = path + ".part-XXXXXX";
    // mkstemp writes the chosen name into tmp, which the later rename and unlink rely on.
    int fd = mkstemp(&tmp[0]);
    FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) {
        // When fdopen fails the descriptor is still ours to close; once it succeeds, fclose closes
        // both.
        if (fd >= 0) {
            close(fd);
            unlink(tmp.c_str());
        }
        cvWriteDbg("ERROR: screenshot \"%s\" cannot be written", path.c_str());
        return false;
    }
    // mkstemp creates the file with mode 0600; this lets other users read the picture.
    fchmod(fd, 0644);
    bool ok = WritePngRows(f, width, height, rows.data());
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // It also flushes, so a full disk may show only here.
    ok = (fclose(f) == 0) && ok;
    // Looked at again: the name may have changed hands while the run drew.
    refused = ok ? ScreenshotTargetProblem(path) : std::string();
    if (!refused.empty())
        cvWriteDbg("ERROR: %s", refused.c_str());
    if (ok && (!refused.empty() || rename(tmp.c_str(), path.c_str()) != 0))
        ok = false;
    if (!ok) {
        unlink(tmp.c_str());
        cvWriteDbg("ERROR: screenshot \"%s\" could not be saved", path.c_str());
    }
    return ok;
}

} // namespace ZI50

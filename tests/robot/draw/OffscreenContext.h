#pragma once

#include <GL/osmesa.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

/**
 * An OpenGL context that draws into memory, current on the calling thread while the object
 * lives: the drawing tests need no window and no display. Colour buffer RGBA, bytes per channel,
 * row 0 at the bottom; with a depth buffer.
 */
class OffscreenContext {
public:
    /** Red, green and blue of one pixel. */
    using Pixel = std::array<std::uint8_t, 3>;

    OffscreenContext(int width, int height)
        : mWidth(width),
          mHeight(height),
          mPixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4),
          mContext(OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr)) {
        if (mContext)
            mCurrent = OSMesaMakeCurrent(mContext, mPixels.data(), GL_UNSIGNED_BYTE, width, height);
    }
    ~OffscreenContext() {
        if (mContext)
            OSMesaDestroyContext(mContext);
    }
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    /** True when the context exists and is current. */
    bool ready() const { return mContext && mCurrent; }

    int width() const { return mWidth; }
    int height() const { return mHeight; }

    /** The pixel at column x, row y (row 0 at the bottom), after everything drawn so far. */
    Pixel pixel(int x, int y) const {
        glFinish();
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + x) * 4;
        return Pixel{mPixels[at], mPixels[at + 1], mPixels[at + 2]};
    }

    /** The number of pixels whose colour is not black. */
    int countLit() const {
        glFinish();
        int lit = 0;
        for (std::size_t at = 0; at < mPixels.size(); at += 4)
            if (mPixels[at] || mPixels[at + 1] || mPixels[at + 2])
                ++lit;
        return lit;
    }

private:
    int mWidth;
    int mHeight;
    std::vector<std::uint8_t> mPixels;
    OSMesaContext mContext;
    bool mCurrent = false;
};

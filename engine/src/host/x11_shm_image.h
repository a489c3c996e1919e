// TX11ShmImage: a picture of a window's size in memory shared with the X server
// (MIT-SHM), so that showing a part of the window costs the server a copy of
// that part instead of the whole picture sent through its socket. Only for a
// 24-bit true-colour window of 32 bits a pixel in the client's byte order (the
// pixel is then the bytes blue, green, red, unused), and only where the server
// runs on this machine; elsewhere Start answers false and the caller presents
// another way. libX11 and libXext are loaded at run time; this header carries
// no X types (Xlib's macros clash with the engine's names).
#pragma once
#include <cstdint>

namespace ZI50 {

class TX11ShmImage
{
public:
    TX11ShmImage() = default;
    ~TX11ShmImage();
    TX11ShmImage(const TX11ShmImage&) = delete;
    TX11ShmImage& operator=(const TX11ShmImage&) = delete;

    // Takes the window of the X connection (x11Display is the `Display*`). False
    // when MIT-SHM cannot show it (a debug line says why).
    bool Start(void* x11Display, unsigned long window);
    bool IsStarted() const { return mDisplay != nullptr; }
    // Makes the picture width x height pixels (its contents are then undefined).
    // False when the shared memory cannot be had: the image is stopped.
    bool Resize(int width, int height);
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // Row y (0 is the top) of the picture, four bytes a pixel. The server may still be
    // reading what the last Show sent: call WaitShown before writing.
    uint8_t* Row(int y) const;
    // Sends the picture's rectangle to the same place of the window (the server copies
    // it from the shared memory); the request is flushed.
    void Show(int left, int top, int width, int height);
    // Waits until the server has taken what Show sent (one round trip; none when nothing
    // is outstanding).
    void WaitShown();
    // Lets go of the shared memory and the server's hold of it.
    void Stop();

private:
    void FreeImage();

    void* mDisplay = nullptr;   // Display*
    unsigned long mWindow = 0;
    void* mGC = nullptr;        // GC
    void* mVisual = nullptr;    // Visual*
    int mDepth = 0;
    void* mImage = nullptr;     // XImage*
    void* mShmInfo = nullptr;   // XShmSegmentInfo*
    int mWidth = 0;
    int mHeight = 0;
    bool mOutstanding = false;
};

} // namespace ZI50

// Ogg Vorbis decoding through vorbisfile over an engine file or a memory
// image. Read continues where the previous read ended and seeks only when a
// caller asks for another offset (several instances share one source).
#include "cv/oggdatasource.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/sound.h"
#include "core/sound/soundconfig.h"
#include <cstring>
#include <string>
#include <vorbis/vorbisfile.h>

namespace ZI50 {

// Decodes Ogg Vorbis into interleaved 16-bit PCM, either streaming from an engine file or from a
// copy of its bytes in memory. The builder's Create makes a source, InitFromFile chooses the byte
// supply, and OpenDecoder hands it to vorbisfile through one of two callback tables. Ownership
// moves with that call: the close callback frees the file or image, through ov_clear or directly
// when the open fails. Afterwards Read serves byte offsets into the PCM, with mPosition recording
// where the decoder stands.
TOggDataSourceBuilder gOggBuilder;

// ---- memory image ----------------------------------------------------------

TOggMem::TOggMem(TFile* file)
{
    // Takes ownership of the file: it is closed and deleted here even when it is empty or the read
    // fails.
    if (file) {
        file->Seek(0, kSeekEnd);
        long end = (long)file->Tell();
        file->Seek(0, kSeekStart);
        if (end > 0) {
            data.resize((size_t)end);
            long got = (long)file->Read(data.data(), (unsigned)end);
            if (got < 0)
                got = 0;
            // Trimmed to what was really read, so size never covers bytes the file did not
            // deliver.
            data.resize((size_t)got);
        }
        file->Close();
        delete file;
    }
    size = (long)data.size();
}

TOggMem::TOggMem(const void* bytes, size_t length)
    : data(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + length)
{
    size = (long)data.size();
}

// Returns bytes rather than elements; the two agree for the element size of 1 that vorbisfile asks
// with.
size_t TOggMem::ogg_mem_read(void* ptr, size_t size, size_t count, void* mem)
{
    TOggMem* self = static_cast<TOggMem*>(mem);
    size_t n = size * count;
    size_t left = self->position < self->size ? (size_t)(self->size - self->position) : 0;
    if (n > left)
        n = left;
    if (n)
        std::memcpy(ptr, self->data.data() + self->position, n);
    self->position += (long)n;
    return n;
}

int TOggMem::ogg_mem_seek(void* mem, int64_t offset, int whence)
{
    TOggMem* self = static_cast<TOggMem*>(mem);
    int64_t position;
    switch (whence) {
    case 0: position = offset; break;
    case 1: position = self->position + offset; break;
    case 2: position = self->size + offset; break;
    default: return -1;
    }
    // Seeks outside the image are clamped and still succeed: in a 100-byte image, -150 from the
    // end lands on 0.
    if (position < 0)
        position = 0;
    if (position > self->size)
        position = self->size;
    self->position = (long)position;
    return 0;
}

int TOggMem::ogg_mem_close(void* mem)
{
    delete static_cast<TOggMem*>(mem);
    return 0;
}

long TOggMem::ogg_mem_tell(void* mem)
{
    return static_cast<TOggMem*>(mem)->position;
}

static const ov_callbacks kOggMemCallbacks = {
    &TOggMem::ogg_mem_read, &TOggMem::ogg_mem_seek, &TOggMem::ogg_mem_close, &TOggMem::ogg_mem_tell};

// ---- engine file callbacks -------------------------------------------------

static size_t cv_read_func(void* ptr, size_t size, size_t count, void* datasource)
{
    TFile* file = static_cast<TFile*>(datasource);
    if (size == 0)
        return 0;
    long n = (long)file->Read(ptr, (unsigned)(size * count));
    if (n <= 0)
        return 0;
    long partial = n % (long)size;
    // With size 4 and 10 bytes read, 2 are given back and 2 elements are reported, so the next
    // read starts on an element boundary.
    if (partial)
        file->Seek(-partial, kSeekCurrent);   // never consume a partial element
    return (size_t)(n / (long)size);
}

static int cv_seek_func(void* datasource, ogg_int64_t offset, int whence)
{
    TFile* file = static_cast<TFile*>(datasource);
    _eFileSeek mode = whence == SEEK_CUR ? kSeekCurrent : whence == SEEK_END ? kSeekEnd : kSeekStart;
    file->Seek((long)offset, mode);
    // Zero tells vorbisfile that the source can seek, which the total length and ov_pcm_seek
    // require.
    return 0;
}

static int cv_close_func(void* datasource)
{
    TFile* file = static_cast<TFile*>(datasource);
    file->Close();
    delete file;
    return 0;
}

static long cv_tell_func(void* datasource)
{
    return (long)static_cast<TFile*>(datasource)->Tell();
}

static const ov_callbacks kOggFileCallbacks = {&cv_read_func, &cv_seek_func, &cv_close_func, &cv_tell_func};

// ---- data source -----------------------------------------------------------

TOggDataSource::TOggDataSource()
{
}

TOggDataSource::~TOggDataSource()
{
    if (mVorbisFile) {
        // ov_clear frees what the struct holds but not the struct itself, so the delete has to
        // follow it.
        ov_clear(static_cast<OggVorbis_File*>(mVorbisFile));   // closes the file or memory image
        delete static_cast<OggVorbis_File*>(mVorbisFile);
    }
}

void TOggDataSource::Register()
{
    TSoundDataSourceFactory::Register(str("ogg"), &gOggBuilder);
    TSound::RegisterAssetKinds();
}

bool TOggDataSource::OpenDecoder(void* dataSource, bool memory)
{
    OggVorbis_File* vf = new OggVorbis_File;
    std::memset(vf, 0, sizeof(*vf));
    int result = ov_open_callbacks(dataSource, vf, nullptr, 0, memory ? kOggMemCallbacks : kOggFileCallbacks);
    if (result < 0) {
        cvWriteDbg("OGG file could not be opened");
        delete vf;
        // vorbisfile leaves the data source to the caller when the open fails.
        if (memory)
            TOggMem::ogg_mem_close(dataSource);
        else
            cv_close_func(dataSource);
        return false;
    }
    // Link -1 means the current link for ov_info but the whole stream for the totals. A negative
    // total is an error code, so it is rejected before it can become a length.
    vorbis_info* info = ov_info(vf, -1);
    ogg_int64_t frames = ov_pcm_total(vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || frames < 0) {
        cvWriteDbg("Warning: OGG stream has no usable mono or stereo PCM");
        // Once the open has succeeded, ov_clear calls the close callback itself; closing
        // dataSource here as well would free it twice.
        ov_clear(vf);
        delete vf;
        return false;
    }
    mVorbisFile = vf;
    mRate = (unsigned)info->rate;
    mChannels = (unsigned)info->channels;
    mSeconds = ov_time_total(vf, -1);
    if (mSeconds < 0.0)
        mSeconds = 0.0;
    // Length in PCM bytes: 1000 stereo frames make 2 * 2 * 1000 = 4000.
    mRawLength = (uint64_t)mChannels * 2u * (uint64_t)frames;
    // Puts the decoder at the start so that it agrees with mPosition = 0 and a first read from
    // offset 0 needs no seek.
    ov_pcm_seek(vf, 0);
    mPosition = 0;
    return true;
}

bool TOggDataSource::InitFromFile(str const& name, bool stream)
{
    TFile* file = new TFile();
    if (!file->Open(name, kFileRead)) {
        // The name is tried as given first, then with the extension added: "music" becomes
        // "music.ogg".
        std::string withExtension = std::string(name.get_utf8()) + ".ogg";
        if (!file->Open(str(withExtension.c_str()), kFileRead)) {
            delete file;
            return false;
        }
    }
    if (!stream) {
        TOggMem* mem = new TOggMem(file);   // closes and deletes the file
        return OpenDecoder(mem, true);
    }
    return OpenDecoder(file, false);
}

bool TOggDataSource::InitFromMemory(const void* data, size_t size)
{
    return OpenDecoder(new TOggMem(data, size), true);
}

unsigned TOggDataSource::Read(void* buffer, unsigned offset, unsigned size)
{
    OggVorbis_File* vf = static_cast<OggVorbis_File*>(mVorbisFile);
    if (!vf || mChannels == 0)
        return 0;
    if (mPosition != offset) {
        // vorbisfile seeks in frames, not bytes: in stereo a frame is 4 bytes, so offset 4000
        // becomes frame 1000.
        if (ov_pcm_seek(vf, (ogg_int64_t)(offset / (2u * mChannels))) != 0) {
            mPosition = 0xFFFFFFFFu;   // unknown: the next read seeks again
            return 0;
        }
        mPosition = offset;
    }
    char* out = static_cast<char*>(buffer);
    unsigned got = 0;
    // One call skips at most 63 holes; the 64th ends it, so a stream yielding nothing but holes
    // cannot keep the loop going.
    int holes = 0;
    while (got < size) {
        int bitstream = 0;
        // ov_read may return much less than asked, hence the loop. The arguments 0, 2, 1 select
        // little-endian, 16-bit, signed samples.
        long n = ov_read(vf, out + got, (int)(size - got), 0, 2, 1, &bitstream);
        if (n == 0)
            break;
        if (n < 0) {
            // A hole in the data is skipped; any other error ends this read.
            // Error codes are never counted as bytes.
            if (n == OV_HOLE && ++holes < 64)
                continue;
            break;
        }
        got += (unsigned)n;
    }
    // Advances by the bytes delivered, not the bytes asked for, so after a short read the position
    // still matches the decoder.
    mPosition += got;
    return got;
}

std::shared_ptr<TSoundDataSource> TOggDataSourceBuilder::Create(str const& name, bool stream)
{
    std::shared_ptr<TOggDataSource> source = std::make_shared<TOggDataSource>();
    if (!source->InitFromFile(name, stream))
        return nullptr;
    // Applies only to sources opened without streaming: short ones, or all of them when the
    // setting is on, are offered to TMemDataSource.
    if (!stream && (source->GetSeconds() < kDecodeInMemorySeconds || cvSoundConfigEnabled("keepogguncompressed"))) {
        std::shared_ptr<TMemDataSource> memory = std::make_shared<TMemDataSource>(source);
        if (memory->IsValid())
            return memory;
        // Too long or unreadable as a whole: keep decoding from memory.
    }
    return source;
}

} // namespace ZI50

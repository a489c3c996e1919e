// The sound data-source factory (builders by file extension) and the
// in-memory PCM data source. Depends on cv/file.h for existence checks.
#include "cv/sounddatasource.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include <cstring>
#include <string>

namespace ZI50 {

std::map<str, TSoundDataSourceBuilder*>& TSoundDataSourceFactory::BuilderMap()
{
    static std::map<str, TSoundDataSourceBuilder*> map;
    return map;
}

void TSoundDataSourceFactory::Register(str extension, TSoundDataSourceBuilder* builder)
{
    BuilderMap()[extension] = builder;
}

str TSoundDataSourceFactory::FindSoundFile(str const& name)
{
    if (TFile::Exists(name))
        return name;
    std::string base = name.get_utf8();
    for (auto& entry : BuilderMap()) {
        str candidate((base + "." + entry.first.get_utf8()).c_str());
        if (TFile::Exists(candidate))
            return candidate;
    }
    return str();
}

std::shared_ptr<TSoundDataSource> TSoundDataSourceFactory::Create(str name, bool stream)
{
    std::string text = name.get_utf8();
    std::string::size_type dot = text.rfind('.');
    if (dot != std::string::npos) {
        auto it = BuilderMap().find(str(text.substr(dot + 1).c_str()));
        if (it != BuilderMap().end() && it->second)
            return it->second->Create(name, stream);
    }
    // No extension, or one without a builder: try each registered extension
    // in map order and hand the builder the unchanged name.
    for (auto& entry : BuilderMap()) {
        str candidate((text + "." + entry.first.get_utf8()).c_str());
        if (entry.second && TFile::Exists(candidate))
            return entry.second->Create(name, stream);
    }
    return nullptr;
}

TMemDataSource::TMemDataSource(std::shared_ptr<TSoundDataSource> source)
{
    if (!source)
        return;
    mChannels = source->GetChannels();
    mRate = source->GetBitRate();
    mSeconds = source->GetSeconds();
    uint64_t length = source->GetRawLength();
    if (length == 0 || length > kMaxBytes) {
        cvWriteDbg("Warning: sound too long to keep decoded in memory (%llu bytes)",
                   (unsigned long long)length);
        return;
    }
    // The array starts zeroed, so a short read can never expose stale memory;
    // a short read (damaged data) keeps only what was decoded.
    mData.assign((size_t)length, 0);
    unsigned got = source->Read(mData.data(), 0, (unsigned)length);
    if (got > length)
        got = (unsigned)length;
    if (got < length) {
        mData.resize(got);
        if (length > 0)
            mSeconds = mSeconds * (double)got / (double)length;
    }
    mRawLength = got;
    mValid = got > 0;
}

unsigned TMemDataSource::Read(void* buffer, unsigned offset, unsigned size)
{
    if (offset >= mRawLength)
        return 0;
    if ((uint64_t)offset + size > mRawLength)
        size = mRawLength - offset;
    if (size != 0)
        std::memcpy(buffer, mData.data() + offset, size);
    return size;
}

} // namespace ZI50

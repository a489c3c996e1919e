// TAnalyticsGameStateHandler: metric records to analytics events by the
// descriptors of "analyticsevents.xml", and the bootstrapper's reading of
// that file.
// Depends on: cv/analytics.h, cv/xml.h, cv/file.h.
#include "cv/analytics.h"
#include "cv/file.h"
#include "cv/xml.h"

using namespace ZI50;

namespace ZI50 {
// Turns finished status blocks into analytics events. The XML file gives each event name an
// ordered list of parameter names, and a block's collected values are paired with them by position
// before the event goes to the current analytics package. The factory reads the game id first,
// creates and registers the handler, then adds the descriptors; a block whose name fits no
// descriptor logs nothing.
void cvInstallUncaughtExceptionReporter();
}

bool TAnalyticsGameStateHandler::mAnalyticsHandlerExists = false;

TAnalyticsGameStateHandler::TAnalyticsGameStateHandler(const str& gameId)
{
    mAnalyticsHandlerExists = true;
    cvInstallUncaughtExceptionReporter();
    cvGetAnalyticsPackage()->StartSession(gameId);
}

TAnalyticsGameStateHandler::~TAnalyticsGameStateHandler()
{
    // This must come before the clear: blocks that are due now go out through WriteStatusBlock,
    // which looks up the descriptors.
    CheckElapsedTime();
    mEventDescriptors.clear();
}

void TAnalyticsGameStateHandler::AddAnalyticsEventDescriptor(const str& name,
                                                             const std::vector<str>& parameters)
{
    mEventDescriptors[name] = parameters;
}

void TAnalyticsGameStateHandler::WriteStatusBlock(TStatusBlock& block, TGameData& data)
{
    std::vector<str> values;
    block.CollectGameStateValues(data, values);

    const std::string name = block.mName.std_str();
    const std::vector<str>* parameters = nullptr;
    auto exact = mEventDescriptors.find(block.mName);
    if (exact != mEventDescriptors.end())
        parameters = &exact->second;
    else
    {
        for (const auto& entry : mEventDescriptors)
        {
            const std::string pattern = entry.first.std_str();
            size_t star = pattern.find('*');
            // Only the text before the star counts, so "level*" takes "level12" and also "level"
            // itself. The first fit in the container's order wins, and an exact name has already
            // been preferred.
            if (star != std::string::npos && name.compare(0, star, pattern, 0, star) == 0 &&
                name.size() >= star)
            {
                parameters = &entry.second;
                break;
            }
        }
    }
    if (!parameters)
        return;

    TAnalyticsParameters event;
    // Value i belongs to parameter name i; a surplus on either side is dropped.
    for (size_t i = 0; i < values.size() && i < parameters->size(); ++i)
    {
        const str& key = (*parameters)[i];
        bool replaced = false;
        for (auto& p : event)
            if (p.first == key)
            {
                // A repeated parameter name keeps its first place but takes the last value, so the
                // event holds each key once.
                p.second = values[i];
                replaced = true;
            }
        if (!replaced)
            event.emplace_back(key, values[i]);
    }
    cvGetAnalyticsPackage()->LogEvent(block.mName, event);
}

namespace ZI50 {

::TAnalyticsGameStateHandler* cvCreateAnalyticsHandler(const str& eventsFile)
{
    if (!TFile::Exists(eventsFile))
        return nullptr;
    ZI50::TiXmlDocument doc;
    if (!doc.LoadFile(eventsFile, TIXML_ENCODING_UTF8))
        return nullptr;
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return nullptr;
    const TiXmlElement* gameId = root->FirstChildElement("gameid");
    const char* id = gameId ? gameId->GetText() : nullptr;
    if (!id || !id[0])
        return nullptr;

    // Constructing the handler starts the session, so it waits until a game id has been found.
    auto* handler = new ::TAnalyticsGameStateHandler(str(id));
    // From here the bus owns the handler and deletes it at shutdown; callers must not delete the
    // returned pointer.
    TGameState::RegisterHandler(handler);
    for (const TiXmlElement* event = root->FirstChildElement("event"); event;
         event = event->NextSiblingElement("event"))
    {
        const char* name = event->Attribute("name");
        if (!name || !name[0])
            continue;
        std::vector<str> parameters;
        for (const TiXmlElement* p = event->FirstChildElement("parameter"); p;
             p = p->NextSiblingElement("parameter"))
        {
            const char* parameter = p->Attribute("name");
            // A nameless parameter takes no slot, so the ones after it pair with earlier values.
            if (parameter && parameter[0])
                parameters.push_back(str(parameter));
        }
        handler->AddAnalyticsEventDescriptor(str(name), parameters);
    }
    return handler;
}

} // namespace ZI50

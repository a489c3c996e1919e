// The metrics programme's switches (configuration "postmetrics" and the saved
// post settings), the upload of "user:metrics.txt", and the steps the
// platform and the bootstrapper run at start-up and shut-down.
// Depends on: cv/postmetrics.h, cv/analytics.h, cv/gamedata.h (local time),
// cv/platform.h, cv/file.h, cv/xml.h, cv/dbg.h.
#include "cv/postmetrics.h"
#include "cv/analytics.h"
#include "cv/dbg.h"
#include "cv/file.h"
#include "cv/gamedata.h"
#include "cv/metricshandler.h"
#include "cv/platform.h"
#include "cv/xml.h"

#include <cstdlib>
#include <string>

namespace ZI50 {

namespace {

// No maker's service exists for this build: a host that never resolves,
// until the configuration names one with "site".
const char kDefaultSite[] = "metrics.vantrel.invalid";
// The largest number of bytes PostMetrics reads from the metrics file. Whatever a longer file
// holds beyond its first 65536 bytes is not sent.
const unsigned kMaxUpload = 65536;

// Null selects cvHttpMetricsTransport. RunRequest makes that choice at every call, so a new
// transport takes effect with the next request, and setting null again brings the default back.
TMetricsTransport gTransport = nullptr;

// Percent-escapes what may not stand in a query value.
std::string EscapeQueryValue(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that c >> 4 and c & 15 stay within 0 to 15 and index the
    // hex table correctly. A signed char above 127 would give a negative index. The byte 0xE9
    // becomes "%E9", a space "%20".
    for (unsigned char c : text)
    {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                     (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            out += (char)c;
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void RunRequest(const TMetricsRequest& request)
{
    (gTransport ? gTransport : cvHttpMetricsTransport)(request);
}

} // namespace

void cvSetMetricsTransport(TMetricsTransport transport)
{
    gTransport = transport;
}

// True while the saved settings suspend the metrics. A missing file, a file that does not parse or
// a missing "until" attribute all count as not disabled, so only an explicit value can switch the
// metrics off here.
bool IsPostMetricsDisabledByPostSettings()
{
    const str name("user:postsettings.xml");
    if (!TFile::Exists(name))
        return false;
    ZI50::TiXmlDocument doc;
    if (!doc.LoadFile(name, TIXML_ENCODING_UTF8))
        return false;
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* disable = root ? root->FirstChildElement("disablepostmetrics") : nullptr;
    const char* until = disable ? disable->Attribute("until") : nullptr;
    if (!until)
        return false;
    // A negative value disables the metrics without end and 0 does not disable them. A positive
    // value is compared with today's date as a decimal number of the form year, month, day.
    long long u = cvStateToInteger(until);
    if (u < 0)
        return true;
    if (u == 0)
        return false;
    std::tm t = std::tm();
    cvMetricsLocalTime(&t);
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections. 5 March 2031 gives 2031 *
    // 10000 + 3 * 100 + 5 = 20310305. Numbers built this way sort in the same order as the dates
    // they stand for.
    long long today = (long long)(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
    // The comparison is strict: on the day named by "until" the metrics are already enabled again.
    return u > today;
}

// Without fetch only the platform switch and the saved settings are consulted. With fetch a
// request for new settings follows, but only after both local checks have passed, so a disabled
// installation sends nothing.
bool IsPostMetricsEnabled(bool fetch)
{
    if (!TPlatform::IsEnabled(str(TPlatform::kPostMetrics)))
        return false;
    if (IsPostMetricsDisabledByPostSettings())
        return false;
    if (!fetch)
        return true;

    str site = TPlatform::GetConfig(str("site"), str(kDefaultSite));
    str gameName = TPlatform::GetConfig(str(TPlatform::kGameName), str());
    // A configured "postsettingsparam" replaces the whole query, including the leading "?", and is
    // appended as it stands. Only the game name in the default query is escaped.
    str param = TPlatform::GetConfig(str("postsettingsparam"),
                                     str("?game=" + EscapeQueryValue(gameName.std_str())));
    TMetricsRequest request;
    request.mUrl = str("http://") + site + "/servlet/postSettings" + param;
    // This is the same file that IsPostMetricsDisabledByPostSettings reads, which is why that
    // check is repeated after the request.
    request.mDestination = str("user:postsettings.xml");
    RunRequest(request);
    // Whatever the outcome, the file decides (possibly one of an earlier run).
    return !IsPostMetricsDisabledByPostSettings();
}

// Sends the metrics file without looking at the switches; the caller must have asked
// IsPostMetricsEnabled first, as cvMetricsPlatformExit does.
void PostMetrics()
{
    const str name("user:metrics.txt");
    if (!TFile::Exists(name))
        return;
    TFile file;
    if (!file.Open(name, kFileRead))
        return;
    std::string data(kMaxUpload, '\0');
    unsigned long got = file.Read(&data[0], kMaxUpload);
    file.Close();
    // The buffer was made at full size for reading; cutting it to the count read keeps the unused
    // filler bytes out of the upload.
    data.resize(got);
    // A zero byte ends the text sent.
    size_t nul = data.find('\0');
    if (nul != std::string::npos)
        data.resize(nul);
    // Reached with an empty file and also with one whose first byte is zero; neither causes a
    // request.
    if (data.empty())
        return;

    str site = TPlatform::GetConfig(str("site"), str(kDefaultSite));
    str game = TPlatform::GetConfig(str(TPlatform::kCVGameHandle), str());
    str version = TPlatform::GetConfig(str(TPlatform::kGameVersion), str());
    str variant("macintosh");
    str portal = TPlatform::GetConfig(str("portalname"), str());
    // A configured "postmetricsid" takes precedence over the computer id. If neither is set the
    // field is sent empty.
    str guid = TPlatform::GetConfig(
        str("postmetricsid"), TPlatform::GetConfig(str(TPlatform::kComputerId), str()));

    TMetricsRequest request;
    request.mUrl = str("http://") + site + "/servlet/exitStats";
    request.mPost = true;
    request.mFields = {{str("game"), game},       {str("game_version"), version},
                       {str("game_variant"), variant}, {str("portalname"), portal},
                       {str("guid"), guid},       {str("game_data"), str(data)}};
    // The device id is not written to the log.
    cvWriteDbg(str("PostMetrics{ game = '%s', game_version = '%s', game_variant = '%s', "
                   "portalname = '%s' }"),
               game.c_str(), version.c_str(), variant.c_str(), portal.c_str());
    RunRequest(request);
}

void cvMetricsPlatformStart()
{
    // Either switch alone is enough to register the handler. Passing false keeps start-up free of
    // a settings request; that is left to cvMetricsPlatformExit.
    if (!TPlatform::IsEnabled(str(TPlatform::kVorlook)) && !IsPostMetricsEnabled(false))
        return;
    TGameState::GetInstance();
    TGameState::RegisterHandler(new TVorlookHandler);
}

void cvMetricsPublishFolders(const str& commonDir, const str& userDir)
{
    TGameState* bus = TGameState::GetInstance();
    if (!bus)
        return;
    bus->SetState(str("commondatadir"), commonDir);
    bus->SetState(str("userdatadir"), userDir);
}

::TAnalyticsGameStateHandler* cvMetricsRegisterAnalytics()
{
    return cvCreateAnalyticsHandler(str("analyticsevents.xml"));
}

void cvMetricsShutdown()
{
    TGameState::Delete();
}

void cvMetricsPlatformExit()
{
    // The settings are fetched just before the upload, so a newly received "until" can still stop
    // this very upload.
    if (IsPostMetricsEnabled(true))
        PostMetrics();
}

} // namespace ZI50

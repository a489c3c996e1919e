// Whether the usage metrics of a run may be posted to the metrics web
// service, and the steps of the metrics programme that the platform and the
// bootstrapper run at start-up and shut-down.
// The web requests go through TSimpleHttp (cvHttpMetricsTransport); tests
// install a transport of their own (cvSetMetricsTransport).
// Depends on: cv/str.h, cv/platform.h, cv/file.h, cv/xml.h, cv/gamestate.h.
#pragma once

#include "cv/str.h"

#include <utility>
#include <vector>

class TAnalyticsGameStateHandler;

namespace ZI50 {

// True when "user:postsettings.xml" exists and its root's first
// "disablepostmetrics" child has an "until" attribute that disables posting:
// negative for good, or a date YYYYMMDD later than today (local time).
bool IsPostMetricsDisabledByPostSettings();
// False when "postmetrics" is off or the saved post settings disable posting.
// With fetch true the post settings are first fetched from the service into
// "user:postsettings.xml" (blocking until the request ends) and read again.
bool IsPostMetricsEnabled(bool fetch);
// Posts "user:metrics.txt" (its first 65536 bytes) with the game's handle,
// version, variant, portal name and device id. Nothing is sent when the file
// is missing or empty. The file is left as it is.
void PostMetrics();

// One request of the metrics programme. A GET with a destination writes the
// reply to that logical file; a POST sends the fields form-encoded, in order.
struct TMetricsRequest
{
    str mUrl;
    bool mPost = false;
    std::vector<std::pair<str, str>> mFields;
    str mDestination;
};
// Runs a request to its end (success or failure) before returning.
typedef void (*TMetricsTransport)(const TMetricsRequest& request);
// Replaces the transport (tests); null restores cvHttpMetricsTransport.
void cvSetMetricsTransport(TMetricsTransport transport);
// The transport of the program: one TSimpleHttp request, polled every 50 ms
// until it ends (at the latest when the client's time limits strike).
void cvHttpMetricsTransport(const TMetricsRequest& request);

// --- the start-up and shut-down steps ---

// Platform constructor, after the user folders are set: when "vorlook" is on
// or posting is enabled (without fetching), creates the bus and registers the
// early-access handler that writes "metrics.txt".
void cvMetricsPlatformStart();
// Bootstrapper, once the platform exists: the bus states "commondatadir" and
// "userdatadir".
void cvMetricsPublishFolders(const str& commonDir, const str& userDir);
// Bootstrapper, next: the analytics bridge from "analyticsevents.xml" when it
// names a game id; null when no bridge was made.
::TAnalyticsGameStateHandler* cvMetricsRegisterAnalytics();
// Bootstrapper's shut-down, while the platform still exists: deletes the bus
// (the handlers write their session records and save the play time).
void cvMetricsShutdown();
// Platform destructor, before the configuration is cleared: fetches the post
// settings and posts the metrics file when posting is enabled.
void cvMetricsPlatformExit();

} // namespace ZI50

// The services that have no back end on this platform: advertising, ratings, badges, reward
// shops, clickable areas, the social network, the challenge service, cloud saving, analytics,
// haptics, phone tiles and the web portal, and the fixed device answers. Each checks its
// arguments as its callers expect and answers what a platform without the service answers.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Value.h"
#include "Files/Function/Function_Vornak.h"
#include "Files/IO/Http_Request.h"
#include "Files/Support/DS_Map.h"

namespace {

using Args = ScriptValue*;

constexpr int32_t kCloudEvent = 67;

void SetText(ScriptValue& result, const char* text) { ScriptValue_SetString(result, String_Duplicate(text)); }
// Compares the kind and converts nothing: a string holding "5" is not a real.
bool IsReal(const ScriptValue& value) { return value.Kind() == VALUE_REAL; }
bool IsString(const ScriptValue& value) { return value.Kind() == VALUE_STRING; }

// Reports a wrong count and leaves it to the caller to stop. The built-ins that return on false
// leave their result as it came in.
bool Count(int32_t argc, int32_t expected) {
    if (argc == expected) return true;
    Code_ReportError("Illegal argument count", false);
    return false;
}

// Exactly count reals.
bool Reals(int32_t argc, Args args, int32_t count) {
    // The count comes first, so the loop never reads past the arguments that were passed.
    if (!Count(argc, count)) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!IsReal(args[i])) {
            // The first argument of a wrong kind ends the check, so a call gives one report
            // however many arguments are wrong.
            Code_ReportError("Illegal argument type", false);
            return false;
        }
    return true;
}

// Both ends count, so 0 and 4 pass. The comparison is made on the unrounded number: 2.5 passes,
// while 4.5, -1 and NaN are reported, NaN because it fails both comparisons.
bool AdSlot(const ScriptValue& value) {
    double slot = Value_Number(value);
    if (slot >= 0 && slot <= 4) return true;
    Code_ReportError("Illegal advertising slot number", false);
    return false;
}

// ---- Advertising, rating, badges, rewards, clickable areas ----

void F_Nothing(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {}
// The answer of Reals is dropped on purpose: with no advertising to start, the check and its
// report are all the call does, and the result stays as it came in.
void F_AdsEnable(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) { Reals(argc, args, 3); }
void F_EnableAds(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) { Reals(argc, args, 5); }
// AdSlot reads args[0], so it runs only once Reals has shown that the argument exists and is a
// real. A call with a wrong count or kind therefore gives one report, not two.
void F_AdsDisable(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (Reals(argc, args, 1)) AdSlot(args[0]);
}
// Here the slot is the third argument; the first two are checked only for being reals.
void F_AdsMove(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (Reals(argc, args, 3)) AdSlot(args[2]);
}
// Serves both the width and the height query. A valid slot gives no size either: the result is
// left untouched.
void F_AdsDisplaySize(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (Reals(argc, args, 1)) AdSlot(args[0]);
}
// The argument may be of any kind, since only the count is looked at.
void F_AdsEvent(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 1); }
// Needs exactly four strings. The count is settled before the loop reads args[0] to args[3], and
// the first argument that is not a string ends the call with a single report.
void F_LeaveRating(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (!Count(argc, 4)) return;
    for (int32_t i = 0; i < 4; ++i)
        if (!IsString(args[i])) return Code_ReportError("Illegal argument type", false);
}

// ---- Social network and challenge service ----

void F_CountOnly0(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 0); }
// Like its neighbours, checks only how many arguments came: their kinds are not looked at and the
// result is not set. The table picks the variant by the count a built-in expects, so a changed
// signature means another variant there.
void F_CountOnly1(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 1); }
void F_CountOnly2(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 2); }
void F_CountOnly3(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 3); }
void F_CountOnly4(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 4); }
void F_CountOnly5(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 5); }
void F_CountOnly7(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 7); }
// Answers the same state for any arguments, without a count check.
void F_FacebookStatus(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { SetText(result, "IDLE"); }
// The empty text is the answer only when no argument was passed. After a count error the result
// stays as it came in, unlike F_EmptyText, which sets it in any case.
void F_EmptyTextCounted(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    if (Count(argc, 0)) SetText(result, "");
}

// ---- Cloud saving ----

// A cloud request finishes in the step it was made: there is no cloud service here.
int32_t Cloud_OnComplete(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    // Turns a finished request into the map a script reads. The status decides where the received
    // text goes: below 0 to errorString, above 0 to resultString, and at 0 to both description and
    // resultString.
    int32_t length = request->received.load();
    // A negative length counts as 0, since converted to size_t it would become a huge one. The
    // copy is made by length, so null bytes inside the buffer are kept; the split at status 0
    // depends on them.
    std::string copy(reinterpret_cast<const char*>(request->buffer), size_t(length > 0 ? length : 0));
    // At status 0 the result text starts just after the first null. The two added nulls keep that
    // position inside the copy and ended: "ok" alone gives the description "ok" and an empty
    // result, while "ok", a null and "data" give "ok" and "data".
    copy.append(2, '\0');
    int32_t status = request->httpStatus;
    const char* text = copy.c_str();
    // Each entry has a key, a number and a text, with null where it has no text. For the status of
    // -1 that CloudRequest sets, errorString holds "not supported", while resultString and
    // description have no text. The texts point into copy, so the map must be built before copy
    // goes out of scope.
    const DsMapArg pairs[] = {
        {"id", double(request->id), nullptr},
        {"errorString", 0.0, status < 0 ? text : nullptr},
        {"resultString", 0.0, status > 0 ? text : status == 0 ? text + std::strlen(text) + 1 : nullptr},
        {"status", double(status), nullptr},
        {"description", 0.0, status == 0 ? text : nullptr},
    };
    *map = DsMap_BuildFromArgs(int32_t(std::size(pairs)), pairs);
    return kCloudEvent;
}

// Builds a request that is already finished, with its answer in place, so a script gets an id and
// later a failed result through the same callback path as a real request. Nothing is sent.
void CloudRequest(ScriptValue& result) {
    static const char kNotSupported[] = "not supported";
    // The length leaves out the terminator: 13 characters here. The buffer is asked for one more,
    // and the 14 bytes of the whole array are copied into it.
    const int32_t length = int32_t(sizeof kNotSupported - 1);
    // Not deleted here, because Cloud_OnComplete still has to read the buffer, status and id.
    auto* request = new HTTP_REQ_CONTEXT(nullptr, length + 1, Cloud_OnComplete, nullptr, nullptr);
    std::memcpy(request->buffer, kNotSupported, sizeof kNotSupported);
    request->received = length;
    // Any negative status makes Cloud_OnComplete hand the text over as errorString; 0 or above
    // would present it as a result.
    request->httpStatus = -1;
    // Set after the text, length and status, so a request marked as finished already has its
    // content.
    request->state = HTTP_STATE_FINISHED;
    // The script gets the same number that the map later carries under "id", which lets it match
    // the answer to this call.
    ScriptValue_SetReal(result, request->id);
}
// Saving a file and saving a string both end here, as neither the name nor the content is used
// once the arguments are checked. On an error no request is made and the result stays as it came
// in.
void F_CloudSave(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (!Count(argc, 2)) return;
    if (!IsString(args[0]) && !IsString(args[1])) return Code_ReportError("Illegal argument type", false);
    CloudRequest(result);
}
// Takes any arguments and makes a request each time, so every call gets an id and an answer of its
// own.
void F_CloudSynchronise(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { CloudRequest(result); }

// ---- Analytics, haptics, portal ----

void F_AnalyticsEvent(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { SetText(result, ""); }
// Takes an event name followed by pairs of a string and a number. The result is set first, so the
// empty text is the answer on every way out, also after a malformed pair.
void F_AnalyticsEventExt(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    SetText(result, "");
    if (argc < 1 || !IsString(args[0])) return;
    // Steps through whole pairs only. With four arguments the pair at 1 and 2 is checked, then 3 +
    // 1 < 4 fails, so a last argument without a partner is passed over in silence.
    for (int32_t i = 1; i + 1 < argc; i += 2)
        if (!IsString(args[i]) || !IsReal(args[i + 1]))
            return Code_LogError("malformed analytics parameter must be string, number pair", false);
}
void F_ImmersionPlayEffect(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) {
    if (argc < 1) Code_LogError("Too few arguments to immersion_play()", false);
}

// ---- Phone tiles ----

void Tile(int32_t argc, Args args, bool wantString, const char* usage) {
    // The count is tested before args[0] is read, so a call without arguments is harmless.
    // wantString chooses between the two kinds a tile function can take.
    bool right = argc == 1 && (wantString ? IsString(args[0]) : IsReal(args[0]));
    // Either way the answer is a console line and not a script error. The text goes through "%s",
    // so a percent sign in a usage text would be printed as it stands.
    DebugConsole->Output("%s", right ? "Windows Phone functionality not supported on this platform\n" : usage);
}
// The table holds plain function pointers with no room for extra data, so each tile built-in needs
// a function of its own to carry its kind and usage text. A new tile function takes one ZX_TILE
// line, before the #undef, and one table entry.
#define ZX_TILE(function, wantString, usage)                                       \
    void function(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) { \
        Tile(argc, args, wantString, usage);                                       \
    }
// True asks for a string, as with titles, contents and file names; false asks for a real, as with
// the count and the background colour.
ZX_TILE(F_TileTitle, true, "incorrect arguments to winphone_tile_title( title )\n")
ZX_TILE(F_TileCount, false, "incorrect arguments to winphone_tile_count( count )\n")
ZX_TILE(F_TileBackTitle, true, "incorrect arguments to winphone_tile_back_title( title )\n")
ZX_TILE(F_TileBackContent, true, "incorrect arguments to winphone_tile_back_content( content )\n")
ZX_TILE(F_TileBackContentWide, true, "incorrect arguments to winphone_tile_back_content_wide( content )\n")
ZX_TILE(F_TileFrontImage, true, "incorrect arguments to winphone_tile_front_image( filename )\n")
ZX_TILE(F_TileFrontImageSmall, true, "incorrect arguments to winphone_tile_front_image_small( filename )\n")
ZX_TILE(F_TileFrontImageWide, true, "incorrect arguments to winphone_tile_front_image_wide( filename )\n")
ZX_TILE(F_TileBackImage, true, "incorrect arguments to winphone_tile_back_image( filename )\n")
ZX_TILE(F_TileBackImageWide, true, "incorrect arguments to winphone_tile_back_image_wide( filename )\n")
ZX_TILE(F_TileBackgroundColour, false, "incorrect arguments to winphone_tile_background_color( color )\n")
ZX_TILE(F_TileIconImage, true, "incorrect arguments to winphone_tile_icon_image( filename )\n")
ZX_TILE(F_TileSmallIconImage, true, "incorrect arguments to winphone_tile_small_icon_image( filename )\n")
ZX_TILE(F_TileSmallBackgroundImage, true,
        "incorrect arguments to winphone_tile_small_background_image( filename )\n")
#undef ZX_TILE

void F_TileWideContent(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    // Has two arguments of different kinds, which Tile cannot check, so it is written out by hand.
    if (argc == 2 && IsString(args[0]) && IsReal(args[1]))
        return DebugConsole->Output("Windows Phone functionality not supported on this platform\n");
    DebugConsole->Output("incorrect arguments to winphone_tile_wide_content( content, index )\n");
    // Unlike Tile, a wrong call is also reported as an error. Three arguments give the count
    // message; two with a number first give the type message.
    Code_ReportError(argc != 2 ? "Illegal argument count" : "Illegal argument type", false);
}
void F_TileCycleImages(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    // Takes one to nine file names. Only the first is checked for being a string, and the lower
    // bound makes sure that it exists.
    if (argc >= 1 && argc <= 9 && IsString(args[0]))
        return DebugConsole->Output("Windows Phone functionality not supported on this platform\n");
    DebugConsole->Output("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
    Code_ReportError("Illegal argument count", false);
}

// ---- Device queries and fixed answers ----

void F_MinusOneCounted(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    // With arguments passed, the count error leaves the result unset; F_PictureQuery differs in
    // answering -1 even then.
    if (Count(argc, 0)) ScriptValue_SetReal(result, -1);
}
void F_MinusOne(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(result, -1); }
// -1 in any case; arguments are also reported.
void F_PictureQuery(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    // There is no return after the report: the -1 below must be set in this case too.
    if (argc != 0) Code_ReportError("Illegal argument count", false);
    ScriptValue_SetReal(result, -1);
}
void F_EmptyText(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { SetText(result, ""); }

// Several names may share one function, as the Vornak_OF_ and openfeint_ names do, or the two
// spellings of the background colour. A change to a shared function therefore changes every name
// that points to it. F_Nothing entries accept any arguments and leave the result as it came in.
constexpr VornakBuiltin kBuiltins[] = {
    {"cloud_file_save", F_CloudSave},
    {"cloud_string_save", F_CloudSave},
    {"cloud_synchronise", F_CloudSynchronise},
    {"Vornak_EnableAds", F_EnableAds},
    {"Vornak_DisableAds", F_AdsDisable},
    {"Vornak_LeaveRating", F_LeaveRating},
    {"ads_enable", F_AdsEnable},
    {"ads_disable", F_AdsDisable},
    {"ads_event", F_AdsEvent},
    {"ads_event_preload", F_AdsEvent},
    {"ads_get_display_width", F_AdsDisplaySize},
    {"ads_get_display_height", F_AdsDisplaySize},
    {"ads_move", F_AdsMove},
    {"ads_interstitial_available", F_Nothing},
    {"ads_interstitial_display", F_Nothing},
    {"ads_engagement_available", F_Nothing},
    {"ads_engagement_launch", F_Nothing},
    {"ads_engagement_active", F_Nothing},
    {"ads_setup", F_Nothing},
    {"ads_set_reward_callback", F_Nothing},
    {"playhaven_add_notification_badge", F_Nothing},
    {"playhaven_hide_notification_badge", F_Nothing},
    {"playhaven_update_notification_badge", F_Nothing},
    {"playhaven_position_notification_badge", F_Nothing},
    {"pocketchange_display_reward", F_Nothing},
    {"pocketchange_display_shop", F_Nothing},
    {"clickable_add", F_Nothing},
    {"clickable_add_ext", F_Nothing},
    {"clickable_change", F_Nothing},
    {"clickable_change_ext", F_Nothing},
    {"clickable_delete", F_Nothing},
    {"clickable_exists", F_Nothing},
    {"clickable_set_style", F_Nothing},
    {"shop_leave_rating", F_LeaveRating},
    {"Vornak_GetPlatform", F_CountOnly0},
    {"Vornak_GetDevice", F_MinusOneCounted},
    {"Vornak_GetCPUDetails", F_CountOnly0},
    {"os_get_info", F_MinusOne},
    {"Vornak_SelectPicture", F_PictureQuery},
    {"Vornak_GetPictureSprite", F_PictureQuery},
    {"device_ios_get_imagename", F_PictureQuery},
    {"device_ios_get_image", F_PictureQuery},
    {"Vornak_OF_StartDashboard", F_CountOnly0},
    {"Vornak_OF_SendChallenge", F_CountOnly3},
    {"Vornak_OF_SendInvite", F_CountOnly1},
    {"Vornak_OF_SendSocial", F_CountOnly3},
    {"Vornak_OF_SetURL", F_CountOnly1},
    {"Vornak_OF_AcceptChallenge", F_EmptyTextCounted},
    {"Vornak_OF_SendChallengeResult", F_CountOnly2},
    {"openfeint_start", F_CountOnly0},
    {"openfeint_send_challenge", F_CountOnly3},
    {"openfeint_send_invite", F_CountOnly1},
    {"openfeint_send_social", F_CountOnly3},
    {"openfeint_set_url", F_CountOnly1},
    {"openfeint_accept_challenge", F_EmptyTextCounted},
    {"openfeint_send_result", F_CountOnly2},
    {"Vornak_GetTiltX", F_CountOnly0},
    {"Vornak_GetTiltY", F_CountOnly0},
    {"Vornak_GetTiltZ", F_CountOnly0},
    {"Vornak_IsKeypadOpen", F_Nothing},
    {"device_get_tilt_x", F_CountOnly0},
    {"device_get_tilt_y", F_CountOnly0},
    {"device_get_tilt_z", F_CountOnly0},
    {"device_is_keypad_open", F_Nothing},
    {"facebook_init", F_Nothing},
    {"facebook_login", F_CountOnly1},
    {"facebook_status", F_FacebookStatus},
    {"facebook_graph_request", F_CountOnly4},
    {"facebook_dialog", F_CountOnly3},
    {"facebook_logout", F_CountOnly0},
    {"facebook_user_id", F_EmptyTextCounted},
    {"facebook_accesstoken", F_EmptyTextCounted},
    {"facebook_launch_offerwall", F_Nothing},
    {"facebook_post_message", F_CountOnly7},
    {"facebook_send_invite", F_CountOnly5},
    {"os_powersave_enable", F_Nothing},
    {"os_lock_orientation", F_Nothing},
    {"analytics_event", F_AnalyticsEvent},
    {"analytics_event_ext", F_AnalyticsEventExt},
    {"winphone_tile_title", F_TileTitle},
    {"winphone_tile_count", F_TileCount},
    {"winphone_tile_back_title", F_TileBackTitle},
    {"winphone_tile_back_content", F_TileBackContent},
    {"winphone_tile_back_content_wide", F_TileBackContentWide},
    {"winphone_tile_front_image", F_TileFrontImage},
    {"winphone_tile_front_image_small", F_TileFrontImageSmall},
    {"winphone_tile_front_image_wide", F_TileFrontImageWide},
    {"winphone_tile_back_image", F_TileBackImage},
    {"winphone_tile_back_image_wide", F_TileBackImageWide},
    {"winphone_tile_background_color", F_TileBackgroundColour},
    {"winphone_tile_background_colour", F_TileBackgroundColour},
    {"winphone_tile_icon_image", F_TileIconImage},
    {"winphone_tile_small_icon_image", F_TileSmallIconImage},
    {"winphone_tile_wide_content", F_TileWideContent},
    {"winphone_tile_cycle_images", F_TileCycleImages},
    {"winphone_tile_small_background_image", F_TileSmallBackgroundImage},
    {"mirevaultLogin", F_EmptyText},
    {"mirevaultSave", F_EmptyText},
    {"mirevaultLoad", F_EmptyText},
    {"mirevaultIsLoggedIn", F_EmptyText},
    {"mirevaultIsLoaded", F_EmptyText},
    {"immersion_play_effect", F_ImmersionPlayEffect},
    {"immersion_stop", F_Nothing},
    {"extension_stubfunc_real", F_Nothing},
    {"extension_stubfunc_string", F_EmptyText},
};

}  // namespace

std::span<const VornakBuiltin> Vornak_ServiceBuiltins() { return kBuiltins; }

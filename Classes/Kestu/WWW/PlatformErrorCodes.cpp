/*
 * Translates the platform's URL loading error numbers into web request codes;
 * TransportiPhone::OnFailure stores the result as the transfer's code.
 */
#include "Classes/Kestu/WWW/TransportiPhone.h"

#include "Runtime/Web/WebRequestCodes.h"

int32_t MapPlatformError(int32_t platformCode)
{
    switch (platformCode)
    {
        case -999: return kWebRequestAborted;
        case -1001: return kWebRequestTimeout;
        case -1003: return 7;   // host not found
        case -1004: return 8;   // cannot connect to host
        case -1007: return kWebRequestRedirectLimitExceeded;
        case -1009: return 38;  // not connected to the network
        case -1010: return kWebRequestNoLocation;
        case -1015:
        case -1016: return 26;  // content not decodable
        case 305: return 5;
        case 306: return 6;
        case -1102: return 12;
        case -1200: return 16;  // secure connection failed
        // These six share one code, so the exact certificate problem survives only in the
        // description text that OnFailure keeps.
        case -1201:
        case -1202:
        case -1203:
        case -1204:
        case -1205:
        case -1206: return 23;  // certificate refused
        case -3003: return 11;
        case -72007: return kWebRequestTimeout;
        case 122: return 27;
        case 300: return 20;
        case 303: return kWebRequestHeaderNameInvalid;
        // Numbers without a case, 0 included, become the generic failure.
        default: return kWebRequestGenericFailure;
    }
}

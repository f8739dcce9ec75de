#pragma once
#include <cstdint>

// A web request's result codes. 0 and 1 are the success codes; every step
// treats 2 and above as failure. The platform transport maps its own errors
// to 2 and the codes between 5 and 38 left unnamed here.
enum WebRequestCode : int32_t
{
    kWebRequestOK = 0,
    kWebRequestSucceeded = 1,
    kWebRequestGenericFailure = 2,
    kWebRequestHTTPError = 10,
    kWebRequestTimeout = 14,
    kWebRequestAborted = 17,
    kWebRequestRedirectLimitExceeded = 18,
    kWebRequestRedirectLimitInvalid = 29,
    kWebRequestNoLocation = 30,
    kWebRequestCannotModify = 31,
    kWebRequestHeaderNameInvalid = 32,
    kWebRequestHeaderValueInvalid = 33,
    kWebRequestHeaderNameReserved = 34,
    kWebRequestAlreadySent = 35,
};

inline bool IsWebRequestSuccess(int32_t code) { return code == kWebRequestOK || code == kWebRequestSucceeded; }

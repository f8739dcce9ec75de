/*
 * Gives failed loads one set of error numbers, separate from libcurl's own, with functions to get
 * a code from a libcurl result and a text from a code. The libcurl result is passed as a plain
 * int, so including this header does not pull in libcurl's.
 */
#pragma once
#include <string>

// The URL loading system's error codes, as a failed connection reports them.
enum NSURLErrorCode : int
{
    // Keep every value explicit: an enumerator without one takes the previous value plus one, so a
    // name added after -1001 would become -1000 and equal NSURLErrorBadURL.
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorResourceUnavailable = -1008,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorRedirectToNonExistentLocation = -1010,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorUserCancelledAuthentication = -1012,
    NSURLErrorUserAuthenticationRequired = -1013,
    NSURLErrorCannotDecodeRawData = -1015,
    NSURLErrorCannotDecodeContentData = -1016,
    NSURLErrorFileDoesNotExist = -1100,
    NSURLErrorNoPermissionsToReadFile = -1102,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateHasBadDate = -1201,
    NSURLErrorServerCertificateUntrusted = -1202,
    NSURLErrorServerCertificateHasUnknownRoot = -1203,
    NSURLErrorServerCertificateNotYetValid = -1204,
    NSURLErrorClientCertificateRejected = -1205,
    NSURLErrorClientCertificateRequired = -1206,
    NSURLErrorCannotWriteToFile = -3003,
};

// The platform code and text of a failed libcurl transfer (a CURLcode).
NSURLErrorCode NSURLErrorFromCurlCode(int curlCode);
// Never returns an empty string; a code without its own text gets a general sentence.
std::string NSURLErrorDescription(NSURLErrorCode code);

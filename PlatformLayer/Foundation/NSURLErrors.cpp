/*
 * Translates load failures in two independent steps: a libcurl result becomes a platform error
 * code, and a platform error code becomes a line of English text. Both are plain switches that
 * keep no state, so they can be called from several threads at once and in either order. A
 * timeout, for example, goes from CURLE_OPERATION_TIMEDOUT to NSURLErrorTimedOut (-1001) and then
 * to "The request timed out." Each switch has a default, so an unlisted value still gets an
 * answer.
 */
#include "PlatformLayer/Foundation/NSURLErrors.h"

#include <curl/curl.h>

// Every libcurl failure a connection can end with, as the platform code the
// loading system reports for the same cause.
NSURLErrorCode NSURLErrorFromCurlCode(int curlCode)
{
    // Meant for failures only: CURLE_OK has no case of its own and would come back as
    // NSURLErrorUnknown.
    switch (static_cast<CURLcode>(curlCode))
    {
        // libcurl ends with this result when a callback, such as the progress callback, asks it to
        // stop the transfer.
        case CURLE_ABORTED_BY_CALLBACK: return NSURLErrorCancelled;
        case CURLE_URL_MALFORMAT: return NSURLErrorBadURL;
        case CURLE_UNSUPPORTED_PROTOCOL: return NSURLErrorUnsupportedURL;
        case CURLE_OPERATION_TIMEDOUT: return NSURLErrorTimedOut;
        // A failed proxy lookup and a failed server lookup become the same code, so the result
        // does not tell which name was at fault.
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return NSURLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT: return NSURLErrorCannotConnectToHost;
        // The connection was made but the exchange broke off. CURLE_PARTIAL_FILE belongs here
        // because the body ended early, for instance 600 bytes received of 1000 announced.
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return NSURLErrorNetworkConnectionLost;
        case CURLE_TOO_MANY_REDIRECTS: return NSURLErrorHTTPTooManyRedirects;
        // CURLE_HTTP_RETURNED_ERROR arises only under CURLOPT_FAILONERROR; without that option a
        // 404 or 500 is a completed transfer to libcurl and does not reach this switch.
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP_RETURNED_ERROR: return NSURLErrorBadServerResponse;
        case CURLE_BAD_CONTENT_ENCODING: return NSURLErrorCannotDecodeContentData;
        case CURLE_LOGIN_DENIED: return NSURLErrorUserAuthenticationRequired;
        case CURLE_FILE_COULDNT_READ_FILE: return NSURLErrorFileDoesNotExist;
        case CURLE_REMOTE_ACCESS_DENIED: return NSURLErrorNoPermissionsToReadFile;
        // libcurl also reports this when a write callback takes a different number of bytes than
        // it was given, so a disk need not be involved.
        case CURLE_WRITE_ERROR: return NSURLErrorCannotWriteToFile;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_SHUTDOWN_FAILED: return NSURLErrorSecureConnectionFailed;
        // libcurl gives one result for several certificate problems, such as an expired date or a
        // wrong host name, so the more specific date codes are not produced here.
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return NSURLErrorServerCertificateUntrusted;
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR: return NSURLErrorServerCertificateHasUnknownRoot;
        case CURLE_SSL_CERTPROBLEM: return NSURLErrorClientCertificateRejected;
        case CURLE_SSL_CLIENTCERT: return NSURLErrorClientCertificateRequired;
        default: return NSURLErrorUnknown;
    }
}

// Code and text are not one to one, so logic should compare codes rather than these strings.
std::string NSURLErrorDescription(NSURLErrorCode code)
{
    switch (code)
    {
        case NSURLErrorCancelled: return "cancelled";
        case NSURLErrorBadURL: return "unsupported URL";
        case NSURLErrorUnsupportedURL: return "unsupported URL";
        case NSURLErrorTimedOut: return "The request timed out.";
        case NSURLErrorCannotFindHost: return "A server with the specified hostname could not be found.";
        case NSURLErrorCannotConnectToHost: return "Could not connect to the server.";
        case NSURLErrorNetworkConnectionLost: return "The network connection was lost.";
        case NSURLErrorHTTPTooManyRedirects: return "too many HTTP redirects";
        case NSURLErrorBadServerResponse: return "The server returned a bad response.";
        // The curl mapping above does not yield this code, so it reaches this switch only from a
        // caller that chose it directly.
        case NSURLErrorUserCancelledAuthentication: return "The operation couldn't be completed. (authentication cancelled)";
        case NSURLErrorUserAuthenticationRequired: return "The server requires authentication.";
        case NSURLErrorCannotDecodeContentData: return "cannot decode raw data";
        case NSURLErrorFileDoesNotExist: return "The requested URL was not found on this server.";
        case NSURLErrorNoPermissionsToReadFile: return "The file could not be read.";
        case NSURLErrorCannotWriteToFile: return "The data could not be written.";
        case NSURLErrorSecureConnectionFailed: return "An SSL error has occurred and a secure connection to the server cannot be made.";
        case NSURLErrorServerCertificateUntrusted: return "The certificate for this server is invalid.";
        case NSURLErrorServerCertificateHasUnknownRoot: return "The certificate for this server was signed by an unknown certifying authority.";
        case NSURLErrorClientCertificateRejected: return "The server did not accept the certificate.";
        case NSURLErrorClientCertificateRequired: return "The server requires a client certificate.";
        // Also covers codes that are declared but have no text here, such as
        // NSURLErrorNotConnectedToInternet (-1009), as well as NSURLErrorUnknown.
        default: return "The operation couldn't be completed.";
    }
}

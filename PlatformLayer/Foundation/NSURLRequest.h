#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlatformLayer/Foundation/NSURL.h"

// Header fields in the order they were set; names match ignoring ASCII case.
using NSHTTPHeaderFields = std::vector<std::pair<std::string, std::string>>;

// What a connection is asked to load: the URL (none when its text did not
// parse), the verb, the header fields, the body and the idle timeout. A
// value: the connection keeps its own copy.
class NSMutableURLRequest
{
public:
    void setURL(std::optional<NSURL> url) { m_URL = std::move(url); }
    const std::optional<NSURL>& URL() const { return m_URL; }
    void setHTTPMethod(std::string method) { m_Method = std::move(method); }
    const std::string& HTTPMethod() const { return m_Method; }
    void setAllHTTPHeaderFields(NSHTTPHeaderFields fields) { m_Fields = std::move(fields); }
    const NSHTTPHeaderFields& allHTTPHeaderFields() const { return m_Fields; }
    // Replaces the field of that name, or adds it last.
    void setValueForHTTPHeaderField(const std::string& value, const std::string& field);
    void setHTTPBody(std::vector<uint8_t> body) { m_Body = std::move(body); }
    const std::vector<uint8_t>& HTTPBody() const { return m_Body; }
    // Seconds without progress before the load fails; 0 is the default of
    // 60 seconds.
    void setTimeoutInterval(double seconds) { m_TimeoutInterval = seconds; }
    double timeoutInterval() const { return m_TimeoutInterval; }

private:
    std::optional<NSURL> m_URL;
    std::string m_Method = "GET";
    NSHTTPHeaderFields m_Fields;
    std::vector<uint8_t> m_Body;
    double m_TimeoutInterval = 0.0;
};

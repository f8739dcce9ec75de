#pragma once
#include <optional>
#include <string>

// An absolute URL split into its parts as RFC 3986 writes them: the text is
// kept as given, the parts are views of it. Made only from text that holds
// a scheme and no byte outside printable ASCII. Any thread.
class NSURL
{
public:
    // None for text without a scheme or with spaces, controls or bytes of
    // 0x80 and above.
    static std::optional<NSURL> URLWithString(const std::string& text);

    const std::string& absoluteString() const { return m_Text; }
    const std::string& scheme() const { return m_Scheme; }
    // Without brackets' removal: an IPv6 host keeps them.
    const std::string& host() const { return m_Host; }
    std::optional<int> port() const { return m_Port; }
    const std::string& user() const { return m_User; }
    const std::string& password() const { return m_Password; }
    bool hasUser() const { return m_HasUser; }
    const std::string& path() const { return m_Path; }
    std::optional<std::string> query() const { return m_Query; }
    std::optional<std::string> fragment() const { return m_Fragment; }
    bool isFileURL() const;

private:
    std::string m_Text;
    std::string m_Scheme;
    std::string m_User;
    std::string m_Password;
    bool m_HasUser = false;
    std::string m_Host;
    std::optional<int> m_Port;
    std::string m_Path;
    std::optional<std::string> m_Query;
    std::optional<std::string> m_Fragment;
};

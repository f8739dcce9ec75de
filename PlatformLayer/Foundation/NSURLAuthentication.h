#pragma once
#include <string>

// Authentication for URL loading: a protection space names what asks, a
// challenge asks a connection's delegate, which answers once through the
// challenge with a credential, a cancellation or the default handling.

inline constexpr const char* NSURLAuthenticationMethodDefault = "NSURLAuthenticationMethodDefault";
inline constexpr const char* NSURLAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

enum NSURLCredentialPersistence
{
    NSURLCredentialPersistenceNone = 0,
    NSURLCredentialPersistenceForSession = 1,
};

struct NSURLCredential
{
    static NSURLCredential credentialWithUser(std::string user, std::string password, NSURLCredentialPersistence persistence)
    {
        return NSURLCredential{std::move(user), std::move(password), persistence};
    }
    std::string user;
    std::string password;
    NSURLCredentialPersistence persistence = NSURLCredentialPersistenceNone;
};

struct NSURLProtectionSpace
{
    std::string host;
    int port = 0;
    std::string realm;
    std::string authenticationMethod = NSURLAuthenticationMethodDefault;
};

class NSURLAuthenticationChallenge
{
public:
    enum class Answer
    {
        None,
        Credential,
        Cancel,
        DefaultHandling,
    };

    NSURLAuthenticationChallenge(NSURLProtectionSpace space, int previousFailureCount)
        : m_Space(std::move(space)), m_PreviousFailures(previousFailureCount)
    {
    }

    const NSURLProtectionSpace& protectionSpace() const { return m_Space; }
    int previousFailureCount() const { return m_PreviousFailures; }

    // The sender's three answers; the last one given counts.
    void useCredential(const NSURLCredential& credential)
    {
        m_Answer = Answer::Credential;
        m_Credential = credential;
    }
    void cancelAuthenticationChallenge() { m_Answer = Answer::Cancel; }
    void performDefaultHandlingForAuthenticationChallenge() { m_Answer = Answer::DefaultHandling; }

    Answer answer() const { return m_Answer; }
    const NSURLCredential& credential() const { return m_Credential; }

private:
    NSURLProtectionSpace m_Space;
    int m_PreviousFailures;
    Answer m_Answer = Answer::None;
    NSURLCredential m_Credential;
};

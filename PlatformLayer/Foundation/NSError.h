#pragma once
#include <memory>
#include <string>
#include <utility>

// A failure reported by a platform service: a text for the user. Immutable,
// so one error may be handed to handlers on any thread.
class NSError
{
public:
    explicit NSError(std::string description) : m_Description(std::move(description)) {}

    const std::string& localizedDescription() const { return m_Description; }

private:
    std::string m_Description;
};

// Null: no error.
using NSErrorRef = std::shared_ptr<const NSError>;

inline NSErrorRef MakeError(std::string description)
{
    return std::make_shared<const NSError>(std::move(description));
}

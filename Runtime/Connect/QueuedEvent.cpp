/*
 * Builds reference-counted events, either from given fields or from a stored line, and frees them
 * on the last release. A stored line is split into flags and text by a prefix scan; when the scan
 * refuses it, the whole line becomes the text. Both ways hand out an event holding one reference,
 * which the caller must release.
 */
#include "Runtime/Connect/QueuedEvent.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"

namespace KestuEngine::CloudWebService
{
QueuedEvent* QueuedEvent::Create(const core::string& text, uint32_t flags, int32_t kind, const core::string& target)
{
    QueuedEvent* event = KESTU_NEW(QueuedEvent, kMemCloudService)();
    event->text = text;
    event->target = target;
    event->flags = flags;
    event->kind = kind;
    return event;
}

void QueuedEvent::Release()
{
    // fetch_sub returns the count before the drop, so 1 marks the last holder. The acquire-release
    // order makes the other holders' writes visible before the delete.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        KESTU_DELETE(this, kMemCloudService);
}

namespace
{
// "(digits)" at the start: the flags and where the text begins.
bool ScanFlagsPrefix(const char* line, size_t length, uint32_t& flags, size_t& textStart)
{
    if (length == 0 || line[0] != '(')
        return false;
    const void* close = std::memchr(line, ')', length);
    if (close == nullptr)
        return false;
    const size_t closeAt = static_cast<size_t>(static_cast<const char*>(close) - line);
    uint64_t value = 0;
    size_t at = 1;
    // Blanks before the number scan as well.
    while (at < closeAt && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    if (at < closeAt && line[at] == '+')
        ++at;
    const size_t digitsStart = at;
    while (at < closeAt && line[at] >= '0' && line[at] <= '9')
    {
        value = value * 10 + static_cast<uint64_t>(line[at] - '0');
        ++at;
    }
    // Like a scan of "(%u)": what follows the digits is not checked.
    if (at == digitsStart)
        return false;
    flags = static_cast<uint32_t>(value);
    // Text begins after the first ")", wherever the digits ended: "( +7)x" has it at 4, giving
    // flags 7 and text from 5, and "(3a)x" gives flags 3 and text "x".
    textStart = closeAt + 1;
    return true;
}
} // namespace

QueuedEvent* ParseEventLine(const char* line, size_t length)
{
    if (length == 0)
        return nullptr;
    QueuedEvent* event = KESTU_NEW(QueuedEvent, kMemCloudService)();
    uint32_t flags = 0;
    size_t textStart = 0;
    if (ScanFlagsPrefix(line, length, flags, textStart))
    {
        event->flags = flags;
        event->text.assign(line + textStart, length - textStart);
    }
    else
    {
        event->text.assign(line, length);
    }
    return event;
}
} // namespace KestuEngine::CloudWebService

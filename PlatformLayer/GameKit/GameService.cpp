/*
 * Holds the game service's document, switches and completion thread. Configuring loads the
 * document and resets the sign-in; after that, posted blocks go either to the thread's queue or,
 * in hold mode, to a list that waits to be drained or released. DocumentAccess keeps the state's
 * mutex for its whole life, so blocks read, change and save the document under one lock. The queue
 * has a mutex of its own and is made on demand, also after a shut-down.
 */
#include "PlatformLayer/GameKit/GameService.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "PlatformLayer/Foundation/AtomicFileWrite.h"
#include "PlatformLayer/Foundation/FileContents.h"
#include "PlatformLayer/Foundation/NSOperationQueue.h"
#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/GameKit/GameServiceInternal.h"

namespace
{
constexpr const char kServiceThreadName[] = "GameService";
// The identity of a local player the document does not name.
constexpr const char kDefaultPlayerID[] = "G:0000000001";
constexpr const char kDefaultAlias[] = "Player";

// documentUnreadable remembers that the file at storePath exists but could not be used, so that
// the next save moves it aside instead of overwriting it.
struct ServiceState
{
    std::mutex mutex;  // the document, the options' texts and the held blocks
    GameServiceOptions options;
    GameServiceDocument document;
    bool documentUnreadable = false;
    std::vector<std::function<void()>> held;
};

// Built at the first call, which C++ makes thread-safe, so it does not depend on the order in
// which globals are initialised.
ServiceState& ServiceGlobals()
{
    static ServiceState state;
    return state;
}

// The switches are read by every selector query, on any thread.
std::atomic<bool> s_Missing{false};
std::atomic<bool> s_OlderOnly{false};
std::atomic<bool> s_SignInNeeded{false};
std::atomic<bool> s_Hold{false};
std::atomic<bool> s_SignedIn{false};
// Apart from the state's lock: the clock is read while the document is held.
std::mutex s_ClockMutex;
std::function<double()> s_Clock;

// Made at the first use after the start or a shut-down of the service:
// the shut-down ends its thread, and a later configure (another run of the
// engine in the same process) starts a new one.
std::mutex s_QueueMutex;
NSOperationQueue* s_Queue = nullptr;

// The reference holds until ShutdownGameService deletes the queue, so callers fetch it anew for
// each use instead of storing it.
NSOperationQueue& Queue()
{
    std::lock_guard<std::mutex> lock(s_QueueMutex);
    if (s_Queue == nullptr)
        s_Queue = new NSOperationQueue(kServiceThreadName);
    return *s_Queue;
}

// The caller holds the state's mutex. Document and flag are reset first, so nothing of an earlier
// configuration stays when there is no file to read.
void ReadDocumentLocked(ServiceState& state)
{
    state.document = GameServiceDocument();
    state.documentUnreadable = false;
    const std::string& path = state.options.storePath;
    std::error_code failure;
    // A missing file is an ordinary first start: nothing is logged and the flag stays false. The
    // error_code overload keeps exists from throwing.
    if (path.empty() || !std::filesystem::exists(path, failure))
        return;
    FileReadError readError;
    const std::optional<std::string> text = ReadFileContents(path, &readError);
    std::string error;
    if (text && ReadGameServiceDocument(*text, state.document, error))
        return;
    state.documentUnreadable = true;
    if (!text)
        PlatformLog("Game service: %s; starting empty\n", readError.message.c_str());
    else
        PlatformLog("Game service: '%s' cannot be used (%s); starting empty\n", path.c_str(), error.c_str());
}

void SaveLocked(ServiceState& state)
{
    const std::string& path = state.options.storePath;
    if (path.empty())
        return;
    // The move has to come before the write, which would otherwise replace the old file. Clearing
    // the flag keeps the next save from moving the new, good document over the copy set aside.
    if (state.documentUnreadable)
    {
        // Kept for whoever wants to mend it by hand.
        std::rename(path.c_str(), (path + ".unreadable").c_str());
        state.documentUnreadable = false;
    }
    const std::string text = WriteGameServiceDocument(state.document);
    // A failed write is only logged. The change stays in memory, and the next save writes the
    // whole document again.
    if (!WriteFileAtomically(path, text.data(), text.size()))
        PlatformLog("Game service: could not write '%s'\n", path.c_str());
}

double SystemNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}

void ConfigureGameService(const GameServiceOptions& options)
{
    ServiceState& state = ServiceGlobals();
    // Waits before taking the mutex: running completions lock it through DocumentAccess, so
    // waiting with it held would deadlock. It also lets them finish against the old document and
    // options.
    Queue().waitUntilAllOperationsAreFinished();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.held.clear();
    state.options = options;
    s_Missing = options.missing;
    s_OlderOnly = options.olderGenerationOnly;
    s_SignInNeeded = options.signInNeeded;
    s_Hold = options.holdCompletions;
    s_SignedIn = false;
    {
        // Taken inside the state's mutex, the same order as when Now is called with the document
        // held.
        std::lock_guard<std::mutex> clockLock(s_ClockMutex);
        s_Clock = options.clock;
    }
    ReadDocumentLocked(state);
}

const GameServiceOptions& GetGameServiceOptions()
{
    return ServiceGlobals().options;
}

void SetGameServiceOlderGenerationOnly(bool olderOnly)
{
    // The option is kept in step with the atomic switch, so GetGameServiceOptions reports the
    // current setting.
    ServiceGlobals().options.olderGenerationOnly = olderOnly;
    s_OlderOnly = olderOnly;
}

void SetGameServiceSignInNeeded(bool needed)
{
    ServiceGlobals().options.signInNeeded = needed;
    s_SignInNeeded = needed;
}

int DrainGameServiceCompletions()
{
    ServiceState& state = ServiceGlobals();
    int ran = 0;
    // Blocks may post further blocks, which hold mode puts back on the list, so this repeats until
    // a pass finds it empty. With three held blocks, one of which posts another, the passes run 3
    // and 1 and the result is 4.
    for (;;)
    {
        std::vector<std::function<void()>> blocks;
        {
            // Only the swap is done under the lock; the blocks themselves may need this mutex when
            // they run.
            std::lock_guard<std::mutex> lock(state.mutex);
            blocks.swap(state.held);
        }
        if (blocks.empty())
            return ran;
        for (std::function<void()>& block : blocks)
            Queue().addOperation(std::move(block));
        Queue().waitUntilAllOperationsAreFinished();
        // Moving the blocks out leaves the vector's size unchanged, so it still gives the count.
        ran += static_cast<int>(blocks.size());
    }
}

void SetGameServiceHoldsCompletions(bool hold)
{
    ServiceState& state = ServiceGlobals();
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.options.holdCompletions = hold;
        s_Hold = hold;
        // Released blocks are queued in the order they were posted. When holding is turned on, the
        // local list stays empty and the loop below does nothing.
        if (!hold)
            blocks.swap(state.held);
    }
    for (std::function<void()>& block : blocks)
        Queue().addOperation(std::move(block));
}

void WaitForGameServiceCompletions()
{
    Queue().waitUntilAllOperationsAreFinished();
}

void ShutdownGameService()
{
    ServiceState& state = ServiceGlobals();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.held.clear();
    }
    NSOperationQueue* queue = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_QueueMutex);
        // The lock covers just the read of the pointer. Completions that post others go through
        // Queue, which takes this mutex, so waiting with it held would deadlock.
        queue = s_Queue;
    }
    // Without a queue there is no thread to end, and going through Queue would start one.
    if (queue == nullptr)
        return;
    // Completions post completions of their own: this waits for those too,
    // so that once the queue is out of reach nothing adds to it.
    queue->waitUntilAllOperationsAreFinished();
    {
        std::lock_guard<std::mutex> lock(s_QueueMutex);
        s_Queue = nullptr;
    }
    // Runs what is still queued, then joins the thread.
    delete queue;
}

void SignOutGameServicePlayer()
{
    // The document keeps its local player; just the sign-in state is dropped.
    s_SignedIn = false;
}

namespace gameservice
{
bool ServiceMissing() { return s_Missing; }
bool OlderGenerationOnly() { return s_OlderOnly; }
bool SignInNeeded() { return s_SignInNeeded; }

double Now()
{
    std::function<double()> clock;
    {
        std::lock_guard<std::mutex> lock(s_ClockMutex);
        // Copied so that the clock is called without the lock, and a configure at the same time
        // cannot replace the function while it runs.
        clock = s_Clock;
    }
    return clock ? clock() : SystemNow();
}

void PostCompletion(std::function<void()> block)
{
    if (s_Hold)
    {
        ServiceState& state = ServiceGlobals();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.held.push_back(std::move(block));
        return;
    }
    Queue().addOperation(std::move(block));
}

// The mutex is held until this object is destroyed and is not recursive: a thread may have one
// access at a time, and references got from it should not outlive it.
DocumentAccess::DocumentAccess() : m_Lock(ServiceGlobals().mutex) {}

GameServiceDocument& DocumentAccess::document() { return ServiceGlobals().document; }

// A document without a local player gets the default one here, in memory; it reaches the file with
// the next save.
StoredLocalPlayer& DocumentAccess::localPlayer()
{
    GameServiceDocument& document = ServiceGlobals().document;
    if (!document.localPlayer)
    {
        StoredLocalPlayer player;
        player.playerID = kDefaultPlayerID;
        player.alias = kDefaultAlias;
        document.localPlayer = std::move(player);
    }
    return *document.localPlayer;
}

// Takes no lock itself, as this access already holds it.
void DocumentAccess::save() { SaveLocked(ServiceGlobals()); }

bool IsSignedIn() { return s_SignedIn; }
void SetSignedIn(bool signedIn) { s_SignedIn = signedIn; }

// Empty when the document lives in memory only or the name is not a plain file name. With the
// store at /data/game/store.json, the name a.png gives /data/game/a.png.
std::string DocumentAccess::fileBesideDocument(const std::string& name) const
{
    const std::string& store = ServiceGlobals().options.storePath;
    if (store.empty() || !IsPlainFileName(name))
        return std::string();
    return (std::filesystem::path(store).parent_path() / name).string();
}

// Locks the document for the call. Code that already has a DocumentAccess must use that object's
// method instead, or it would deadlock.
std::string FileBesideDocument(const std::string& name)
{
    return DocumentAccess().fileBesideDocument(name);
}

NSErrorRef NotSignedInError()
{
    return MakeError("The requested operation could not be completed because local player has not been authenticated.");
}

// what is the kind of thing sought: "leaderboard" and "main" give "The requested leaderboard
// 'main' does not exist."
NSErrorRef NotFoundError(const char* what, const std::string& identifier)
{
    return MakeError(std::string("The requested ") + what + " '" + identifier + "' does not exist.");
}
}

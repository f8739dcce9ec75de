/*
 * Loads the runtime's metadata once per process, from a file in the data directory or from the
 * declarations compiled into the program. Both sources go through the same loader, against one
 * hash and one set of code tables derived from those declarations. EnsureMetadataLoaded drives the
 * load: a file refused before anything was made is replaced by the compiled-in declarations, while
 * one that fails later is not. The outcome is kept in a single locked state, which the source and
 * error getters read afterwards.
 */
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "PlatformLayer/Foundation/FileContents.h"
#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/Vurdel/Metadata/DeclaredNames.h"
#include "PlatformLayer/Vurdel/Metadata/Declarations.h"
#include "PlatformLayer/Vurdel/Metadata/MetadataLoader.h"
#include "PlatformLayer/Vurdel/Metadata/MetadataWriter.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace vurdel
{
namespace
{
// A metadata file larger than this is not one this program wrote.
constexpr uint64_t kMaxMetadataFileBytes = 256ull << 20;

enum class LoadState
{
    kNotLoaded,
    kLoading,
    kLoaded,
};

struct MetadataState
{
    // Guards the fields below. It is not held during the load itself, because the loading thread
    // calls back in and a std::mutex cannot be locked twice by one thread.
    std::mutex lock;
    LoadState state = LoadState::kNotLoaded;
    std::thread::id loader;
    MetadataSource source = MetadataSource::kNotLoaded;
    // Stays true even when the compiled-in declarations stood in for the file.
    bool fileRefused = false;
    std::string error;
};

// The state is never freed, so it remains usable while static objects are destroyed at exit.
MetadataState& MetadataGlobals()
{
    static MetadataState* state = new MetadataState();
    return *state;
}

// Built on first use and then shared. Handles are pushed in the order of declarations.classes,
// since CodeTables pairs handles and declared names by index.
const metadata::CodeTables& CompiledInTables()
{
    static const metadata::CodeTables* tables = [] {
        const metadata::DeclarationSet& declarations = metadata::CompiledInDeclarations();
        auto* built = new metadata::CodeTables();
        built->methods = metadata::CodeTable(declarations);
        for (const metadata::CollectedClass& klass : declarations.classes)
            built->classHandles.push_back(klass.handle);
        built->declaredNames = metadata::CollectDeclaredNames(declarations);
        return built;
    }();
    return *tables;
}

// The writer stamps this hash and the checks expect it, so both must take it from here.
uint64_t CompiledInHash()
{
    static const uint64_t hash = metadata::HashDeclarations(metadata::CompiledInDeclarations());
    return hash;
}

// The caller names the path: error gets the reason only.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    FileReadError failure;
    const std::optional<std::string> contents = ReadFileContents(path, &failure, kMaxMetadataFileBytes);
    if (!contents)
    {
        error = failure.missing ? "missing" : failure.reason;
        return false;
    }
    bytes.assign(contents->begin(), contents->end());
    return true;
}

// Serializes the declarations and loads the resulting bytes, so this path passes the same checks
// as a file.
bool LoadCompiledIn(std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!WriteCompiledInMetadata(bytes, error))
        return false;
    return metadata::LoadMetadata(bytes.data(), bytes.size(), CompiledInHash(), CompiledInTables(), nullptr, error);
}

enum class FileLoad
{
    kLoaded,
    kRefused,       // nothing was made
    kFailedMidway,  // images were made: the compiled-in declarations cannot stand in
};

FileLoad LoadFile(const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    // Checking first separates the two failures: up to here nothing has been made. Once these
    // bytes have passed, a failure in LoadMetadata is taken to have left images behind.
    if (!ReadFile(path, bytes, error) || !metadata::CheckMetadata(bytes.data(), bytes.size(), CompiledInHash(), CompiledInTables(), error))
        return FileLoad::kRefused;
    if (!metadata::LoadMetadata(bytes.data(), bytes.size(), CompiledInHash(), CompiledInTables(), nullptr, error))
        return FileLoad::kFailedMidway;
    return FileLoad::kLoaded;
}
}

// Hands out a copy of the cached bytes. A failure is cached too, so later calls return the same
// error with out emptied.
bool WriteCompiledInMetadata(std::vector<uint8_t>& out, std::string& error)
{
    // The compiled-in declarations stay the same while the program runs, and
    // so do their metadata: written once, for the runtime's start and for
    // every data folder a content builder writes after it.
    struct Written
    {
        std::vector<uint8_t> bytes;
        std::string error;
        bool written = false;
    };
    static const Written* const s_Written = [] {
        Written* written = new Written();
        written->written = metadata::WriteMetadata(metadata::CompiledInDeclarations(), CompiledInHash(), false, written->bytes, written->error);
        return written;
    }();
    if (!s_Written->written)
    {
        out.clear();
        error = s_Written->error;
        return false;
    }
    out = s_Written->bytes;
    error.clear();
    return true;
}

std::vector<std::string> CompiledInImageNames()
{
    std::vector<std::string> names;
    for (const metadata::CollectedClass& klass : metadata::CompiledInDeclarations().classes)
    {
        // Classes come sorted by image, so each name starts a run.
        if (klass.image != "mscorlib.dll" && (names.empty() || names.back() != klass.image))
            names.push_back(klass.image);
    }
    return names;
}

bool CheckMetadataBytes(const uint8_t* data, size_t size, std::string& error)
{
    return metadata::CheckMetadata(data, size, CompiledInHash(), CompiledInTables(), error);
}

// Returns false when a data directory was set but its file was not loaded, even if the compiled-in
// declarations took over; GetMetadataSource tells those cases apart. Later calls repeat the first
// result without trying again.
bool EnsureMetadataLoaded()
{
    MetadataState& state = MetadataGlobals();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.state == LoadState::kLoaded)
            return !state.fileRefused;
        // The class library asks for classes it has built so far while it loads.
        if (state.state == LoadState::kLoading && state.loader == std::this_thread::get_id())
            return true;
        // Another thread is not made to wait: classes are only partly built at this point, so the
        // process stops.
        if (state.state == LoadState::kLoading)
        {
            PlatformLog("Vurdel: a thread used the runtime while the main thread loaded its metadata");
            std::abort();
        }
        // Set before the lock is released, so that nested calls from this thread are recognized
        // and other threads are caught.
        state.state = LoadState::kLoading;
        state.loader = std::this_thread::get_id();
    }

    const std::string directory = GetDataDirectory();
    std::string error;
    MetadataSource source = MetadataSource::kCompiledIn;
    bool refused = false;
    // Starts true so that an empty data directory leads straight to the compiled-in declarations,
    // with no error recorded.
    bool standIn = true;
    if (!directory.empty())
    {
        const std::string path = directory + "/" + kMetadataFileName;
        const FileLoad result = LoadFile(path, error);
        if (result == FileLoad::kLoaded)
        {
            source = MetadataSource::kFile;
            standIn = false;
        }
        else
        {
            refused = true;
            // After a midway failure the domain already holds images, and loading the declarations
            // on top would make them a second time.
            standIn = result == FileLoad::kRefused;
            error = path + ": " + error;
            PlatformLog("Vurdel: cannot load %s", error.c_str());
        }
    }
    if (standIn)
    {
        std::string compiledInError;
        if (!LoadCompiledIn(compiledInError))
        {
            // The program's own declarations are wrong: the metadata tool
            // reports the same at build time.
            PlatformLog("Vurdel: the compiled-in declarations cannot be loaded: %s", compiledInError.c_str());
            std::abort();
        }
    }

    // Neither source is fully in place here, yet the state still becomes kLoaded, so no second
    // load is attempted.
    if (refused && !standIn)
        source = MetadataSource::kNotLoaded;
    // The results are published together under the lock. MarkCorlibReady runs while it is held, so
    // it must not call EnsureMetadataLoaded or the getters below.
    std::lock_guard<std::mutex> guard(state.lock);
    state.state = LoadState::kLoaded;
    MarkCorlibReady();
    state.source = source;
    state.fileRefused = refused;
    state.error = error;
    return !refused;
}

MetadataSource GetMetadataSource()
{
    MetadataState& state = MetadataGlobals();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.source;
}

// Empty before the load has finished, and when no file was refused.
std::string GetMetadataError()
{
    MetadataState& state = MetadataGlobals();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.fileRefused ? state.error : std::string();
}
}

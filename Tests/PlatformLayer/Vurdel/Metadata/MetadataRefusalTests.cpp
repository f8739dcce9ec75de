/*
 * Damages copies of the written metadata file and checks that each is refused with a reason that
 * fits the damage. The first three tests hand the bytes to the checker in this process, and the
 * last starts this same program on a folder holding a damaged file and reads its exit status and
 * log. A checksum guards the contents, so a test aimed at a check behind it must edit the copy
 * first and reseal it afterwards. Edit positions are computed from the header and record structs
 * of the metadata format, while the undamaged file stays at hand as the source of expected names
 * and counts.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Metadata/MetadataFormat.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "Runtime/Core/Hash/XXHash.h"
#include "Tests/PlatformLayer/Vurdel/Metadata/MetadataTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

// POSIX leaves the declaration of environ to the program. StartUpOn copies it to build the child's
// environment.
extern char** environ;

namespace
{
using vurdel::metadata::FileHeader;

std::vector<uint8_t> WrittenFile()
{
    const std::string text = TemporaryFolder::ReadFile(MetadataTestFolder() + "/" + vurdel::kMetadataFileName);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Success is given as the text "accepted", so a search for a refusal reason fails on it and the
// test log shows plainly that the bytes got through.
std::string CheckError(const std::vector<uint8_t>& bytes)
{
    std::string error;
    if (vurdel::CheckMetadataBytes(bytes.data(), bytes.size(), error))
        return "accepted";
    return error;
}

// A damaged file whose checksum matches again, so the checks behind it are reached.
void Reseal(std::vector<uint8_t>& bytes)
{
    // The checksum is computed over the whole file with its own field set to zero, so the field is
    // cleared before hashing. Hashing first would mix the old checksum into the new one. The bytes
    // must hold at least a full header.
    std::memset(bytes.data() + offsetof(FileHeader, checksum), 0, sizeof(uint64_t));
    const uint64_t checksum = XXHash64(bytes.data(), bytes.size(), vurdel::metadata::kChecksumSeed);
    std::memcpy(bytes.data() + offsetof(FileHeader, checksum), &checksum, sizeof(checksum));
}

FileHeader HeaderOf(const std::vector<uint8_t>& bytes)
{
    FileHeader header;
    // Copied out because a byte buffer gives no promise of alignment for the struct. The copy also
    // keeps the original counts and offsets while the tests alter other buffers.
    std::memcpy(&header, bytes.data(), sizeof(header));
    return header;
}

// Callers name T explicitly so that the bytes written match the width of the record's field,
// whatever the type of the expression. The offset plus the size of T must lie within the buffer.
template <typename T>
void Poke(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

TEST(VurdelMetadataRefusal, TheWrittenFileChecksAndEveryDamageIsRefusedWithItsReason)
{
    const std::vector<uint8_t> file = WrittenFile();
    ASSERT_GT(file.size(), sizeof(FileHeader));
    EXPECT_EQ(CheckError(file), "accepted");

    struct Damage
    {
        const char* what;
        size_t keep;          // bytes kept (SIZE_MAX: all)
        size_t flipAt;        // byte whose lowest bit flips (SIZE_MAX: none)
        const char* reason;   // part of the message
    };
    const size_t size = file.size();
    // The expected reasons also fix the order of the checks. A flip in the magic or the version is
    // reported as such, so both are examined before the checksum, while a flipped build hash shows
    // up as a checksum mismatch, so the build is compared after it.
    const Damage damages[] = {
        {"empty", 0, SIZE_MAX, "truncated: 0 bytes"},
        {"cut inside the header", sizeof(FileHeader) - 1, SIZE_MAX, "truncated"},
        {"cut in half", size / 2, SIZE_MAX, "truncated"},
        {"last byte missing", size - 1, SIZE_MAX, "truncated"},
        {"magic", SIZE_MAX, 0, "not a Vurdel metadata file"},
        {"version", SIZE_MAX, offsetof(FileHeader, version), "format version"},
        {"build hash", SIZE_MAX, offsetof(FileHeader, buildHash), "checksum does not match"},
        {"section table", SIZE_MAX, offsetof(FileHeader, sections) + 4, "checksum does not match"},
        {"a record in the middle", SIZE_MAX, size / 2, "checksum does not match"},
        {"the last byte", SIZE_MAX, size - 1, "checksum does not match"},
    };
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> bytes = file;
        if (damage.keep != SIZE_MAX)
            bytes.resize(damage.keep);
        // Flipping a bit changes the byte whatever it held, whereas writing a fixed value could
        // leave it as it was.
        if (damage.flipAt != SIZE_MAX)
            bytes[damage.flipAt] ^= 1;
        const std::string error = CheckError(bytes);
        EXPECT_NE(error.find(damage.reason), std::string::npos) << damage.what << ": " << error;
    }
    std::vector<uint8_t> longer = file;
    // One surplus byte is refused too, and as corrupt, not truncated: the size has to match
    // exactly and not merely be large enough.
    longer.push_back(0);
    EXPECT_NE(CheckError(longer).find("corrupt"), std::string::npos) << CheckError(longer);
}

TEST(VurdelMetadataRefusal, ChecksBehindTheChecksumCatchWhatAWriterCouldGetWrong)
{
    const std::vector<uint8_t> file = WrittenFile();
    const FileHeader header = HeaderOf(file);
    using namespace vurdel::metadata;

    std::vector<uint8_t> otherBuild = file;
    // The same kind of change to the build hash fails on the checksum in the test above. Resealed,
    // it gets past that and reaches the comparison of builds.
    Poke<uint64_t>(otherBuild, offsetof(FileHeader, buildHash), header.buildHash ^ 1);
    Reseal(otherBuild);
    EXPECT_NE(CheckError(otherBuild).find("written for another build"), std::string::npos) << CheckError(otherBuild);

    const size_t typesSection = offsetof(FileHeader, sections) + kSection_types * sizeof(SectionRecord);
    std::vector<uint8_t> outside = file;
    // An offset equal to the file size is the first position past the end, so a section with any
    // bytes in it can no longer fit.
    Poke<uint32_t>(outside, typesSection + offsetof(SectionRecord, offset), static_cast<uint32_t>(file.size()));
    Reseal(outside);
    EXPECT_NE(CheckError(outside).find("section types lies outside the file"), std::string::npos) << CheckError(outside);

    std::vector<uint8_t> miscounted = file;
    // The count grows by one while the section's byte size stays, so the size is one record short
    // of what the count calls for.
    Poke<uint32_t>(miscounted, typesSection + offsetof(SectionRecord, count), header.sections[kSection_types].count + 1);
    Reseal(miscounted);
    EXPECT_NE(CheckError(miscounted).find("size does not match its count"), std::string::npos) << CheckError(miscounted);

    // The first type's parent names a type reference past the table.
    std::vector<uint8_t> badParent = file;
    const size_t firstType = header.sections[kSection_types].offset;
    // References are indices into their table, valid from 0 to count - 1, so count + 7 is past its
    // end.
    Poke<uint32_t>(badParent, firstType + offsetof(TypeDefinitionRecord, parent), header.sections[kSection_typeReferences].count + 7);
    Reseal(badParent);
    EXPECT_NE(CheckError(badParent).find("corrupt: type 0"), std::string::npos) << CheckError(badParent);

    // A name past the string heap.
    std::vector<uint8_t> badName = file;
    const size_t firstField = header.sections[kSection_fields].offset;
    // A name is a byte offset into the string heap, so the limit is the heap's size in bytes and
    // not a count of strings.
    Poke<uint32_t>(badName, firstField + offsetof(FieldRecord, name), header.sections[kSection_strings].size + 100);
    Reseal(badName);
    EXPECT_NE(CheckError(badName).find("corrupt: field 0"), std::string::npos) << CheckError(badName);

    // A method body this program does not have.
    std::vector<uint8_t> badCode = file;
    const SectionRecord& methods = header.sections[kSection_methods];
    bool poked = false;
    for (uint32_t i = 0; i < methods.count && !poked; ++i)
    {
        MethodRecord record;
        std::memcpy(&record, file.data() + methods.offset + i * sizeof(MethodRecord), sizeof(record));
        // Skips methods without a body and those whose code lies in the intrinsic range, which
        // leaves a code that refers to a body of the program. The first such method is enough.
        if (record.code == kNone || record.code >= kCodeIntrinsicBase)
            continue;
        Poke<uint32_t>(badCode, methods.offset + i * sizeof(MethodRecord) + offsetof(MethodRecord, code), 0x00FFFFFFu);
        poked = true;
    }
    // If no method qualified, the copy would be undamaged, and the check below would fail with a
    // misleading "accepted".
    ASSERT_TRUE(poked);
    Reseal(badCode);
    EXPECT_NE(CheckError(badCode).find("names no body of this program"), std::string::npos) << CheckError(badCode);
}

// The file is tied to the program's declarations: a member of a declared
// class named otherwise (cut short, or pointed at another name of the heap)
// is damage the checksum no longer shows, and is refused with both names.
TEST(VurdelMetadataRefusal, AMemberOfADeclaredClassNamedOtherwiseIsRefused)
{
    const std::vector<uint8_t> file = WrittenFile();
    const FileHeader header = HeaderOf(file);
    using namespace vurdel::metadata;
    const SectionRecord& types = header.sections[kSection_types];
    const SectionRecord& strings = header.sections[kSection_strings];
    // Strings in the heap end with a zero byte, which is where the std::string constructor stops.
    // It reads from the undamaged file, so the names stay the declared ones whatever is done to
    // the copies.
    auto nameAt = [&](uint32_t offset) { return std::string(reinterpret_cast<const char*>(file.data() + strings.offset + offset)); };

    // The first declared class with at least two fields and a method, all
    // named with two characters or more.
    TypeDefinitionRecord chosen{};
    bool found = false;
    for (uint32_t i = 0; i < types.count && !found; ++i)
    {
        std::memcpy(&chosen, file.data() + types.offset + i * sizeof(TypeDefinitionRecord), sizeof(chosen));
        // The loop ends as soon as this holds, so chosen still contains the matching record
        // afterwards. The second field supplies the neighbour's name, and the method supplies the
        // name for the method case.
        found = chosen.declaration != kNone && chosen.fieldCount >= 2 && chosen.methodCount >= 1;
    }
    ASSERT_TRUE(found);
    // A type's fields are a consecutive run in one table shared by all types, starting at
    // firstField. The second field is therefore one record further on.
    const size_t fieldAt = header.sections[kSection_fields].offset + chosen.firstField * sizeof(FieldRecord);
    const size_t methodAt = header.sections[kSection_methods].offset + chosen.firstMethod * sizeof(MethodRecord);
    FieldRecord first{};
    FieldRecord second{};
    MethodRecord method{};
    std::memcpy(&first, file.data() + fieldAt, sizeof(first));
    std::memcpy(&second, file.data() + fieldAt + sizeof(FieldRecord), sizeof(second));
    std::memcpy(&method, file.data() + methodAt, sizeof(method));
    const std::string firstName = nameAt(first.name);
    const std::string secondName = nameAt(second.name);
    const std::string methodName = nameAt(method.name);
    // A cut writes a zero at the second character. In a one-letter name that is already the
    // terminator, so nothing would be damaged.
    ASSERT_GE(firstName.size(), 2u);
    ASSERT_GE(methodName.size(), 2u);
    // With equal names, pointing the first field at the second one's name would change nothing
    // that could be refused.
    ASSERT_NE(firstName, secondName);

    struct Damage
    {
        const char* what;
        size_t at;        // where the bytes go
        uint32_t value;   // written there as 4 bytes, or 1 when byteOnly
        bool byteOnly;
        std::string reason;
    };
    // A string constant of a declared class (a literal the scripts look
    // objects up by), and a string of the heap other than its own.
    const SectionRecord& fields = header.sections[kSection_fields];
    const SectionRecord& constants = header.sections[kSection_constants];
    size_t literalAt = SIZE_MAX;
    std::string literal;
    for (uint32_t i = 0; i < fields.count && literalAt == SIZE_MAX; ++i)
    {
        FieldRecord record{};
        std::memcpy(&record, file.data() + fields.offset + i * sizeof(FieldRecord), sizeof(record));
        if (record.constant == kNone)
            continue;
        ConstantRecord value{};
        std::memcpy(&value, file.data() + constants.offset + record.constant * sizeof(ConstantRecord), sizeof(value));
        // The kind is tested first because the value is a heap offset for a string constant alone.
        // For another kind, nameAt would treat the value as an offset and could read outside the
        // file.
        if (value.kind != kConstantString || nameAt(static_cast<uint32_t>(value.value)).size() < 2)
            continue;
        literalAt = constants.offset + record.constant * sizeof(ConstantRecord) + offsetof(ConstantRecord, value);
        literal = nameAt(static_cast<uint32_t>(value.value));
    }
    ASSERT_NE(literalAt, SIZE_MAX);
    const std::string typeName = nameAt(chosen.name);
    ASSERT_GE(typeName.size(), 2u);
    // A name cut in the heap is cut for every record that shares it, and the
    // first of those is the one refused: the reasons name the text only.
    const Damage damages[] = {
        {"a field name cut after its first letter", strings.offset + first.name + 1, 0, true,
         "named '" + firstName.substr(0, 1) + "' where the program declares '" + firstName + "'"},
        {"a method name cut after its first letter", strings.offset + method.name + 1, 0, true,
         "named '" + methodName.substr(0, 1) + "' where the program declares '" + methodName + "'"},
        {"the class's name cut after its first letter", strings.offset + chosen.name + 1, 0, true,
         "named '" + typeName.substr(0, 1) + "' "},
        {"a field named by its neighbour's name", fieldAt + offsetof(FieldRecord, name), second.name, false,
         "named '" + secondName + "' where the program declares '" + firstName + "'"},
        {"a type given one field fewer", types.offset, 0, false, "where the program declares"},
        {"a string constant pointed at another string", literalAt, first.name, false,
         "its constant is \"" + firstName + "\" where the program declares \"" + literal + "\""},
    };
    for (const Damage& damage : damages)
    {
        std::vector<uint8_t> bytes = file;
        // The start of the types section serves as a marker for this one case and is not a place
        // to write; the row's value goes unused.
        if (damage.at == types.offset)
        {
            // The chosen type loses its last field to the next type, which
            // then starts one field early.
            bool moved = false;
            // Stops before the last type, since the type after the chosen one has to take over its
            // field.
            for (uint32_t i = 0; i + 1 < types.count && !moved; ++i)
            {
                const size_t at = types.offset + i * sizeof(TypeDefinitionRecord);
                TypeDefinitionRecord type{};
                TypeDefinitionRecord next{};
                std::memcpy(&type, file.data() + at, sizeof(type));
                std::memcpy(&next, file.data() + at + sizeof(type), sizeof(next));
                // The first field alone may not identify the type, because a type without fields
                // can share that index with its neighbour. The name is compared as well.
                if (type.firstField != chosen.firstField || type.name != chosen.name)
                    continue;
                // Moving the boundary keeps the field ranges adjoining and their total the same.
                // With fields 10 to 12 in this type and 13 to 14 in the next, the result is 10 to
                // 11 and 12 to 14. The table stays consistent in itself, so the refusal has to
                // come from comparing it with the program's declarations.
                Poke<uint32_t>(bytes, at + offsetof(TypeDefinitionRecord, fieldCount), type.fieldCount - 1);
                Poke<uint32_t>(bytes, at + sizeof(type) + offsetof(TypeDefinitionRecord, firstField), next.firstField - 1);
                Poke<uint32_t>(bytes, at + sizeof(type) + offsetof(TypeDefinitionRecord, fieldCount), next.fieldCount + 1);
                moved = true;
            }
            ASSERT_TRUE(moved);
        }
        else if (damage.byteOnly)
        {
            bytes[damage.at] = static_cast<uint8_t>(damage.value);
        }
        else
        {
            Poke<uint32_t>(bytes, damage.at, damage.value);
        }
        Reseal(bytes);
        const std::string error = CheckError(bytes);
        EXPECT_NE(error.find(damage.reason), std::string::npos) << damage.what << ": " << error;
    }
}

// Runs this test program with the runtime pointed at the folder: it starts
// the runtime only, and answers its exit status and what it logged.
std::pair<int, std::string> StartUpOn(const std::string& folder)
{
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file actions run in the child in the order they are added. Its stderr becomes the write
    // end of the pipe, and stdout is discarded, so the collected text is the log without the test
    // framework's output.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        // An override already set for this process is left out, so the child sees just the one
        // added below and not two entries of the same name.
        if (std::strncmp(*entry, kMetadataFolderOverride, std::strlen(kMetadataFolderOverride)) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back(std::string(kMetadataFolderOverride) + "=" + folder);
    // The pointers refer to the strings' own storage, so they are gathered once the environment
    // vector has stopped growing; a later push_back could move the strings. The list must end with
    // a null pointer.
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    // On Linux this link names the running executable, so the child is the same program whatever
    // the working directory or the name it was started by.
    std::string self = "/proc/self/exe";
    // Any test: the environment starts the runtime and exits before it runs.
    std::string filter = "--gtest_filter=VurdelMetadataFile.TheRuntimeStartedOnTheFileTheToolWroteAndBoundTheStructs";
    char* arguments[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    std::string output;
    char buffer[4096];
    // Reads until the end of the pipe, which comes once no write end is open; that is why this
    // process closes its own copy first. Waiting for the child before reading could hang, as a
    // child with more output than the pipe holds would block on writing.
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof(buffer))) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    ::close(pipe[0]);
    int status = -1;
    if (spawned == 0)
        waitpid(child, &status, 0);
    // A child that was killed by a signal gives -1, and so does one that was not spawned: status
    // then keeps its initial -1, which WIFEXITED does not take for a normal exit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(VurdelMetadataRefusal, StartUpFailsOnATruncatedABitFlippedAMissingFileOrADirectory)
{
    const std::vector<uint8_t> file = WrittenFile();
    struct Case
    {
        const char* what;
        bool write;
        size_t keep;
        size_t flipAt;
        const char* reason;
        bool folder = false;
    };
    // The intact row is the control. It shows that the spawned program starts from a copied file
    // in an overridden folder, so the failures of the other rows come from the damage and not from
    // the setup.
    const Case cases[] = {
        {"intact", true, SIZE_MAX, SIZE_MAX, nullptr},
        {"truncated", true, file.size() - 100, SIZE_MAX, "truncated"},
        {"bit-flipped", true, SIZE_MAX, file.size() / 3, "checksum does not match"},
        {"missing", false, SIZE_MAX, SIZE_MAX, "global-metadata.dat: missing"},
        {"a directory", false, SIZE_MAX, SIZE_MAX, "global-metadata.dat: is a directory, not a file", true},
    };
    for (const Case& test : cases)
    {
        // Each case gets a folder of its own. For the missing file nothing is put in it, and in
        // the last case a directory takes the file's name.
        TemporaryFolder folder;
        if (test.write)
        {
            std::string bytes(file.begin(), file.end());
            if (test.keep != SIZE_MAX)
                bytes.resize(test.keep);
            if (test.flipAt != SIZE_MAX)
                bytes[test.flipAt] = static_cast<char>(bytes[test.flipAt] ^ 0x10);
            TemporaryFolder::WriteFile(folder.Join(vurdel::kMetadataFileName), bytes);
        }
        if (test.folder)
            TemporaryFolder::MakeFolder(folder.Join(vurdel::kMetadataFileName));
        const auto [status, log] = StartUpOn(folder.Path());
        if (test.reason == nullptr)
        {
            EXPECT_EQ(status, 0) << test.what << ": " << log;
            // Leaves before the checks for a refusal, which would otherwise search the log for a
            // null reason.
            continue;
        }
        // The status has to be exactly 1, so a crash, reported as -1, does not pass for an orderly
        // refusal.
        EXPECT_EQ(status, 1) << test.what << " (2: a finaliser thread was left running): " << log;
        EXPECT_NE(log.find("Vurdel: cannot load"), std::string::npos) << test.what << ": " << log;
        EXPECT_NE(log.find(test.reason), std::string::npos) << test.what << ": " << log;
    }
}
}

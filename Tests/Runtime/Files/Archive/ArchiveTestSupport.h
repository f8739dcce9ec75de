#pragma once
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ArchiveWriter/ArchiveWriter.h"
#include "Tools/ArchiveWriter/BigEndianBytes.h"

// A fresh file-system root per test, archives written into a temporary folder.
class ArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        SetCurrentDirectory(m_Folder.Path().c_str());
    }
    void TearDown() override
    {
        for (ArchiveStorageReader* reader : m_Readers)
            reader->Release();
        DestroyFileSystem();
    }

    std::string Put(const std::string& name, const std::string& bytes)
    {
        TemporaryFolder::WriteFile(m_Folder.Join(name), bytes);
        return m_Folder.Join(name);
    }

    // A reader over the bytes (released after the test); result gets ReadHeader's code.
    ArchiveStorageReader* Open(const std::string& bytes, int32_t* result = nullptr, const std::string& name = "test.kestu3d")
    {
        ArchiveStorageReader* reader = KESTU_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
        const int32_t code = reader->ReadHeader(Put(name, bytes).c_str());
        if (result != nullptr)
            *result = code;
        m_Readers.push_back(reader);
        return reader;
    }

    // The node's bytes through ReadData; "<failed>" when the read fails.
    static std::string ReadNode(ArchiveStorageReader& reader, const ArchiveNode& node)
    {
        std::string bytes(node.size, '\0');
        uint64_t read = 0;
        if (node.size != 0 && !reader.ReadData(node.offset, node.size, bytes.data(), &read))
            return "<failed>";
        bytes.resize(read);
        return bytes;
    }

    TemporaryFolder m_Folder;
    std::vector<ArchiveStorageReader*> m_Readers;
};

inline std::string RandomText(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Compressible text of the given size.
inline std::string PatternText(size_t size, uint32_t seed = 1)
{
    std::string bytes;
    for (uint32_t i = 0; bytes.size() < size; ++i)
        bytes += "node " + std::to_string(seed) + " line " + std::to_string(i % 97) + "\n";
    bytes.resize(size);
    return bytes;
}

// Settings of a stream form ("KestuWeb" or "KestuRaw") of a version.
inline ArchiveWriterSettings StreamForm(ArchiveWriterForm form, uint32_t version)
{
    ArchiveWriterSettings settings;
    settings.form = form;
    settings.version = version;
    return settings;
}

// A current-form archive laid out by hand: the header ("KestuFS", version 6,
// "5.x", "eng", file size 0), the blocks-info section stored with a kind,
// then the data.
inline std::string HandLaidArchive(const std::string& section, uint32_t flags, const std::string& data, int sectionKind = kCompressionNone)
{
    const std::string stored = CompressArchiveBytes(section, sectionKind);
    BigEndianBytes out;
    out.String("KestuFS").U32(6).String("5.x").String("eng").U64(0);
    out.U32(static_cast<uint32_t>(stored.size())).U32(static_cast<uint32_t>(section.size()));
    out.U32(flags | static_cast<uint32_t>(sectionKind)).Raw(stored).Raw(data);
    return out.bytes;
}

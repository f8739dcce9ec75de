#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/Objects/Object.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// A data folder of its own for each test: the file system with the folder as
// its current directory, the asynchronous read manager and the persistent
// manager, as the engine's start-up makes them. Objects made with Make and
// every object read from a file are destroyed afterwards.
class DataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A runtime object for writing; destroyed after the test.
    template <class T>
    T* Make()
    {
        Object* object = Object::CreateFromType(T::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    // Writes the writer's file under the data folder; answers its full path.
    std::string Write(const std::string& name, SerializedFileWriter& writer);
    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes);
    std::string FullPath(const std::string& name) const { return m_Folder.Join(name); }

    TemporaryFolder m_Folder;

private:
    std::vector<InstanceID> m_Made;
    std::string m_PreviousDirectory;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);

/*
 * Brings up the file system, read manager and persistent manager around each test and takes them
 * down in reverse. Objects are destroyed first, while the managers still exist. The write helpers
 * place files in the test's own folder, which is the current directory in between.
 */
#include "Tests/Support/DataFolder/DataFolderTest.h"

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"

void DataFolderTest::SetUp()
{
    CreateFileSystem();
    // The call answers the directory it replaces, which is copied for TearDown to restore.
    m_PreviousDirectory = SetCurrentDirectory(m_Folder.Path().c_str()).c_str();
    CreateAsyncReadManager();
    CreatePersistentManager();
}

void DataFolderTest::TearDown()
{
    for (InstanceID id : m_Made)
        Object::DestroyObjectImmediately(Object::IDToPointer(id));
    // Everything read from the test's files.
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Object, objects);
    for (Object* object : objects)
    {
        // Only positive IDs are destroyed here; objects with other IDs are left alone.
        if (object->GetInstanceID() > 0)
            Object::DestroyObjectImmediately(object);
    }
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    SetCurrentDirectory(m_PreviousDirectory.c_str());
    DestroyFileSystem();
}

std::string DataFolderTest::Write(const std::string& name, SerializedFileWriter& writer)
{
    return WriteBytes(name, writer.Finish());
}

std::string DataFolderTest::WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = m_Folder.Join(name);
    // The string serves as a byte container; built from a range, it keeps zero bytes.
    TemporaryFolder::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    const std::string contents = TemporaryFolder::ReadFile(path);
    return std::vector<uint8_t>(contents.begin(), contents.end());
}

/*
 * Gives tests a file-system root and helpers that turn a bare name into a path in the test's
 * folder; the helpers work through `TemporaryFolder`, so results are checked by other means than
 * the code under test.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Tests/Support/TemporaryFolder.h"

// A fresh file-system root per test whose current directory is a fresh
// temporary folder.
class FileSystemFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        SetCurrentDirectory(m_Folder.Path().c_str());
    }
    // Runs before `m_Folder` is destroyed, so the root goes before its current directory.
    void TearDown() override { DestroyFileSystem(); }

    std::string PathOf(const std::string& name) const { return m_Folder.Join(name); }
    void Write(const std::string& name, const std::string& contents) const { TemporaryFolder::WriteFile(PathOf(name), contents); }
    std::string ReadBack(const std::string& name) const { return TemporaryFolder::ReadFile(PathOf(name)); }
    void MakeFolder(const std::string& name) const { TemporaryFolder::MakeFolder(PathOf(name)); }

    TemporaryFolder m_Folder;
};

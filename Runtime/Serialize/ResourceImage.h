#pragma once
#include <cstdint>

// A whole file's bytes in one allocation (Resource label), kept beside a
// serialized file for its objects' preloaded data.
class ResourceImage
{
public:
    // Reports an error when the file cannot be read completely; the image is
    // kept, with zeros where bytes are missing.
    explicit ResourceImage(const char* path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return data; }
    uint32_t GetSize() const { return size; }

private:
    uint8_t* data = nullptr;
    uint32_t size = 0;
};

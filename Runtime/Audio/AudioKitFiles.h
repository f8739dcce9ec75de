#pragma once
// The kit's memory and file callbacks: the kit allocates in the engine's
// labelled allocators and opens files through the engine's file layer. Kit
// threads (the mixer, the opener, the preload thread's sound creation).
#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

struct StreamedResource;

// The label of a kit memory type: 1 and 2 "FMODStream", 4 "FMODSample",
// 8 "FMODExtraDSP", everything else "FMOD".
MemoryLabel KitMemoryLabel(FMOD_MEMORY_TYPE type);
void* KitAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char* source);
void* KitRealloc(void* pointer, unsigned int size, FMOD_MEMORY_TYPE type, const char* source);
void KitFree(void* pointer, FMOD_MEMORY_TYPE type, const char* source);

// A path outside the data folder (other than "archive:/" and "mem:/" ones)
// is not opened: FMOD_ERR_FILE_NOTFOUND.
FMOD_RESULT KitFileOpen(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
FMOD_RESULT KitFileClose(void* handle, void* userdata);
FMOD_RESULT KitFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
FMOD_RESULT KitFileSeek(void* handle, unsigned int pos, void* userdata);

// Whether a clip's resource may be opened: its path inside the data folder,
// offset and size within 32 bits and inside the file. A refused resource
// is logged with the sound creation error and answers false. Any thread.
bool CheckClipResource(const StreamedResource& resource);

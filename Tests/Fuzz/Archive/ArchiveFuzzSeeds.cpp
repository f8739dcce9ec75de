/*
 * Builds the archive fuzzer's starting files by putting one small set of contents through
 * ArchiveWriter under many settings. WriteArchiveSeeds chooses the settings and a file name for
 * each case; WriteSeed makes a new writer from them, adds the same directory and three files, and
 * writes the archive into the folder. That gives 16 + 2 + 6 + 2 = 26 archives.
 */
#include "Tests/Fuzz/Archive/ArchiveFuzzSeeds.h"

#include <string>

#include "Tools/ArchiveWriter/ArchiveWriter.h"

namespace
{
void WriteSeed(const char* folder, const std::string& name, const ArchiveWriterSettings& settings)
{
    ArchiveWriter writer(settings);
    // The lines repeat every 13, which gives the compressors something to find, and at 3000 bytes
    // or more the text spans several blocks of 1024.
    std::string text;
    for (int i = 0; text.size() < 3000; ++i)
        text += "line " + std::to_string(i % 13) + " of the seed\n";
    writer.AddDirectory("dir");
    writer.AddFile("dir/level0", text);
    writer.AddFile("sharedassets0.assets", text.substr(0, 700));
    writer.AddFile("res.resS", std::string(40, '\x7F'));
    writer.WriteFile(std::string(folder) + "/" + name);
}
}

void WriteArchiveSeeds(const char* folder)
{
    for (int kind = 0; kind <= 3; ++kind)
    {
        for (int sectionKind = 0; sectionKind <= 3; ++sectionKind)
        {
            ArchiveWriterSettings settings;
            settings.blockCompression = kind;
            settings.blocksInfoCompression = sectionKind;
            // The sum alternates between even and odd, so each kind is written with both
            // placements: 1 and 0 put the information at the end, 1 and 1 do not.
            settings.blocksInfoAtEnd = (kind + sectionKind) % 2 == 1;
            settings.directoryWithBlocksInfo = !(kind == 0 && sectionKind == 3);
            settings.blockSize = 1024;
            WriteSeed(folder, "current-" + std::to_string(kind) + "-" + std::to_string(sectionKind), settings);
        }
    }
    ArchiveWriterSettings streamed;
    streamed.blockCompression = 1;
    streamed.streamedBlocks = true;
    streamed.blockSize = 2048;
    WriteSeed(folder, "current-streamed", streamed);
    ArchiveWriterSettings web;
    web.signature = "KestuWeb";
    WriteSeed(folder, "current-web6", web);
    for (uint32_t version : {1u, 3u, 5u})
    {
        ArchiveWriterSettings stream;
        stream.form = ArchiveWriterForm::WebStream;
        stream.version = version;
        WriteSeed(folder, "web-" + std::to_string(version), stream);
        stream.form = ArchiveWriterForm::RawStream;
        WriteSeed(folder, "raw-" + std::to_string(version), stream);
    }
    ArchiveWriterSettings legacy;
    legacy.form = ArchiveWriterForm::Legacy;
    legacy.version = 5;
    legacy.blockSize = 1500;
    WriteSeed(folder, "legacy", legacy);
    legacy.blockCompression = 1;
    legacy.streamedBlocks = true;
    WriteSeed(folder, "legacy-streamed", legacy);
}

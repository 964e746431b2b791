/*
 * Lays one stream out as an OLE2 compound file on a seekable output. The constructor reserves a
 * blank sector for the header, the caller writes the stream content, and finish pads it, appends
 * the directory, FAT and DIFAT sectors, then goes back to fill in the header. The header comes
 * last because its counts and sector numbers depend on the final stream size. Sector numbers start
 * after the header, so the stream begins at sector 0 and its sector count is also the number of
 * the directory sector.
 */
#include "xls/compound_file.h"

#include <vector>

#include "xls/biff_buffer.h"
#include "xls/error.h"

namespace xls {
namespace {

using biff::put16;
using biff::put32;

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD,
                        kDifatSector = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
constexpr std::uint32_t kHeaderDifatEntries = 109;
constexpr std::uint32_t kEntriesPerSector = kSectorSize / 4;
constexpr std::uint32_t kMinimumStreamSize = 4096;  // smaller streams would go to the mini stream

// Rounds up, so a partly used unit counts as a whole one: 513 bytes in units of 512 give 2.
std::uint32_t sectorsFor(std::uint64_t bytes, std::uint32_t unit) {
    return static_cast<std::uint32_t>((bytes + unit - 1) / unit);
}

// Appends exactly 128 bytes, so the four entries written by finish fill one sector.
void putDirectoryEntry(std::string& out, std::u16string_view name, unsigned type,
                       std::uint32_t child, std::uint32_t start, std::uint64_t size) {
    const std::size_t begin = out.size();
    for (char16_t unit : name) {
        put16(out, unit);
    }
    out.resize(begin + 64, '\0');
    // The length is in bytes and includes a terminating zero: an 8-unit name gives (8 + 1) * 2 =
    // 18. An unused entry has length 0.
    put16(out, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
    biff::put8(out, type);
    biff::put8(out, type == 0 ? 0 : 1);  // black in the red-black tree
    put32(out, kNoStream);               // left sibling
    put32(out, kNoStream);               // right sibling
    put32(out, child);
    out.resize(out.size() + 16 + 4 + 8 + 8, '\0');  // class id, state, times
    put32(out, start);
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, 0);
}

}  // namespace

CompoundFileWriter::CompoundFileWriter(std::ostream& out, std::u16string streamName)
    : out_(out), streamName_(std::move(streamName)), start_(0) {
    const std::string placeholder(kSectorSize, '\0');
    out_.write(placeholder.data(), placeholder.size());
    start_ = out_.tellp();
    if (start_ < 0) {
        throw Error("Cannot write an .xls file to an output that cannot seek");
    }
}

void CompoundFileWriter::finish(std::uint64_t size) {
    if (size >= 0xFFFFFFFFull - kSectorSize) {
        throw Error("The workbook stream is larger than an .xls file can hold");
    }
    const std::uint64_t streamSize = std::max<std::uint64_t>(size, kMinimumStreamSize);
    const std::uint32_t streamSectors = sectorsFor(streamSize, kSectorSize);
    // The caller may have left the position somewhere inside the stream, so the padding is aimed
    // at its end. 5000 bytes take 10 sectors and get 120 zeros; 100 bytes are raised to 4096 and
    // get 3996.
    out_.seekp(start_ + static_cast<std::streamoff>(size));
    const std::string padding(streamSectors * std::uint64_t{kSectorSize} - size, '\0');
    out_.write(padding.data(), static_cast<std::streamsize>(padding.size()));

    // The FAT must also describe its own sectors and the DIFAT sectors that list it.
    const std::uint32_t directorySector = streamSectors;
    // Each added FAT sector is itself one more sector to describe, so the counts are recomputed
    // until they agree. With 127 stream sectors the first pass sees 127 + 1 + 1 = 129 sectors and
    // needs 2 FAT sectors; the second sees 130, still needs 2, and stops.
    std::uint32_t fatSectors = 1, difatSectors = 0;
    for (;;) {
        const std::uint32_t total = streamSectors + 1 + fatSectors + difatSectors;
        const std::uint32_t neededFat = sectorsFor(total, kEntriesPerSector);
        const std::uint32_t neededDifat =
            neededFat > kHeaderDifatEntries
                ? sectorsFor(neededFat - kHeaderDifatEntries, kEntriesPerSector - 1)
                : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors) {
            break;
        }
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    const std::uint32_t firstFat = directorySector + 1;
    const std::uint32_t firstDifat = firstFat + fatSectors;

    std::string tail;
    putDirectoryEntry(tail, u"Root Entry", 5, 1, kEndOfChain, 0);
    putDirectoryEntry(tail, streamName_, 2, kNoStream, 0, streamSize);
    putDirectoryEntry(tail, u"", 0, kNoStream, 0, 0);
    putDirectoryEntry(tail, u"", 0, kNoStream, 0, 0);

    std::vector<std::uint32_t> fat(std::size_t{fatSectors} * kEntriesPerSector, kFree);
    // Each stream sector links to the next. The 4096-byte minimum guarantees at least 8 of them,
    // so streamSectors - 1 cannot wrap.
    for (std::uint32_t i = 0; i + 1 < streamSectors; ++i) {
        fat[i] = i + 1;
    }
    fat[streamSectors - 1] = kEndOfChain;
    fat[directorySector] = kEndOfChain;
    for (std::uint32_t i = 0; i < fatSectors; ++i) {
        fat[firstFat + i] = kFatSector;
    }
    for (std::uint32_t i = 0; i < difatSectors; ++i) {
        fat[firstDifat + i] = kDifatSector;
    }
    for (std::uint32_t entry : fat) {
        put32(tail, entry);
    }
    // FAT sectors past the first 109 are listed in DIFAT sectors, each ending in a link.
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        // The numbering continues from the header's 109 slots with 127 per sector, so the second
        // DIFAT sector starts at index 109 + 127 = 236.
        for (std::uint32_t k = 0; k < kEntriesPerSector - 1; ++k) {
            const std::uint32_t index = kHeaderDifatEntries + d * (kEntriesPerSector - 1) + k;
            put32(tail, index < fatSectors ? firstFat + index : kFree);
        }
        put32(tail, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    out_.write(tail.data(), static_cast<std::streamsize>(tail.size()));

    std::string header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');  // class id
    put16(header, 0x003E);    // minor version
    put16(header, 0x0003);    // major version 3: 512-byte sectors
    put16(header, 0xFFFE);    // little-endian
    put16(header, 9);         // sector size 2^9
    put16(header, 6);         // mini sector size 2^6
    header.append(6, '\0');
    put32(header, 0);  // directory sectors (always 0 in version 3)
    put32(header, fatSectors);
    put32(header, directorySector);
    put32(header, 0);  // transaction signature
    put32(header, kMinimumStreamSize);
    put32(header, kEndOfChain);  // no mini FAT
    put32(header, 0);
    put32(header, difatSectors > 0 ? firstDifat : kEndOfChain);
    put32(header, difatSectors);
    // These slots bring the header to 76 + 436 = 512 bytes, exactly the reserved sector; anything
    // longer would overwrite the start of the stream.
    for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i) {
        put32(header, i < fatSectors ? firstFat + i : kFree);
    }
    out_.seekp(start_ - static_cast<std::streamoff>(kSectorSize));
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
    out_.seekp(0, std::ios::end);
    out_.flush();
    // The error state of a stream persists, so one test here covers the writes above.
    if (!out_) {
        throw Error("Writing the .xls file failed");
    }
}

}  // namespace xls

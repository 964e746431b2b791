#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace xls {

// Writes an OLE2 compound file (version 3, 512-byte sectors) holding one stream, such as
// the "Workbook" stream of an .xls file. The stream is written straight into `out` after
// the header; the allocation tables, the directory and the header follow when it is done:
//
//   CompoundFileWriter file(out, u"Workbook");
//   file.stream() << ...;   // may seek back within what it wrote
//   file.finish(size);
//
// A stream under 4096 bytes is padded to 4096 so that it never needs the mini stream.
// Files of any size get enough FAT sectors, listed in DIFAT sectors past the 109th.
class CompoundFileWriter {
public:
    CompoundFileWriter(std::ostream& out, std::u16string streamName);

    std::ostream& stream() { return out_; }
    // File offset of the stream's first byte.
    std::streamoff streamStart() const { return start_; }
    // Completes the file; `size` is the number of stream bytes written.
    void finish(std::uint64_t size);

private:
    std::ostream& out_;
    std::u16string streamName_;
    std::streamoff start_;
};

}  // namespace xls

/*
 * Serialises a workbook as BIFF8 records in one stream of a compound file. A census of the used
 * styles and texts is taken first, because the style and string tables precede the sheets that
 * refer to them. The globals and then the sheets go through one StreamOut, which keeps a buffer
 * and flushes it in pieces. The sheets' offsets are not yet known when the globals are written, so
 * their fields are overwritten after the last flush. Saving to a path wraps all this in a
 * temporary file and a rename.
 */
#include "xls/xls_writer.h"

#include <fmt/format.h>

#include <fstream>
#include <limits>

#include "xls/biff_buffer.h"
#include "xls/biff_names.h"
#include "xls/biff_records.h"
#include "xls/biff_sst.h"
#include "xls/biff_styles.h"
#include "xls/compound_file.h"
#include "xls/error.h"
#include "xls/formula.h"
#include "xls/utf8.h"

namespace xls {
namespace {

using namespace biff;

// Cannot clash with a real table index: those count up from 0 and would need over four billion
// distinct strings to get here.
constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
// Counted in UTF-16 units, so a character outside the basic plane uses two of them.
constexpr std::size_t kMaxTextLength = 32767;
// A threshold, not a cap: the buffer grows past it until the next check.
constexpr std::size_t kFlushSize = 64 << 10;
// A FORMULA record cannot be continued: its 22 bytes before the tokens and the tokens
// must fit in one record.
constexpr std::size_t kMaxFormulaTokens = kMaxRecordData - 22;

// Buffers the stream's bytes and writes them out in large pieces; remembers the fields to
// fill in once the offsets they hold are known.
class StreamOut : public RecordSink {
public:
    // `start` is where the stream begins inside `out`. The other offsets in this class count from
    // there, and only seeking adds it back.
    StreamOut(std::ostream& out, std::streamoff start) : out_(out), start_(start) {}

    // Record writers append straight to this string. A flush empties it, so an index into it is
    // good only until then; keep position() for offsets that must last.
    std::string& buffer() override { return buffer_; }
    std::uint64_t bufferStart() const override { return written_; }
    // Lets a writer that is handed the sink shed memory between records, when no record is half
    // built.
    void recordEnded() override { flushIfLarge(); }
    // Offset of the next byte, flushed or not: with 65,536 bytes written and 100 buffered it is
    // 65,636.
    std::uint64_t position() const { return written_ + buffer_.size(); }
    void flushIfLarge() {
        if (buffer_.size() >= kFlushSize) {
            flush();
        }
    }
    void flush() {
        // A failed write is not reported here. It stays in the stream's state, which saveXls
        // examines after closing.
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        written_ += buffer_.size();
        buffer_.clear();
    }
    // Overwrites a 32-bit field at a stream offset that has already been flushed.
    void patch32(std::uint64_t offset, std::uint32_t value) {
        std::string bytes;
        put32(bytes, value);
        out_.seekp(start_ + static_cast<std::streamoff>(offset));
        out_.write(bytes.data(), 4);
        // Goes back to the end of the flushed bytes; otherwise the next flush would overwrite what
        // follows the patched field.
        out_.seekp(start_ + static_cast<std::streamoff>(written_));
    }

private:
    std::ostream& out_;
    std::streamoff start_;
    std::string buffer_;
    std::uint64_t written_ = 0;
};

// What the writer learns about the cells before it writes anything.
struct CellCensus {
    // Indexed by StyleId; the default style is marked even if no cell has it.
    std::vector<bool> usedStyles;
    std::vector<std::uint32_t> sstIndex;      // by workbook string id; kUnused when not a text
    std::vector<std::uint32_t> sstStringIds;  // workbook string ids in the table's order
    // Counts repeats: three cells reading "Total" add 3 here but one entry to the table.
    std::uint32_t textCells = 0;
};

// Visits the cells in sheet, row and column order and gives each string its table index when it is
// first met, so strings no cell shows stay out of the file. Cells with string ids 5, 2, 5 give
// sstStringIds {5, 2}, sstIndex[5] = 0, sstIndex[2] = 1 and textCells = 3. The two vectors must
// remain inverses of each other: cells are written through one, the table through the other.
CellCensus takeCensus(const Workbook& workbook) {
    CellCensus census;
    census.usedStyles.assign(static_cast<std::size_t>(workbook.styleCount()), false);
    census.usedStyles[kDefaultStyle] = true;
    census.sstIndex.assign(workbook.stringCount(), kUnused);
    for (int s = 0; s < workbook.sheetCount(); ++s) {
        const Sheet& sheet = workbook.sheet(s);
        for (int row = 0; row < sheet.rowCount(); ++row) {
            for (int col = 0; col < sheet.columnCount(row); ++col) {
                const Cell& cell = *sheet.cell(row, col);
                // Marked before the kind is tested, since numbers, formulas and styled blanks need
                // their style in the table as well.
                census.usedStyles[cell.style()] = true;
                if (cell.kind() != CellKind::text) {
                    continue;
                }
                ++census.textCells;
                std::uint32_t& index = census.sstIndex[cell.stringId()];
                // True once per distinct string, so the length is checked once and the error names
                // the first cell that shows the text.
                if (index == kUnused) {
                    // The table converts its strings to UTF-16 one at a time as it writes
                    // them; here only a text that might be too long is measured (UTF-16
                    // never takes more units than UTF-8 takes bytes).
                    const std::string_view text = workbook.string(cell.stringId());
                    // For example, 20,000 Cyrillic letters take 40,000 bytes, so they are
                    // converted, but they come to 20,000 units and pass.
                    if (text.size() > kMaxTextLength && toUtf16(text).size() > kMaxTextLength) {
                        throw Error(fmt::format(
                            "Sheet \"{}\", cell {}: text longer than the {} characters an .xls "
                            "cell can hold",
                            sheet.name(), cellAddress(row, col), kMaxTextLength));
                    }
                    index = static_cast<std::uint32_t>(census.sstStringIds.size());
                    census.sstStringIds.push_back(cell.stringId());
                }
            }
        }
    }
    return census;
}

// Writes a record made only of 16-bit fields. The length counts bytes without the 4-byte header:
// two words give 4.
void putSmallRecord(std::string& out, unsigned type, std::initializer_list<unsigned> words) {
    put16(out, type);
    put16(out, static_cast<unsigned>(words.size() * 2));
    for (unsigned word : words) {
        put16(out, word);
    }
}

// The body is a single 8-byte double. DELTA has the same shape, so putSheet writes it with this
// too.
void putMargin(std::string& out, unsigned type, double inches) {
    put16(out, type);
    put16(out, 8);
    putDouble(out, inches);
}

// The body has a fixed size of 112 bytes, and spaces fill what the encoded name leaves over. The
// subtraction is unsigned: a name that encoded to more than 112 bytes would wrap round to a huge
// count.
void putWriteAccess(std::string& out) {
    RecordScope record(out, 0x005C);
    const std::size_t start = out.size();
    putUnicodeString(out, u"Dropline", 2);
    out.append(112 - (out.size() - start), ' ');
}

// Everything before the sheets; returns the offsets of the BOUNDSHEET position fields.
std::vector<std::uint64_t> putGlobals(StreamOut& stream, const Workbook& workbook,
                                      const StyleTable& styles, const CellCensus& census,
                                      const std::vector<std::u16string>& sheetNames) {
    // The reference holds across flushes, because flushing clears this same string instead of
    // replacing it.
    std::string& out = stream.buffer();
    putBof(out, false);
    putSmallRecord(out, 0x00E1, {0x04B0});  // INTERFACEHDR: UTF-16
    putSmallRecord(out, 0x00C1, {0});       // MMS
    putRecord(out, 0x00E2, {});             // INTERFACEEND
    putWriteAccess(out);
    putSmallRecord(out, 0x0042, {0x04B0});  // CODEPAGE: UTF-16
    putSmallRecord(out, 0x0161, {0});       // DSF
    {
        // The record lasts as long as this block, so nothing else may be written inside the
        // braces. Three sheets give the ids 1, 2, 3.
        RecordScope record(out, 0x013D);  // TABID
        for (std::size_t i = 0; i < sheetNames.size(); ++i) {
            put16(out, static_cast<unsigned>(i + 1));
        }
    }
    putSmallRecord(out, 0x0019, {0});  // WINDOWPROTECT
    putSmallRecord(out, 0x0012, {0});  // PROTECT
    putSmallRecord(out, 0x0013, {0});  // PASSWORD
    putSmallRecord(out, 0x01AF, {0});  // PROT4REV
    putSmallRecord(out, 0x01BC, {0});  // PROT4REVPASS
    // WINDOW1: position and size of the window, visible scroll bars and tabs, first tab.
    putSmallRecord(out, 0x003D, {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258});
    putSmallRecord(out, 0x0040, {0});  // BACKUP
    putSmallRecord(out, 0x008D, {0});  // HIDEOBJ
    putSmallRecord(out, 0x0022, {0});  // DATEMODE: the 1900 date system
    putSmallRecord(out, 0x000E, {1});  // PRECISION: as shown
    putSmallRecord(out, 0x01B7, {0});  // REFRESHALL
    putSmallRecord(out, 0x00DA, {0});  // BOOKBOOL
    styles.put(out);
    putSmallRecord(out, 0x0160, {1});  // USESELFS
    std::vector<std::uint64_t> positionFields;
    for (const auto& name : sheetNames) {
        // The position field comes right after the record's type and length, 2 bytes each: a
        // record starting at 1,000 has it at 1,004. It must be noted before the record is
        // appended, as that moves position().
        positionFields.push_back(stream.position() + 4);
        putBoundSheet(out, 0, name);
    }
    putSmallRecord(out, 0x008C, {7, 7});  // COUNTRY: Russia
    putPrintTitles(out, workbook);
    // The two totals differ: the first counts text cells with repeats, the second distinct
    // strings. The callback is given a table index, not a workbook string id, hence the lookup.
    putSharedStrings(stream, census.textCells, census.sstStringIds.size(), [&](std::size_t i) {
        return toUtf16(workbook.string(census.sstStringIds[i]));
    });
    putEof(out);
    stream.flush();
    return positionFields;
}

// Relies on checkHeaderLength having accepted the header and footer; putSheet calls it first.
void putPageSetup(std::string& out, const PageSetup& setup) {
    putHeaderFooter(out, kHeader, toUtf16(setup.header.encoded()));
    putHeaderFooter(out, kFooter, toUtf16(setup.footer.encoded()));
    putSmallRecord(out, 0x0083, {0});  // HCENTER
    putSmallRecord(out, 0x0084, {0});  // VCENTER
    putMargin(out, 0x0026, setup.leftMargin);
    putMargin(out, 0x0027, setup.rightMargin);
    putMargin(out, 0x0028, setup.topMargin);
    putMargin(out, 0x0029, setup.bottomMargin);
    putSetup(out, setup);
}

// Measures the same encoded text that putPageSetup writes, in UTF-16 units, so whatever the
// encoding adds counts as well. Exactly 255 passes.
void checkHeaderLength(const Sheet& sheet) {
    for (const HeaderFooter* part : {&sheet.pageSetup().header, &sheet.pageSetup().footer}) {
        if (toUtf16(part->encoded()).size() > 255) {
            throw Error(fmt::format(
                "Sheet \"{}\": page header or footer longer than the 255 characters of the "
                ".xls format",
                sheet.name()));
        }
    }
}

// `styles` and `census` must have been built from the workbook that owns `sheet`, since the cell's
// style and string ids are looked up in them.
void putCell(std::string& out, const Sheet& sheet, int row, int col, const Cell& cell,
             const StyleTable& styles, const CellCensus& census) {
    const unsigned xf = styles.xfIndex(cell.style());
    switch (cell.kind()) {
        case CellKind::text:
            // Never kUnused: the census has visited every text cell.
            putLabelSst(out, row, col, xf, census.sstIndex[cell.stringId()]);
            break;
        case CellKind::number:
        // A date goes out as a plain number; the number format of its xf is what makes it show as
        // a date.
        case CellKind::date:
            putNumber(out, row, col, xf, cell.number());
            break;
        case CellKind::boolean:
            putBoolean(out, row, col, xf, cell.boolean());
            break;
        // Only styled blanks get here, as putSheet skips cells that are empty and plain.
        case CellKind::empty:
            putBlank(out, row, col, xf);
            break;
        case CellKind::formula: {
            const std::string_view formula = sheet.text(row, col);
            // A formula that does not compile, is too long or cannot be evaluated ends in the
            // handler below, which puts the sheet and cell in front of the message.
            try {
                const auto tokens = compileFormula(formula);
                if (tokens.size() > kMaxFormulaTokens) {
                    throw Error(fmt::format(
                        "the formula compiles to {} bytes, more than the {} an .xls cell can "
                        "hold (sum a contiguous range with SUM instead of adding its cells)",
                        tokens.size(), kMaxFormulaTokens));
                }
                // The evaluated result is stored beside the tokens, so a program can show a value
                // before it recalculates.
                putFormula(out, row, col, xf, evaluateFormula(formula, sheet), tokens);
            } catch (const Error& error) {
                throw Error(fmt::format("Sheet \"{}\", cell {}: {}", sheet.name(),
                                        cellAddress(row, col), error.what()));
            }
            break;
        }
    }
}

// Appends one sheet's whole substream, from BOF to EOF. The cells are scanned twice, because the
// used range has to be written before the rows.
void putSheet(StreamOut& stream, const Sheet& sheet, bool first, const StyleTable& styles,
              const CellCensus& census) {
    // Runs before this sheet's first byte, but earlier parts may already be in the file, so a
    // failure leaves a partial stream for the caller to discard.
    checkHeaderLength(sheet);
    std::string& out = stream.buffer();
    putBof(out, true);
    putSmallRecord(out, 0x000D, {1});           // CALCMODE: automatic
    putSmallRecord(out, 0x000C, {100});         // CALCCOUNT
    putSmallRecord(out, 0x000F, {1});           // REFMODE: A1
    putSmallRecord(out, 0x0011, {0});           // ITERATION: off
    putMargin(out, 0x0010, 0.001);              // DELTA
    putSmallRecord(out, 0x005F, {1});           // SAVERECALC
    putSmallRecord(out, 0x002A, {0});           // PRINTHEADERS
    putSmallRecord(out, 0x002B, {0});           // PRINTGRIDLINES
    putSmallRecord(out, 0x0082, {1});           // GRIDSET
    putSmallRecord(out, 0x0080, {0, 0, 0, 0});  // GUTS
    putSmallRecord(out, 0x0225, {0, 255});      // DEFAULTROWHEIGHT: 12.75 pt
    putWsBool(out, sheet.pageSetup().fitToPages);
    putHorizontalPageBreaks(out, sheet.pageSetup().rowBreaks);
    putPageSetup(out, sheet.pageSetup());
    putSmallRecord(out, 0x0055, {8});  // DEFCOLWIDTH
    // Columns without a width of their own get no record and keep the default.
    for (int col = 0; col < sheet.columnsWithWidth(); ++col) {
        if (const auto width = sheet.columnWidth(col)) {
            putColInfo(out, col, col, *width);
        }
    }

    // Which cells are written: those with a value or a style of their own.
    const auto written = [&](int row, int col) { return !sheet.cell(row, col)->isEmptyAndPlain(); };
    // The ends are one past the last used row and column. If only B3 and D5 are written, the rows
    // are 2 to 5 and the columns 1 to 4.
    int firstRow = -1, endRow = 0, firstCol = Sheet::kMaxColumns, endCol = 0;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        for (int col = 0; col < sheet.columnCount(row); ++col) {
            if (written(row, col)) {
                firstRow = firstRow < 0 ? row : firstRow;
                endRow = row + 1;
                firstCol = std::min(firstCol, col);
                endCol = std::max(endCol, col + 1);
            }
        }
    }
    // A sheet can have rows and still no written cell; without this case, -1 would go out as the
    // first row.
    if (firstRow < 0) {
        putDimensions(out, 0, 0, 0, 0);
    } else {
        putDimensions(out, firstRow, endRow, firstCol, endCol);
    }

    // Rows go in blocks of 32: the block's ROW records, then its cells.
    for (int blockStart = 0; blockStart < sheet.rowCount(); blockStart += 32) {
        // The last block may be short: 70 rows give 0-31, 32-63 and 64-69.
        const int blockEnd = std::min(blockStart + 32, sheet.rowCount());
        for (int row = blockStart; row < blockEnd; ++row) {
            int rowFirst = -1, rowEnd = 0;
            for (int col = 0; col < sheet.columnCount(row); ++col) {
                if (written(row, col)) {
                    rowFirst = rowFirst < 0 ? col : rowFirst;
                    rowEnd = col + 1;
                }
            }
            const double height = sheet.rowHeight(row).value_or(0);
            // A row with a height but no cells still needs its record, or the height is lost. Its
            // rowFirst is -1, which becomes an empty column range of 0 to 0.
            if (rowFirst >= 0 || height > 0) {
                putRow(out, row, std::max(rowFirst, 0), rowEnd, height);
            }
        }
        for (int row = blockStart; row < blockEnd; ++row) {
            for (int col = 0; col < sheet.columnCount(row); ++col) {
                if (written(row, col)) {
                    putCell(out, sheet, row, col, *sheet.cell(row, col), styles, census);
                }
            }
        }
        // Cells go directly into the buffer, so this check after each block keeps a large sheet
        // from piling up in memory.
        stream.flushIfLarge();
    }
    putWindow2(out, first);
    putMergedCells(out, sheet.merges());
    putEof(out);
}

}  // namespace

void writeXls(const Workbook& workbook, std::ostream& out) {
    // Comes before the compound file is begun, so a text that is too long is reported early. A bad
    // formula only shows up while its sheet is being written.
    const CellCensus census = takeCensus(workbook);
    const StyleTable styles(workbook, census.usedStyles);
    std::vector<std::u16string> sheetNames;
    for (int s = 0; s < workbook.sheetCount(); ++s) {
        sheetNames.push_back(toUtf16(workbook.sheet(s).name()));
    }
    // The format needs at least one sheet.
    Workbook placeholder;
    // The census and style table describe `workbook`, not the placeholder. That works because the
    // added sheet has no cells to look up.
    if (sheetNames.empty()) {
        placeholder.addSheet("");
        sheetNames.push_back(toUtf16(placeholder.sheet(0).name()));
    }

    CompoundFileWriter file(out, u"Workbook");
    StreamOut stream(out, file.streamStart());
    const auto positionFields = putGlobals(stream, workbook, styles, census, sheetNames);
    std::vector<std::uint32_t> sheetPositions;
    for (int s = 0; s < static_cast<int>(sheetNames.size()); ++s) {
        // Must be taken right before putSheet, so that it is the offset of the sheet's BOF. The
        // field it goes into is 32 bits wide.
        sheetPositions.push_back(static_cast<std::uint32_t>(stream.position()));
        const Sheet& sheet = workbook.sheetCount() > 0 ? workbook.sheet(s) : placeholder.sheet(0);
        putSheet(stream, sheet, s == 0, styles, census);
    }
    // patch32 writes to the file and not to the buffer, so every field must have been flushed by
    // now.
    stream.flush();
    const std::uint64_t size = stream.position();
    // Both lists follow the order of sheetNames, so equal indexes mean the same sheet.
    for (std::size_t i = 0; i < positionFields.size(); ++i) {
        stream.patch32(positionFields[i], sheetPositions[i]);
    }
    file.finish(size);
}

void saveXls(const Workbook& workbook, const std::filesystem::path& path) {
    // Appended to the whole name: report.xls becomes report.xls.part.
    std::filesystem::path temporary = path;
    temporary += ".part";
    try {
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out) {
                throw Error(fmt::format("Cannot create the file {}", path.string()));
            }
            writeXls(workbook, out);
            // Closed by hand because the last buffered bytes may fail only now, and the destructor
            // would hide that. The file also has to be closed before it is renamed.
            out.close();
            if (!out) {
                throw Error(fmt::format("Writing the file {} failed", path.string()));
            }
        }
        std::filesystem::rename(temporary, path);
    } catch (...) {
        // The overload with an error code does not throw, so a failed clean-up cannot replace the
        // exception being passed on.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace xls

// Single records byte for byte, where a wrong byte makes readers drop or misread cells.
#include "xls/biff_records.h"

#include <gtest/gtest.h>

#include <sstream>

#include "xls/biff_buffer.h"
#include "xls/biff_sst.h"
#include "xls/compound_file.h"
#include "xls/formula.h"

namespace xls::biff {
namespace {

// Writes bytes as upper-case pairs with a space between, the form of the expected strings below.
// The loop variable is unsigned because a negative char would index outside the digits.
std::string hex(std::string_view bytes) {
    std::string out;
    for (unsigned char byte : bytes) {
        static constexpr char digits[] = "0123456789ABCDEF";
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    return hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Reads a 16-bit number stored low byte first, so FD 00 gives 0xFD. The casts keep bytes from 0x80
// up from being sign-extended into the result. Both offset and offset + 1 must lie inside the
// string.
unsigned u16At(const std::string& bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes[offset]) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[offset + 1])) << 8);
}

// Every record starts with its 16-bit id and the 16-bit length of what follows, the header
// excluded: the first has 0A 00 for ten bytes. Numbers are stored low byte first, doubles too, so
// 1.5 ends in F8 3F.
TEST(BiffRecords, CellRecordsAreByteExact) {
    std::string out;
    putLabelSst(out, 1, 2, 0x15, 3);
    EXPECT_EQ(hex(out), "FD 00 0A 00 01 00 02 00 15 00 03 00 00 00");

    out.clear();
    putNumber(out, 0, 0, 15, 1.5);
    EXPECT_EQ(hex(out), "03 02 0E 00 00 00 00 00 0F 00 00 00 00 00 00 00 F8 3F");

    out.clear();
    putFormula(out, 2, 0, 15, 3.0, compileFormula("A1+B1"));
    EXPECT_EQ(hex(out),
              "06 00 21 00 02 00 00 00 0F 00 00 00 00 00 00 00 08 40 01 00 00 00 00 00 0B 00 "
              "44 00 00 00 C0 44 00 00 01 C0 03");
}

TEST(BiffRecords, FormulaTokens) {
    // Tokens stand in postfix order: D12+D13+D14 adds the first two before the third is pushed,
    // and the minus of -(1.5) comes last. Rows are stored from 0, so D12 has 0B. A relative
    // reference carries C0 beside its column, which $A$1 lacks.
    const std::pair<const char*, const char*> cases[] = {
        {"SUM(G2:G10)", "25 01 00 09 00 06 C0 06 C0 42 01 04 00"},
        {"A1+B1", "44 00 00 00 C0 44 00 00 01 C0 03"},
        {"$A$1*2", "44 00 00 00 00 1E 02 00 05"},
        {"D12+D13+D14", "44 0B 00 03 C0 44 0C 00 03 C0 03 44 0D 00 03 C0 03"},
        {"-(1.5)", "1F 00 00 00 00 00 00 F8 3F 15 13"},
        {"SUM(A1,B2:C3)", "24 00 00 00 C0 25 01 00 02 00 01 C0 02 C0 42 02 04 00"},
    };
    for (const auto& [formula, tokens] : cases) {
        EXPECT_EQ(hex(compileFormula(formula)), tokens) << formula;
    }
}

TEST(BiffRecords, SharedStringsInUtf16AndLatin1) {
    std::string out;
    // A string that fits Latin-1 takes one byte a character, any other takes two, and the flags
    // byte before the text tells which. The first string starts at byte 12, after 4 bytes of
    // header and 8 of counts; that is the 0C found twice in the second record.
    putSharedStrings(out, 0, 5, {u"Акт", u"ab"});
    EXPECT_EQ(hex(out),
              "FC 00 16 00 05 00 00 00 02 00 00 00 03 00 01 10 04 3A 04 42 04 02 00 00 61 62 "
              "FF 00 0A 00 08 00 0C 00 00 00 0C 00 00 00");
}

TEST(BiffRecords, LongStringContinuesWithItsFlagsRepeated) {
    std::string out;
    putSharedStrings(out, 0, 1, {std::u16string(5000, u'Ж')});
    // The SST holds the counts, the string header and as many whole characters as fit.
    ASSERT_EQ(u16At(out, 0), kSst);
    // A record holds at most 8224 bytes. After 8 bytes of counts and 3 of string header, 4106
    // characters fill it to 8223; the odd byte stays unused since a character may not be split.
    // The other 894 go to the next record.
    ASSERT_EQ(u16At(out, 2), 8u + 3u + 4106u * 2u);
    const std::size_t next = 4 + u16At(out, 2);
    EXPECT_EQ(u16At(out, next), kContinue);
    EXPECT_EQ(u16At(out, next + 2), 1u + 894u * 2u);
    EXPECT_EQ(static_cast<unsigned char>(out[next + 4]), 1u) << "the flags byte starts the rest";
}

TEST(BiffRecords, MergedCellsSplitAfter1026Ranges) {
    // Equal ranges will do, as each is written without looking for duplicates. A record is a
    // 16-bit count and 8 bytes per range, and the second must count its own 4, not the total.
    std::vector<CellRange> ranges(1030, CellRange{0, 1, 0, 1});
    std::string out;
    putMergedCells(out, ranges);
    ASSERT_EQ(u16At(out, 0), kMergedCells);
    EXPECT_EQ(u16At(out, 2), 2u + 1026u * 8u);
    EXPECT_EQ(u16At(out, 4), 1026u);
    const std::size_t second = 4 + u16At(out, 2);
    EXPECT_EQ(u16At(out, second + 2), 2u + 4u * 8u);
    EXPECT_EQ(u16At(out, second + 4), 4u);
}

TEST(BiffRecords, HeaderWithBoldAndDateCodes) {
    std::string out;
    // The length counts UTF-16 units, twelve here, so the record has 2 + 1 + 24 = 27 bytes, or 1B.
    // An empty text still gives a record, with no count or flags in it.
    putHeaderFooter(out, kHeader, u"&R&BДата: &D");
    EXPECT_EQ(hex(out),
              "14 00 1B 00 0C 00 01 26 00 52 00 26 00 42 00 14 04 30 04 42 04 30 04 3A 00 20 00 "
              "26 00 44 00");
    out.clear();
    putHeaderFooter(out, kFooter, u"");
    EXPECT_EQ(hex(out), "15 00 00 00");
}

TEST(BiffRecords, FitToPagesSetsTheWorksheetFlag) {
    std::string out;
    putWsBool(out, true);
    EXPECT_EQ(hex(out), "81 00 02 00 C1 05");
    PageSetup setup;
    setup.landscape = true;
    setup.fitWidth = 1;
    setup.fitHeight = 2;
    out.clear();
    putSetup(out, setup);
    // Compares the header and the first six fields; the two fit counts are the 01 00 02 00 near
    // the end.
    EXPECT_EQ(hex(out.substr(0, 16)), "A1 00 22 00 09 00 64 00 01 00 01 00 02 00 00 00");
}

TEST(CompoundFile, LargeStreamListsFatSectorsInDifat) {
    // 8 MB of stream needs more than the 109 FAT sectors the header can list.
    std::stringstream file;
    CompoundFileWriter writer(file, u"Workbook");
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 8; ++i) {
        writer.stream().write(chunk.data(), chunk.size());
    }
    writer.finish(8u << 20);
    const std::string bytes = file.str();
    const auto u32At = [&](std::size_t offset) {
        return u16At(bytes, offset) | (u16At(bytes, offset + 2) << 16);
    };
    const unsigned streamSectors = (8u << 20) / 512;
    const unsigned fatSectors = u32At(44);
    const unsigned difatSectors = u32At(72);
    // The FAT also has entries for its own sectors and the DIFAT's, so its size appears on both
    // sides. With 128 entries a sector, 16384 + 1 + 130 + 1 = 16516 sectors need 130, which is 21
    // more than the header can list.
    EXPECT_EQ(fatSectors, (streamSectors + 1 + fatSectors + difatSectors + 127) / 128);
    EXPECT_EQ(difatSectors, 1u);
    EXPECT_EQ(u32At(48), streamSectors) << "directory follows the stream";
    // Every FAT sector the FAT lists is marked as such, the stream's chain is unbroken.
    const unsigned firstFat = u32At(76);
    const auto fatEntry = [&](unsigned index) {
        // Takes the FAT sectors to lie one after another from the first one. The header fills the
        // first 512 bytes of the file, so sector 0 starts at byte 512.
        const unsigned sector = firstFat + index / 128;
        return u32At(512 + std::size_t{sector} * 512 + (index % 128) * 4);
    };
    EXPECT_EQ(fatEntry(0), 1u);
    EXPECT_EQ(fatEntry(streamSectors - 1), 0xFFFFFFFEu);
    // FAT sector 120 is past the 109 listed in the header, so this checks the mark on one that is
    // reachable only through the DIFAT.
    EXPECT_EQ(fatEntry(firstFat + 120), 0xFFFFFFFDu);
    EXPECT_EQ(bytes.size(), 512u * (1 + streamSectors + 1 + fatSectors + difatSectors));
}

}  // namespace
}  // namespace xls::biff

// The .xlsx reader on a small hand-made workbook with the less common cell forms.
#include "xls/xlsx_reader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <map>

#include "tests/xls/readers.h"
#include "xls/error.h"
#include "xls/workbook.h"

namespace xls {
namespace {

// Builds a zip archive at path with one entry for each pair in parts, the key being the entry's
// name inside the archive. It returns void because the gtest ASSERT macros need that, and a failed
// one ends this helper, not the test that called it.
void writeZip(const std::filesystem::path& path, const std::map<std::string, std::string>& parts) {
    // ZIP_EXCL makes zip_open fail on an existing file, so one left by an earlier run has to go
    // first.
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, text] : parts) {
        // The last argument 0 leaves the text owned by parts: libzip keeps only the pointer and
        // reads the bytes in zip_close, so the map must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Only the workbook and worksheet parts declare this namespace; the relationships, strings and
// styles below do not, so the test needs element matching that works both with and without it.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

TEST(XlsxReader, ReadsEveryCellFormAndStyleSource) {
    const auto path = testing::temporaryFile("forms.xlsx");
    // The two sheets reach their parts through the ids a and b. The first target is relative to
    // xl/, the second is absolute from the archive root, and both forms must resolve. The second
    // sheet has no sheetData at all and must still load.
    writeZip(
        path,
        {
            {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain +
                                    "\" xmlns:r=\"r\"><sheets><sheet name=\"Первый\" r:id=\"a\"/>"
                                    "<sheet name=\"Второй\" r:id=\"b\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"a\" Target=\"worksheets/one.xml\"/>"
             "<Relationship Id=\"b\" Target=\"/xl/worksheets/two.xml\"/></Relationships>"},
            {"xl/sharedStrings.xml",
             "<sst><si><t>Текст</t></si><si><r><t>Бо</t></r><r><rPr/><t>гатый</t></r>"
             "<rPh><t>x</t></rPh></si><si><t xml:space=\"preserve\"> </t></si></sst>"},
            {"xl/styles.xml",
             "<styleSheet><numFmts><numFmt numFmtId=\"170\" formatCode=\"dd.mm.yyyy\"/></numFmts>"
             "<fonts><font><sz val=\"10\"/><name val=\"Arial\"/></font>"
             "<font><b val=\"0\"/><i/><sz val=\"12\"/><color theme=\"4\"/><name val=\"Times New "
             "Roman\"/></font></fonts>"
             "<fills><fill><patternFill/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
             "<fill><patternFill patternType=\"solid\"><fgColor "
             "indexed=\"13\"/></patternFill></fill>"
             "</fills><borders><border/><border><left style=\"medium\"><color "
             "indexed=\"10\"/></left>"
             "<bottom style=\"double\"/></border></borders>"
             "<cellXfs><xf/><xf numFmtId=\"170\"/><xf fontId=\"1\" fillId=\"2\" borderId=\"1\" "
             "numFmtId=\"3\"><alignment horizontal=\"right\" vertical=\"top\" wrapText=\"1\"/></xf>"
             "</cellXfs></styleSheet>"},
            {"xl/worksheets/one.xml",
             std::string("<worksheet xmlns=\"") + kMain +
                 "\"><cols><col min=\"2\" max=\"4\" width=\"20.5\"/><col min=\"5\" max=\"16384\" "
                 "width=\"3\"/></cols><sheetData>"
                 "<row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                 "<c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
                 "<c r=\"D1\" t=\"inlineStr\"><is><t>Встроенный</t></is></c></row>"
                 "<row r=\"3\" ht=\"15\"><c r=\"A3\" s=\"1\"><v>45352</v></c><c "
                 "s=\"2\"><v>1.5</v></c>"
                 "<c t=\"b\"><v>1</v></c><c r=\"E3\"><f>SUM(A3:B3)</f><v>45353.5</v></c>"
                 "<c r=\"F3\" s=\"2\" t=\"s\"/><c r=\"G3\" t=\"str\"><v>готово</v></c></row>"
                 "</sheetData><mergeCells><mergeCell ref=\"B5:D6\"/></mergeCells>"
                 "<pageSetup orientation=\"landscape\" fitToHeight=\"0\" scale=\"80\"/>"
                 "<headerFooter><oddHeader>&amp;L&amp;BЛево&amp;RДата: &amp;D</oddHeader>"
                 "</headerFooter></worksheet>"},
            {"xl/worksheets/two.xml", std::string("<worksheet xmlns=\"") + kMain + "\"/>"},
        });
    Workbook book;
    // A sheet already in the book shows that reading replaces the contents: appending would give
    // three sheets, not two.
    book.addSheet("будет стёрт");
    readXlsx(path, book);
    // This has to be an ASSERT, since the lines below take sheets 0 and 1 by index.
    ASSERT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.sheet(1).name(), "Второй");
    const Sheet& sheet = book.sheet(0);
    EXPECT_EQ(sheet.name(), "Первый");
    // Rows and columns count from 0 here, so (0, 0) is A1; its value 0 is an index into the shared
    // strings, not the text itself.
    EXPECT_EQ(sheet.text(0, 0), "Текст");
    EXPECT_EQ(sheet.text(0, 1), "Богатый") << "runs joined, phonetic hint left out";
    EXPECT_EQ(sheet.text(0, 2), " ");
    EXPECT_EQ(sheet.text(0, 3), "Встроенный");
    // The XML has no row 2, so index 2 must come from r="3" and not from counting row elements.
    // The date stays a plain serial number; only the style's format makes it a date.
    EXPECT_EQ(sheet.number(2, 0), 45352);
    EXPECT_EQ(book.style(sheet.style(2, 0)).numberFormat, "dd.mm.yyyy");
    EXPECT_EQ(sheet.number(2, 1), 1.5) << "a cell without r follows the one before";
    // C3 has no r either, so it is counted on from B3; E3 then names its own place and leaves D3
    // out.
    EXPECT_EQ(sheet.kind(2, 2), CellKind::boolean);
    EXPECT_EQ(sheet.kind(2, 4), CellKind::formula);
    // For a formula the text is its source without an equals sign, not the stored result 45353.5.
    EXPECT_EQ(sheet.text(2, 4), "SUM(A3:B3)");
    EXPECT_EQ(sheet.kind(2, 5), CellKind::empty) << "a shared string cell without a value";
    // F3 and B3 both have s="2", so an empty cell must keep its style and equal source styles must
    // get the same index.
    EXPECT_EQ(sheet.style(2, 5), sheet.style(2, 1));
    EXPECT_EQ(sheet.text(2, 6), "готово");

    // B3 points to the third xf, which in turn picks font 1, fill 2 and border 1, all counted from
    // 0.
    const Style& style = book.style(sheet.style(2, 1));
    EXPECT_EQ(style.font.name, "Times New Roman");
    // The b element is present but has val="0", which turns it off, while i without a val is on.
    EXPECT_FALSE(style.font.bold);
    EXPECT_TRUE(style.font.italic);
    EXPECT_EQ(style.font.size, 12);
    // The archive holds no theme part, so the colour has to come from a default palette.
    EXPECT_EQ(style.font.colour, Colour::fromRgb(0x4472C4)) << "theme accent 1";
    EXPECT_EQ(style.fill, colours::yellow) << "indexed 13";
    EXPECT_EQ(style.left, (BorderSide{BorderLine::medium, Colour::fromRgb(0xFF0000)}));
    EXPECT_EQ(style.bottom.line, BorderLine::doubled);
    // Number format 3 is not declared in numFmts, unlike 170 above, so its code must come from the
    // built-in formats.
    EXPECT_EQ(style.numberFormat, "#,##0");
    EXPECT_EQ(style.horizontal, HAlign::right);
    EXPECT_EQ(style.vertical, VAlign::top);
    EXPECT_TRUE(style.wrap);

    // The first col range starts at column 2, so A has no width of its own. Index 3 is column 4,
    // the last one of the range 2 to 4.
    EXPECT_EQ(sheet.columnWidth(0), std::nullopt);
    EXPECT_EQ(sheet.columnWidth(3), 20.5);
    EXPECT_EQ(sheet.columnWidth(255), 3) << "wide column ranges end at the format's last column";
    EXPECT_EQ(sheet.rowHeight(0), 30);
    EXPECT_EQ(sheet.rowHeight(2), std::nullopt) << "a height the program computed";
    // The order is first row, last row, first column, last column: B5:D6 gives rows 4 to 5 and
    // columns 1 to 3.
    EXPECT_EQ(sheet.merges(), (std::vector<CellRange>{{4, 5, 1, 3}}));
    EXPECT_TRUE(sheet.pageSetup().landscape);
    // fitToHeight alone does not switch fitting on, but its 0 must still be kept.
    EXPECT_FALSE(sheet.pageSetup().fitToPages);
    EXPECT_EQ(sheet.pageSetup().fitHeight, 0);
    EXPECT_EQ(sheet.pageSetup().scale, 80);
    // The string is split at &L and &R only; codes such as &B and &D stay inside their section,
    // and encoded() joins the sections again without a mark for the empty centre.
    EXPECT_EQ(sheet.pageSetup().header.left, "&BЛево");
    EXPECT_EQ(sheet.pageSetup().header.right, "Дата: &D");
    EXPECT_EQ(sheet.pageSetup().header.encoded(), "&L&BЛево&RДата: &D");
}

TEST(XlsxReader, MissingOrBrokenFilesFailClearly) {
    Workbook book;
    EXPECT_THROW(readXlsx("/nonexistent/template.xlsx", book), Error);
    const auto notZip = testing::temporaryFile("not_a_zip.xlsx");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(notZip) << "plain text";
    EXPECT_THROW(readXlsx(notZip, book), Error);
    const auto noWorkbook = testing::temporaryFile("no_workbook.xlsx");
    writeZip(noWorkbook, {{"readme.txt", "hello"}});
    EXPECT_THROW(readXlsx(noWorkbook, book), Error);
    const auto badXml = testing::temporaryFile("bad_xml.xlsx");
    // The relationships part is present and well formed, which leaves the unclosed workbook XML as
    // the reason for the error.
    writeZip(badXml, {{"xl/workbook.xml", "<workbook><sheets>"},
                      {"xl/_rels/workbook.xml.rels", "<Relationships/>"}});
    EXPECT_THROW(readXlsx(badXml, book), Error);
}

}  // namespace
}  // namespace xls
